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

#include "app/run_configuration.h"
#include "settings/run_settings.h"

namespace app {

// Plain words and switch texts together.
constexpr size_t kMaxStoredTexts = 31;
constexpr size_t kMaxNumberText = 35;

enum class ParseError { None, InvalidSwitch, TooManyTexts };
struct ParseResult {
  ParseError error = ParseError::None;
  char invalid_switch = 0;   // with InvalidSwitch: its first byte
  std::string invalid_text;  // and the whole character as typed (UTF-8), or "?"
};

// Splits the tail into line (emptied first). Stops at the first invalid
// switch character or at the 32nd stored text.
ParseResult SplitCommandLine(std::string_view tail, CommandLine& line);
// The error text of a failed split.
std::string ParseErrorText(const ParseResult& result);

std::string TrimBlanks(std::string_view text);

// Lookups in a split command line. Exact looks at that character only;
// case-folded falls back to the other case of a letter whose own entry was
// not written.
bool SwitchPresent(const CommandLine& line, char character, bool exact);
int32_t SwitchNumber(const CommandLine& line, char character, bool exact);
std::string SwitchText(const CommandLine& line, char character, bool exact);
// Every switch written, once each, upper-cased, in ascending code.
std::string SwitchList(const CommandLine& line);
// The first of these characters written as a switch (case-folded), or 0.
char FirstSwitchOf(const CommandLine& line, std::string_view characters);
size_t PlainWordCount(const CommandLine& line);
// The i-th plain word from 1; empty past the last.
std::string PlainWord(const CommandLine& line, size_t i);

// The second stage, on the first entry of the setup: help pages, plain
// words, then the drive switches of the run's command line, into the
// settings. True when the setup is to end at once (the test runs without
// the menu). With a switch that is not a valid drive, drive_not_found is
// set after the message.
bool ApplyCommandLine(settings::TestSettings& settings, const CommandLine& line, const std::string& valid_drives,
                      bool& drive_not_found);

constexpr std::string_view kDriveNotFound =
    "Your selected drive not found in the list of valid drives.";

}  // namespace app
