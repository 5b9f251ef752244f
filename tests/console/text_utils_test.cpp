// Number text, the line editor, the yes/no question, writing at a fixed
// place, the cursor shapes and the beep.
#include "console/text_utils.h"

#include <gtest/gtest.h>

#include "tests/console/screen_helpers.h"
#include "tests/support/virtual_pause_clock.h"

namespace {

namespace con = pc::con;
using testsupport::Beeps;
using testsupport::CellAt;
using testsupport::ScreenRow;
using testsupport::StartConsole;

TEST(NumberText, PutsACommaBetweenGroupsOfThree) {
  const struct {
    int64_t value;
    const char* text;
  } cases[] = {{0, "0"},           {123, "123"},         {999, "999"},
               {1000, "1,000"},    {1234, "1,234"},      {123456, "123,456"},
               {1234567, "1,234,567"}, {2147483647, "2,147,483,647"}};
  for (const auto& c : cases) EXPECT_EQ(console::NumberText(c.value), c.text) << c.value;
}

TEST(UpperKey, UpperCasesTheLettersOnly) {
  const struct {
    uint8_t key, upper;
  } cases[] = {{'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'5', '5'}, {'`', '`'}, {'{', '{'}, {0x87, 0x87}, {13, 13}};
  for (const auto& c : cases) EXPECT_EQ(console::UpperKey(c.key), c.upper) << int(c.key);
}

// Only Enter ends the wait: a plain key, an extended one (its scan code
// taken with it, though F-keys' and arrows' codes are no Enter) pass over.
TEST(WaitForEnter, PassesOverEveryOtherKeyAndTakesNoMore) {
  StartConsole("x<Down><Esc><F3><Enter>z");
  console::WaitForEnter();
  EXPECT_EQ(con::ReadKey(), 'z');
}

TEST(LineInput, NamesOnlyDropsOtherKeysAndKeepsTheMaximum) {
  StartConsole("a,b c/d.e<Enter>");
  std::string text;
  console::LineInput(8, console::LineKind::Name, text);
  EXPECT_EQ(text, "abcd.e");  // a dot is a name's

  StartConsole("abcdefghi<Enter>");
  text.clear();
  con::GotoXY(5, 3);
  console::LineInput(8, console::LineKind::Name, text);
  EXPECT_EQ(text, "abcdefgh");
  EXPECT_EQ(ScreenRow(3).substr(4, 9), "abcdefgh ");  // the ninth is erased again
  EXPECT_EQ(con::WhereX(), 13);
  EXPECT_EQ(Beeps(), 0u);  // refused keys make no sound
}

TEST(LineInput, BackspaceErasesAndDoesNothingOnAnEmptyText) {
  StartConsole("<BS>xy<BS><BS><BS>z<Enter>");
  std::string text;
  con::GotoXY(10, 1);
  console::LineInput(20, console::LineKind::Text, text);
  EXPECT_EQ(text, "z");
  EXPECT_EQ(ScreenRow(1).substr(9, 3), "z  ");
  EXPECT_EQ(con::WhereX(), 11);
}

// What is typed goes to the log or a file name: control characters and
// extended keys never reach the text, and Esc gives the text back as it
// came (only a names-only prompt passes over Esc like any other key).
TEST(LineInput, NoControlCharacterIsTakenAndEscCancels) {
  const struct {
    const char* keys;
    console::LineKind kind;
    bool entered;
    const char* text;
  } cases[] = {
      {"a<Tab><F1><Up>\x01" "b~<Enter>", console::LineKind::Text, true, "old:ab~"},
      {"ab<Esc>", console::LineKind::Text, false, "old:"},
      {"<BS><BS><Esc>", console::LineKind::Text, false, "old:"},
      {"a<Esc>b<Enter>", console::LineKind::Name, true, "old:ab"},
  };
  for (const auto& c : cases) {
    StartConsole(c.keys);
    std::string text = "old:";
    EXPECT_EQ(console::LineInput(20, c.kind, text), c.entered) << c.keys;
    EXPECT_EQ(text, c.text) << c.keys;
  }
}

// Keys typed ahead of the line are typed into it, a paste too; only after
// more than half a second of the program's own work are typed-ahead keys
// flushed, and a paste is typed whole even then.
TEST(LineInput, TypeAheadIsTypedUnlessItCameDuringTheProgramsWork) {
  const testsupport::VirtualPauseClock virtual_clock;
  const struct {
    const char* what;
    int work_ms;
    bool paste;
    const char* text;
  } cases[] = {
      {"keys typed in one burst", 0, false, "tour.logx"},
      {"keys typed while the program worked", 600, false, "x"},
      {"a paste", 0, true, "tour.logx"},
      {"a paste while the program worked", 600, true, "tour.logx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartConsole("x<Enter>");
    con::Delay(c.work_ms);
    pc::keyboard::Push({'t', 'o', 'u', 'r', '.', 'l', 'o', 'g'}, c.paste);
    std::string text;
    console::LineInput(12, console::LineKind::Name, text);
    EXPECT_EQ(text, c.text);
  }
  StartConsole("<Enter>");
  pc::keyboard::Push({'a', 'b'});
  pc::keyboard::Push({'c', 'd'}, true);
  std::string text;
  console::LineInput(12, console::LineKind::Name, text);
  EXPECT_EQ(text, "abcd") << "keys typed just before a paste are kept with it";
}

// The count stands where the caller wrote "(", on the row below the
// prompt; typing goes on the prompt's row.
struct CountedInput {
  std::string text;
  std::string count_cells;   // the two count cells after the input
  uint8_t count_attribute = 0;
  int typing_column = 0;
};

CountedInput TypeCounted(const std::string& keys) {
  StartConsole(keys + "<Enter>");
  con::Write("Comment for drive C:");
  con::WriteLn();
  con::Write("(");
  CountedInput result;
  console::LineInput(50, console::LineKind::CountedText, result.text);
  result.count_cells = ScreenRow(2).substr(1, 2);
  result.count_attribute = CellAt(2, 2).attribute;
  return result;
}

TEST(LineInput, TheCountShowsTheCharactersStillFree) {
  const struct {
    std::string keys;
    const char* count;
    size_t length;
  } cases[] = {
      {"abc", "47", 3},
      {"abc<BS>", "48", 2},
      {std::string(50, 'x'), " 0", 50},
      {std::string(53, 'x'), " 0", 50},  // further keys are erased at once
  };
  for (const auto& c : cases) {
    const CountedInput input = TypeCounted(c.keys);
    EXPECT_EQ(input.count_cells, c.count) << c.keys;
    EXPECT_EQ(input.text.size(), c.length) << c.keys;
    EXPECT_EQ(input.count_attribute, 0x5E) << c.keys;  // yellow on magenta
  }
  const CountedInput three = TypeCounted("abc");
  EXPECT_EQ(ScreenRow(2).substr(0, 8), "(47 max)");
  EXPECT_EQ(ScreenRow(1).substr(0, 25), "Comment for drive C: abc ");  // two columns after the colon
}

TEST(LineInput, TheCountStartsAtTheMaximumInYellow) {
  StartConsole("<Enter>");
  con::Write("(");
  std::string text;
  console::LineInput(50, console::LineKind::CountedText, text);
  EXPECT_EQ(ScreenRow(1).substr(0, 8), "(50 max)");
  EXPECT_EQ(CellAt(4, 1).attribute & 0x0F, con::White);  // " max)"
}

TEST(AskYesNo, AWrongKeyIsShownUntilReplaced) {
  StartConsole("xn");
  con::Write("Save data to a NEW file? Y/N - ");
  EXPECT_EQ(console::AskYesNo(), 'N');
  EXPECT_EQ(ScreenRow(1).substr(0, 33), "Save data to a NEW file? Y/N - N ");
  EXPECT_EQ(con::WhereX(), 32);  // on the answer

  StartConsole("y");
  EXPECT_EQ(console::AskYesNo(), 'Y');
}

// Extended keys are no answer and are not shown, though their scan codes
// are letters: Shift-F6 is 89 ('Y'), PgDn 81 ('Q'), Left 75 ('K').
TEST(AskYesNo, AnExtendedKeyIsNoAnswerWhateverItsScanCode) {
  const struct {
    const char* keys;
    uint8_t answer;
  } cases[] = {
      {"<S-F6>n", 'N'},
      {"<S-F6><S-F6>y", 'Y'},
      {"<PgDn><Left>n", 'N'},
      {"x<S-F6><Esc>", 27},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    StartConsole(c.keys);
    con::Write("Save data to a NEW file? Y/N - ");
    EXPECT_EQ(console::AskYesNo(), c.answer);
    if (c.answer != 27) {
      EXPECT_EQ(ScreenRow(1).substr(31, 2), std::string(1, char(c.answer)) + " ");
    }
  }
}

TEST(AskYesNo, EscWritesUserAbortAndEndsTheLine) {
  StartConsole("<Esc>");
  con::Write("Save data to a NEW file? Y/N - ");
  EXPECT_EQ(console::AskYesNo(), 27);
  EXPECT_EQ(ScreenRow(1).substr(31, 11), "User abort!");
  EXPECT_EQ(con::WhereX(), 1);
  EXPECT_EQ(con::WhereY(), 2);
}

TEST(WriteAt, WritesOnTheWholeScreenAndLeavesWindowCursorAndColours) {
  StartConsole("");
  con::Window(1, 12, 80, 25);
  con::GotoXY(4, 2);
  con::SetTextAttr(0x1F);
  console::WriteAt("(R-1)", 0x1A, 39, 7);
  EXPECT_EQ(ScreenRow(7).substr(38, 5), "(R-1)");
  EXPECT_EQ(CellAt(39, 7).attribute, 0x1A);
  EXPECT_EQ(con::TextAttr(), 0x1F);
  const con::WindowRect window = con::CurrentWindow();
  EXPECT_EQ(window.top, 12);
  EXPECT_EQ(window.bottom, 25);
  con::Write("z");
  EXPECT_EQ(CellAt(4, 13).character, 'z');
}

TEST(Cursor, HideAndShowSetTheShapes) {
  StartConsole("");
  console::HideCursor();
  EXPECT_FALSE(pc::machine.cursor.Visible());
  EXPECT_EQ(pc::machine.cursor.start_line, 0x26);
  console::ShowCursor();
  EXPECT_TRUE(pc::machine.cursor.Visible());
  EXPECT_EQ(pc::machine.cursor.start_line, 5);
  EXPECT_EQ(pc::machine.cursor.end_line, 6);
}

TEST(Beep, SoundsTheSpeakerAt1760HzFor50Ms) {
  StartConsole("");
  console::Beep();
  EXPECT_EQ(Beeps(), 1u);
  EXPECT_EQ(pc::machine.speaker.last_frequency_hz, 1760);
  EXPECT_EQ(pc::machine.speaker.last_duration_ms, 50);
}

TEST(FlushKeyboard, KeepsTheScanCodeOfAHalfReadExtendedKey) {
  StartConsole("<F3>");
  EXPECT_EQ(con::ReadKey(), 0);
  console::FlushKeyboard();
  EXPECT_TRUE(con::KeyPressed());
  EXPECT_EQ(con::ReadKey(), 61);
}

}  // namespace
