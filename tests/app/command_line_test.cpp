// Splitting the command tail, the lookups, and applying it to the settings.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "settings/run_settings.h"
#include "tests/console/screen_helpers.h"
#include "tests/support/random_text.h"

namespace {

using app::DashNumber;
using app::NoNumber;

struct SwitchExpectation {
  char character;
  int32_t number;
  const char* text;  // nullptr: no text
};

struct SplitCase {
  const char* tail;
  std::vector<SwitchExpectation> switches;  // every switch written
  std::vector<std::string> words;
};

std::string Written(const app::CommandLine& line) {
  std::string written;
  for (char c = app::kFirstSwitch; c <= app::kLastSwitch; ++c)
    if (line.SwitchPresent(c, true)) written += c;
  return written;
}

app::ParseResult Split(std::string_view tail) { return app::CommandLine(tail).SplitResult(); }

TEST(SplitCommandLine, SplitsSwitchGroupsNumbersTextsAndWords) {
  const SplitCase cases[] = {
      {"/c9:MD-123_with_cache", {{'c', 9, "MD-123_with_cache"}}, {}},
      {"/d /c", {{'c', NoNumber, nullptr}, {'d', NoNumber, nullptr}}, {}},
      {"/cd9:x", {{'c', NoNumber, nullptr}, {'d', 9, "x"}}, {}},
      {"/c9/d8", {{'c', 9, nullptr}, {'d', 8, nullptr}}, {}},
      {"/c9d8", {{'c', 9, nullptr}, {'d', 8, nullptr}}, {}},
      {"-c9=abc", {{'c', 9, "abc"}}, {}},                       // "-" and "=" as "/" and ":"
      {"/c12:abc", {{'c', 12, "abc"}}, {}},
      {"/c9:abc def", {{'c', 9, "abc"}}, {"def"}},
      {"/c9: abc", {{'c', 9, nullptr}}, {"abc"}},             // a blank clears the pending switch
      {"/c9:\"my disk\"", {{'c', 9, "\"my disk\""}}, {}},      // quoting keeps the marks
      {"/c9:\"open", {{'c', 9, "\"open\""}}, {}},              // quoting left open at the end
      {"/c- /d-5 /e5-", {{'c', DashNumber, nullptr}, {'d', -5, nullptr}, {'e', NoNumber, nullptr}}, {}},
      {"/c99999999999", {{'c', NoNumber, nullptr}}, {}},       // too big: no number
      {"/C9 /c3", {{'C', 9, nullptr}, {'c', 3, nullptr}}, {}},
      {"y m + *", {}, {"y", "m", "+", "*"}},
      {"a-b c:d x=y", {}, {"a-b", "c:d", "x=y"}},              // outside a group these are letters
      {"word/c5", {{'c', 5, nullptr}}, {"word"}},
      {"\"two words\" /c", {{'c', NoNumber, nullptr}}, {"\"two words\""}},
      {"/c\"x\"", {{'c', NoNumber, "\"x\""}}, {}},             // a quote ends the group, its word is the text
      {"/c:a /c:b", {{'c', NoNumber, "b"}}, {}},               // a later text replaces the earlier
      {" \t /c \r\n", {{'c', NoNumber, nullptr}}, {}},
      {"", {}, {}},
      {"/?", {{'?', NoNumber, nullptr}}, {}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.tail);
    const app::CommandLine line(c.tail);
    ASSERT_EQ(line.SplitResult().error, app::ParseError::None);
    std::string expected_written;
    for (const SwitchExpectation& s : c.switches) {
      expected_written += s.character;
      EXPECT_EQ(line.SwitchNumber(s.character, true), s.number) << s.character;
      EXPECT_EQ(line.SwitchText(s.character, true), s.text ? s.text : "") << s.character;
    }
    EXPECT_EQ(Written(line), expected_written);
    EXPECT_EQ(line.PlainWords(), c.words);
    EXPECT_EQ(line.Tail(), c.tail);
  }
}

TEST(SplitCommandLine, StopsAtAnInvalidSwitchCharacter) {
  const struct {
    const char* tail;
    char invalid;
  } cases[] = {{"/!", '!'}, {"/c9{", '{'}, {"y /c /d~", '~'}, {"/)", ')'}};
  for (const auto& c : cases) {
    const app::ParseResult result = Split(c.tail);
    EXPECT_EQ(result.error, app::ParseError::InvalidSwitch) << c.tail;
    EXPECT_EQ(result.invalid_switch, c.invalid) << c.tail;
  }
  EXPECT_EQ(app::ParseErrorText(Split("/!")), "Error: switch ! is not valid");
  // A character outside ASCII is named whole, as it was typed; a byte that
  // is no whole UTF-8 character as "?".
  const struct {
    const char* tail;
    const char* text;
  } texts[] = {{"/\u00e9", "Error: switch \u00e9 is not valid"},
               {"/c9\u20ac:x", "Error: switch \u20ac is not valid"},
               {"/\U0001F600", "Error: switch \U0001F600 is not valid"},
               {"/\xC3", "Error: switch ? is not valid"},
               {"/\xE9t\xE9", "Error: switch ? is not valid"}};
  for (const auto& t : texts) EXPECT_EQ(app::ParseErrorText(Split(t.tail)), t.text) << t.tail;
  // Outside a switch group the same characters are plain.
  EXPECT_EQ(Split("hello! {x}").error, app::ParseError::None);
}

TEST(SplitCommandLine, RefusesTheThirtySecondText) {
  std::string tail;
  for (int i = 0; i < 31; ++i) tail += (i < 30 ? "w " : "/c:t ");
  const app::CommandLine line(tail);
  EXPECT_EQ(line.SplitResult().error, app::ParseError::None);
  EXPECT_EQ(line.PlainWordCount(), 30u);
  EXPECT_EQ(Split(tail + "/c:again").error, app::ParseError::None);  // a replacement takes no place
  const app::ParseResult result = Split(tail + "one_more");
  EXPECT_EQ(result.error, app::ParseError::TooManyTexts);
  EXPECT_NE(app::ParseErrorText(result).find("31"), std::string::npos);
}

TEST(Lookups, CaseFoldedFallsBackToTheOtherCase) {
  const app::CommandLine line("/C9 /c3:low /d:x /9");
  EXPECT_EQ(line.SwitchNumber('C', false), 9);   // its own entry first
  EXPECT_EQ(line.SwitchText('C', false), "");    // present: its own (empty) text
  EXPECT_EQ(line.SwitchText('c', false), "low");
  EXPECT_TRUE(line.SwitchPresent('D', false));
  EXPECT_FALSE(line.SwitchPresent('D', true));
  EXPECT_EQ(line.SwitchText('D', false), "x");
  EXPECT_EQ(line.SwitchNumber('e', false), NoNumber);
  EXPECT_EQ(line.SwitchNumber('!', false), NoNumber);
  EXPECT_EQ(line.SwitchList(), "9CD");
  EXPECT_EQ(line.FirstSwitchOf("xd9"), 'd');
  EXPECT_EQ(line.FirstSwitchOf("xy"), 0);

  const app::CommandLine words("/d /c /9 /[ word1 word2");
  EXPECT_EQ(words.SwitchList(), "9CD[");
  EXPECT_EQ(words.PlainWordCount(), 2u);
  EXPECT_EQ(words.PlainWord(1), "word1");
  EXPECT_EQ(words.PlainWord(3), "");
  EXPECT_EQ(words.PlainWord(0), "");
}

TEST(TrimBlanks, RemovesBlanksTabsAndLineEndsAtBothEnds) {
  EXPECT_EQ(app::TrimBlanks(" \t\r\n a b \n"), "a b");
  EXPECT_EQ(app::TrimBlanks(" \t "), "");
  EXPECT_EQ(app::TrimBlanks("x"), "x");
}

// The second stage on a fresh set of settings with drives A, C and D.
struct Applied {
  bool ends_setup = false;
  bool not_found = false;
  settings::TestSettings settings;
};

Applied Apply(const std::string& tail, const std::string& keys = "") {
  testsupport::StartConsole(keys);
  const app::CommandLine line(tail);
  EXPECT_EQ(line.SplitResult().error, app::ParseError::None);
  Applied applied;
  applied.ends_setup = app::ApplyCommandLine(applied.settings, line, "ACD", applied.not_found);
  return applied;
}

TEST(ApplyCommandLine, DriveSwitchesFillTheDrivesAndEndTheSetup) {
  const struct {
    const char* tail;
    const char* drive_list;
    std::vector<int32_t> passes;
    std::vector<std::string> comments;
  } cases[] = {
      {"/c9:MD-123_with_cache", "C", {9}, {"MD-123_with_cache"}},
      {"/d /c", "CD", {5, 5}, {"", ""}},
      {"/cd9:x", "CD", {5, 9}, {"", "x"}},
      {"/c12:abc", "C", {5}, {""}},
      {"/c9:abc def", "C", {9}, {"abc"}},
      {"/c9: abc", "C", {9}, {""}},
      {"/c9:\"my disk\"", "C", {9}, {"\"my disk\""}},
      {"/C9 /c3", "C", {9}, {""}},
      {"/c0", "C", {0}, {""}},
      {"/c-", "C", {5}, {""}},
      {"/a1 /D2:two", "AD", {1, 2}, {"", "two"}},
      // Typed in UTF-8, kept in the PC's code page; "?" where it has none.
      {"/c9:caf\u00e9_\u00dcber", "C", {9}, {"caf\x82_\x9A" "ber"}},
      {"/c9:\u20ac5_\u00b0\u2591", "C", {9}, {"?5_\xF8\xB0"}},
      {"/c9:\u263a\xFF", "C", {9}, {"??"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    const Applied applied = Apply(c.tail);
    EXPECT_TRUE(applied.ends_setup);
    EXPECT_FALSE(applied.not_found);
    EXPECT_EQ(applied.settings.drive_list, c.drive_list);
    for (size_t i = 0; i < c.passes.size(); ++i) {
      EXPECT_EQ(applied.settings.drives[i].letter, c.drive_list[i]);
      EXPECT_EQ(applied.settings.drives[i].drive_number, c.drive_list[i] - 'A');
      EXPECT_EQ(applied.settings.drives[i].passes, c.passes[i]);
      EXPECT_EQ(applied.settings.drives[i].comment, c.comments[i]);
    }
  }
}

TEST(ApplyCommandLine, ACommentIsCutToFiftyCharacters) {
  EXPECT_EQ(Apply("/c1:" + std::string(60, 'k')).settings.drives[0].comment, std::string(50, 'k'));
  std::string accents;
  for (int i = 0; i < 60; ++i) accents += "\u00e9";
  EXPECT_EQ(Apply("/c1:" + accents).settings.drives[0].comment, std::string(50, '\x82'));  // fifty characters, not bytes
}

TEST(ApplyCommandLine, PlainWordsSetLogModeLivePointsAndUnattended) {
  Applied applied = Apply("y m * ignored");
  EXPECT_FALSE(applied.ends_setup);
  EXPECT_TRUE(applied.settings.log_on);
  EXPECT_EQ(applied.settings.log_file_name, "ratebox.log");
  EXPECT_EQ(applied.settings.read_mode, settings::ReadMode::Sequential);
  EXPECT_TRUE(applied.settings.live_pass_points);
  EXPECT_FALSE(applied.settings.unattended);

  applied = Apply("Yes No");
  EXPECT_FALSE(applied.settings.log_on);

  // "+" alone tests C: at once; the words after it are not looked at.
  applied = Apply("+ y");
  EXPECT_TRUE(applied.ends_setup);
  EXPECT_TRUE(applied.settings.unattended);
  EXPECT_EQ(applied.settings.drive_list, "C");
  EXPECT_EQ(applied.settings.drives[0].drive_number, 2);
  EXPECT_FALSE(applied.settings.log_on);

  applied = Apply("+ /d4");
  EXPECT_TRUE(applied.ends_setup);
  EXPECT_TRUE(applied.settings.unattended);
  EXPECT_EQ(applied.settings.drive_list, "D");
}

TEST(ApplyCommandLine, ASwitchThatIsNoValidDriveStopsAtItWithTheMessage) {
  Applied applied = Apply("/b");
  EXPECT_FALSE(applied.ends_setup);
  EXPECT_TRUE(applied.not_found);
  EXPECT_NE(testsupport::ScreenText().find("Your selected drive not found in the list of valid drives."),
            std::string::npos);

  // Earlier switches keep what they filled in; later ones are not looked at.
  applied = Apply("/a3:first /b /d4:never");
  EXPECT_TRUE(applied.not_found);
  EXPECT_EQ(applied.settings.drive_list, "A");
  EXPECT_EQ(applied.settings.drives[0].comment, "first");
  EXPECT_EQ(applied.settings.drives[1].comment, "");
}

TEST(ApplyCommandLine, HelpSwitchesShowTheHelpOnceThenTheMessage) {
  // The help pages wait for Enter three times for each showing.
  Applied applied = Apply("/?", "<Enter><Enter><Enter>");
  EXPECT_TRUE(applied.not_found);
  applied = Apply("/5 /_ /c", "<Enter><Enter><Enter>");  // only the first of them shows it
  EXPECT_TRUE(applied.not_found);
  EXPECT_EQ(applied.settings.drive_list, "");
}

// Any tail the platform can hand over splits without harm: a result, at
// most 31 stored texts, and a second split of the same tail agreeing.
TEST(SplitCommandLine, AnyTailSplitsSafely) {
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  const std::string alphabet = " \t/-:=\"abcCdz09+*?!{~";
  for (int round = 0; round < 2000; ++round) {
    std::string tail;
    const size_t length = next() % 128;
    for (size_t i = 0; i < length; ++i)
      tail += (next() % 4 == 0) ? static_cast<char>(32 + next() % 95) : alphabet[next() % alphabet.size()];
    const app::CommandLine first(tail);
    if (first.SplitResult().error == app::ParseError::None) {
      EXPECT_LE(first.StoredTexts(), app::kMaxStoredTexts) << tail;
    }
    const app::CommandLine second(tail);
    EXPECT_EQ(first.SplitResult().error, second.SplitResult().error) << tail;
    EXPECT_EQ(second.PlainWords(), first.PlainWords()) << tail;
  }
}

// Random tails of the characters that matter to the splitter: it never
// fails but for its two refusals, and what it stores stays inside its limits.
TEST(CommandLineSplit, RandomTailsStayWithinTheTableAndItsLimits) {
  const std::string alphabet = "/-:=\" \t*+?09cCdDxyz!{~ab_";
  testsupport::RandomText random(12345);
  for (int round = 0; round < 5000; ++round) {
    const std::string tail = random.Next(alphabet, 128);
    const app::CommandLine line(tail);
    const app::ParseResult& result = line.SplitResult();
    if (result.error == app::ParseError::InvalidSwitch) {
      EXPECT_TRUE(result.invalid_switch < app::kFirstSwitch || result.invalid_switch > app::kLastSwitch) << tail;
      continue;
    }
    EXPECT_LE(line.StoredTexts(), app::kMaxStoredTexts) << tail;
    for (char c : line.SwitchList()) EXPECT_TRUE(line.SwitchPresent(c, false)) << tail;
  }
}

}  // namespace
