#pragma once
// The DOS-style command line: split once at start-up into switches and
// plain words, applied to the settings on the first entry of the setup.
//
//   ratebox /c9:MD-123_with_cache /d y
//
// A switch group starts with "/" (or "-" at the start of a token); each
// character of it is a switch, digits and "-" right behind one are its
// number; ":" or "=" ends the group, and the word right behind it is the
// text of the group's last switch. Other words are plain words.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "settings/run_settings.h"

namespace app {

// Plain words and switch texts together.
constexpr size_t kMaxStoredTexts = 31;
constexpr size_t kMaxNumberText = 35;

constexpr int32_t NoNumber = INT32_MIN;        // no number was written
constexpr int32_t DashNumber = INT32_MIN + 1;  // the number was a lone "-"

constexpr char kFirstSwitch = '*';   // 42
constexpr char kLastSwitch = 'z';    // 122

struct SwitchEntry {
  bool present = false;
  int32_t number = NoNumber;
  bool has_text = false;
  std::string text;
};
using SwitchEntries = std::array<SwitchEntry, kLastSwitch - kFirstSwitch + 1>;

enum class ParseError { None, InvalidSwitch, TooManyTexts };
struct ParseResult {
  ParseError error = ParseError::None;
  char invalid_switch = 0;   // with InvalidSwitch: its first byte
  std::string invalid_text;  // and the whole character as typed (UTF-8), or "?"
};
// The error text of a failed split.
std::string ParseErrorText(const ParseResult& result);

std::string TrimBlanks(std::string_view text);

// The command line, split once from the tail; what it holds is read through
// its lookups. Exact looks at that character only; case-folded falls back
// to the other case of a letter whose own entry was not written.
class CommandLine {
 public:
  CommandLine() = default;  // the empty line
  // Splits the tail. The split stops at the first invalid switch character
  // or at the 32nd stored text; SplitResult says so.
  explicit CommandLine(std::string_view tail);

  const ParseResult& SplitResult() const { return split_; }
  const std::string& Tail() const { return tail_; }  // as handed over, for the second stage

  bool SwitchPresent(char character, bool exact) const;
  int32_t SwitchNumber(char character, bool exact) const;
  std::string SwitchText(char character, bool exact) const;
  // Every switch written, once each, upper-cased, in ascending code.
  std::string SwitchList() const;
  // The first of these characters written as a switch (case-folded), or 0.
  char FirstSwitchOf(std::string_view characters) const;
  const std::vector<std::string>& PlainWords() const { return plain_words_; }
  size_t PlainWordCount() const { return plain_words_.size(); }
  // The i-th plain word from 1; empty past the last.
  std::string PlainWord(size_t i) const;
  // Plain words and switch texts kept, together.
  size_t StoredTexts() const;

 private:
  const SwitchEntry* EntryOf(char character) const;
  const SwitchEntry* FoundEntry(char character, bool exact) const;

  std::string tail_;
  SwitchEntries switches_{};
  std::vector<std::string> plain_words_;
  ParseResult split_{};
};

// The second stage, on the first entry of the setup: help pages, plain
// words, then the drive switches of the line, into the settings. True when
// the setup is to end at once (the test runs without the menu). With a
// switch that is not a valid drive, drive_not_found is set after the
// message.
bool ApplyCommandLine(settings::TestSettings& settings, const CommandLine& line, const std::string& valid_drives,
                      bool& drive_not_found);

constexpr std::string_view kDriveNotFound =
    "Your selected drive not found in the list of valid drives.";

}  // namespace app
