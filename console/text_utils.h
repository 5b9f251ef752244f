#pragma once
// Small operations on the text screen and keyboard that the whole program
// shares.
#include <cstdint>
#include <string>

namespace console {

// Upper-case letters of every drive the system has, A to Z.
std::string DriveLetters();
// A key's letter a..z upper-cased; any other code as it is.
uint8_t UpperKey(uint8_t key);
// Waits for Enter; every other key (an extended one whole) is passed over.
void WaitForEnter();
// 1234567 -> "1,234,567".
std::string NumberText(int64_t value);
// A time still to go as minutes and seconds, the seconds rounded up:
// 83,200 ms -> "1:24"; none below 0.
std::string MinutesSecondsText(int64_t ms);
// The longest file name typed at a prompt: as long as fits after the
// longest prompt on its row (eight characters were DOS's limit, not the
// user's).
constexpr uint16_t kNameEntryLength = 18;
// What a line input takes: a file name (its characters only: letters,
// digits, "-", "_" and "."; Esc does not cancel it), any text, or any text
// with its length and maximum shown.
enum class LineKind : uint8_t { Name, Text, CountedText };
// The one-line editor, ended by Enter. Esc cancels a text: it is given back
// as it came and the answer is false.
bool LineInput(uint16_t max_length, LineKind kind, std::string& text);
// Returns 'Y', 'N' or 27 (Esc, after "User abort!").
uint8_t AskYesNo();
void Beep(int frequency_hz = 1760, int duration_ms = 50);
void WriteAt(const std::string& text, uint8_t attribute, int column, int row);
void HideCursor();
void ShowCursor();
void FlushKeyboard();
void DrawPackedScreen(const uint8_t* packed, size_t packed_length, int column, int row);
void DrawTitlePanel();
void DrawExitScreen();

}  // namespace console
