/*
 * Splits the command tail into switches and plain words, and later carries them into the test
 * settings. The constructor feeds the trimmed tail, character by character, to a Splitter that
 * writes straight into the object's own switch table and word list. A failed split leaves what was
 * stored before the error, so SplitResult has to be checked before the lookups are relied on.
 * ApplyCommandLine works through those lookups alone, plain words first and drive switches second.
 */
#include "app/command_line.h"

#include <charconv>

#include "app/help_pages.h"
#include "cp437/cp437.h"
#include "settings/run_settings.h"
#include "settings/settings_changes.h"
#include "pc/text_console.h"

namespace app {

namespace {

// The switches that ask for the help pages: "*" to ">", "@" and "[" to "`".
constexpr std::string_view kHelpSwitches = "*+,-./0123456789:;<=>@[\\]^_`";

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char OtherCase(char c) { return static_cast<char>(c ^ 0x20); }

// Slot 0 is '*' and slot 80 is 'z'. Bytes of a character beyond ASCII miss the range whether char
// is signed or not, and give nullptr.
SwitchEntry* EntryOf(SwitchEntries& switches, char c) {
  if (c < kFirstSwitch || c > kLastSwitch) return nullptr;
  return &switches[static_cast<size_t>(c - kFirstSwitch)];
}

// The whole text has to be one int32_t: "12" and "-5" are read, while "5-" or a value too large
// returns false and leaves number as it was.
bool ReadNumber(std::string_view text, int32_t& number) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return false;
  number = value;
  return true;
}

// Characters gather in token until a separator hands them to SwitchGroup or Word. The two meet in
// pending: SwitchGroup leaves its last switch there, and the next Word becomes that switch's text
// instead of a plain word.
struct Splitter {
  SwitchEntries& switches;
  std::vector<std::string>& plain_words;
  ParseResult result{};
  std::string token{};
  bool quoting = false;
  bool group = false;
  int pending = -1;  // the pending switch, or none
  size_t stored_texts = 0;

  bool Failed() const { return result.error != ParseError::None; }

  // The token "c9d" marks c with number 9, then d without a number, and leaves d pending. A switch
  // repeated without a number keeps its earlier one.
  void SwitchGroup(const std::string& text) {
    for (size_t i = 0; i < text.size() && !Failed();) {
      const char c = text[i];
      SwitchEntry* entry = EntryOf(switches, c);
      if (entry == nullptr) {
        // The tail comes as UTF-8: the message names the whole character.
        const size_t length = cp437::Utf8CharacterLength(std::string_view(text).substr(i));
        result = ParseResult{ParseError::InvalidSwitch, c, length > 0 ? text.substr(i, length) : "?"};
        return;
      }
      entry->present = true;
      pending = c;
      size_t end = i + 1;
      while (end < text.size() && (text[end] == '-' || (text[end] >= '0' && text[end] <= '9'))) ++end;
      std::string_view number_text(text.data() + i + 1, end - i - 1);
      // Only the text to be read is cut; i still moves past the whole run of digits and dashes.
      if (number_text.size() > kMaxNumberText) number_text = number_text.substr(0, kMaxNumberText);
      if (number_text == "-") {
        entry->number = DashNumber;
      } else if (!number_text.empty()) {
        ReadNumber(number_text, entry->number);  // unreadable: the number stays
      }
      i = end;
    }
  }

  void Word(const std::string& word) {
    if (pending >= 0) {
      SwitchEntry* entry = EntryOf(switches, static_cast<char>(pending));
      // A second text for the same switch replaces the first and is not counted again, which keeps
      // this count equal to CommandLine::StoredTexts.
      if (!entry->has_text) ++stored_texts;
      entry->has_text = true;
      entry->text = word;
    } else {
      ++stored_texts;
      plain_words.push_back(word);
    }
    pending = -1;
    if (stored_texts > kMaxStoredTexts) result = ParseResult{ParseError::TooManyTexts, 0, ""};
  }

  // The token as it stands: a switch group while in one, else a word.
  void Handle() {
    if (!token.empty()) {
      if (group) SwitchGroup(token);
      else Word(token);
    }
    token.clear();
  }

  void Character(char c) {
    if (quoting) {
      if (c == '"') {
        quoting = false;
        group = false;
        // The quotes stay in the stored text, so a quoted "y" starts with a quote mark and matches
        // no plain word in ApplyCommandLine. An empty pair stores nothing.
        if (!token.empty()) Word('"' + token + '"');
        token.clear();
      } else {
        token += c;
      }
      return;
    }
    switch (c) {
      case ':':
      case '=':
        if (group) {
          // The group closes but its last switch stays pending: in "/c9:MD" the word MD becomes
          // the text of c.
          Handle();
          group = false;
        } else {
          token += c;
        }
        break;
      case '"':
        Handle();
        group = false;
        quoting = true;
        break;
      case '-':
        if (token.empty()) group = true;
        else token += c;
        break;
      case '/':
        // A word in progress ends here. Inside a group the slash is merely dropped, so "/c9/d"
        // gathers as "c9d".
        if (!group && !token.empty()) {
          Word(token);
          token.clear();
        }
        group = true;
        break;
      case ' ':
        Handle();
        group = false;
        // A blank cuts the tie to the switch: in "/c: MD" the word MD is a plain word.
        pending = -1;
        break;
      default:
        token += c;
    }
  }

  // The blank added by the constructor has already flushed an ordinary last token, so what remains
  // here is the text of a quote left open. It is stored with the closing quote supplied.
  void Finish() {
    if (token.empty()) return;
    if (group) {
      SwitchGroup(token);
    } else if (quoting) {
      token.pop_back();  // the blank appended to close the tail
      if (!token.empty()) Word('"' + token + '"');
    } else {
      Word(token);
    }
    token.clear();
  }
};

}  // namespace

std::string TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\r";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kBlanks);
  return std::string(text.substr(first, last - first + 1));
}

CommandLine::CommandLine(std::string_view tail) : tail_(tail) {
  const std::string text = TrimBlanks(tail) + ' ';
  Splitter splitter{switches_, plain_words_};
  for (char c : text) {
    splitter.Character(c);
    if (splitter.Failed()) break;
  }
  if (!splitter.Failed()) splitter.Finish();
  split_ = splitter.result;
}

std::string ParseErrorText(const ParseResult& result) {
  switch (result.error) {
    case ParseError::InvalidSwitch:
      return "Error: switch " + result.invalid_text + " is not valid";
    case ParseError::TooManyTexts:
      return "Error: more than " + std::to_string(kMaxStoredTexts) +
             " words and switch texts on the command line";
    case ParseError::None:
      break;
  }
  return {};
}

const SwitchEntry* CommandLine::EntryOf(char c) const {
  if (c < kFirstSwitch || c > kLastSwitch) return nullptr;
  return &switches_[static_cast<size_t>(c - kFirstSwitch)];
}

// The entry a lookup answers from: the character's own when written, else
// (case-folded) the other case of a letter when that was written.
const SwitchEntry* CommandLine::FoundEntry(char c, bool exact) const {
  // With /c5 and /C3 both written, 'c' finds 5 and 'C' finds 3; with /c5 alone, a case-folded 'C'
  // finds 5 as well.
  const SwitchEntry* own = EntryOf(c);
  if (own == nullptr) return nullptr;
  if (own->present) return own;
  if (exact || !IsLetter(c)) return nullptr;
  const SwitchEntry* other = EntryOf(OtherCase(c));
  return other->present ? other : nullptr;
}

bool CommandLine::SwitchPresent(char character, bool exact) const { return FoundEntry(character, exact) != nullptr; }

int32_t CommandLine::SwitchNumber(char character, bool exact) const {
  const SwitchEntry* entry = FoundEntry(character, exact);
  return entry ? entry->number : NoNumber;
}

std::string CommandLine::SwitchText(char character, bool exact) const {
  const SwitchEntry* entry = FoundEntry(character, exact);
  return entry ? entry->text : std::string();
}

std::string CommandLine::SwitchList() const {
  // Lower-case letters are found through their upper-case entries, so the
  // codes above "`" need no turn of their own.
  std::string list;
  for (char c = kFirstSwitch; c <= '`'; ++c)
    if (SwitchPresent(c, false)) list += c;
  return list;
}

char CommandLine::FirstSwitchOf(std::string_view characters) const {
  for (char c : characters)
    if (SwitchPresent(c, false)) return c;
  return 0;
}

std::string CommandLine::PlainWord(size_t i) const {
  if (i < 1 || i > plain_words_.size()) return {};
  return plain_words_[i - 1];
}

size_t CommandLine::StoredTexts() const {
  size_t stored = plain_words_.size();
  for (const SwitchEntry& entry : switches_) stored += entry.has_text ? 1 : 0;
  return stored;
}

bool ApplyCommandLine(settings::TestSettings& settings, const CommandLine& line, const std::string& valid_drives,
                      bool& drive_not_found) {
  drive_not_found = false;
  if (line.SwitchPresent('?', true)) ShowHelpPages();
  const std::string switches = line.SwitchList();
  for (size_t i = 1; i <= line.PlainWordCount(); ++i) {
    switch (line.PlainWord(i)[0]) {
      case 'Y':
      case 'y':
        settings::ChooseLog(settings, true, "ratebox.log");
        break;
      case 'N':
      case 'n':
        settings::StopLogging(settings);
        break;
      case 'M':
      case 'm':
        settings::SetReadMode(settings, settings::ReadMode::Sequential);
        break;
      case '+':
        settings::SetUnattended(settings);
        if (switches.empty()) {
          settings::ChooseDrives(settings, "C");
          // Words behind this one are not read: "y +" turns the log on first, while in "+ y" the y
          // is never reached.
          return true;
        }
        break;
      case '*':
        settings::SetLivePassPoints(settings);
        break;
      default:
        break;
    }
  }
  const char help_switch = line.FirstSwitchOf(kHelpSwitches);
  for (size_t i = 0; i < switches.size(); ++i) {
    const char letter = switches[i];
    if (help_switch != 0 && letter == help_switch) ShowHelpPages();
    // The list ascends by code, so digits and signs below 'A' end the loop before a drive is
    // added, whereas "/c_" adds C before '_' ends it.
    if (!IsLetter(letter) || valid_drives.find(letter) == std::string::npos) {
      pc::con::WriteLn(kDriveNotFound);
      drive_not_found = true;
      return false;
    }
    settings::AddDrive(settings, letter);
    const int32_t passes = line.SwitchNumber(letter, false);
    // "/c9" gives 9 passes; "/c12", "/c" and "/c-" all give 5, because NoNumber and DashNumber are
    // both negative.
    if (passes >= 0 && passes <= 9) {
      // The loop returns at the first switch that is no valid drive, so i equals the number of
      // drives it added before this one.
      settings::SetDrivePasses(settings, i, passes);
      // Comments are kept in the PC's code page, as typed at the menu.
      settings::SetDriveComment(settings, i, cp437::CodesOfUtf8Text(line.SwitchText(letter, false), '?'));
    } else {
      settings::SetDrivePasses(settings, i, 5);
    }
  }
  return !switches.empty();
}

}  // namespace app
