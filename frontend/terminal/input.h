#pragma once
// The terminal's key bytes turned into the PC keyboard's codes. Pure: bytes
// and the time they arrived go in, codes come out, so every case can be
// tried without a terminal.
//
// A plain key is its ASCII code (Backspace 8, also for DEL 127; Enter 13,
// Tab 9, Esc 27). An extended key is a 0 and then its scan code. Escape
// sequences are read in the forms terminals send them:
//   CSI = ESC [   SS3 = ESC O
//   xterm     CSI A..D arrows, CSI H/F Home/End, SS3 P..S F1-F4,
//             CSI 1 ; m P and CSI n ; m ~ with a modifier m (1 + shift 1,
//             alt 2, ctrl 4)
//   VT220     CSI n ~: 1 Home, 2 Ins, 3 Del, 4 End, 5 PgUp, 6 PgDn,
//             11-15 F1-F5, 17-21 F6-F10, 25-34 F13-F20 = Shift+F3..F10
//   rxvt      CSI 7 ~ / 8 ~ Home/End, CSI 23 ~ / 24 ~ Shift+F1/F2,
//             CSI n $ shift, CSI n ^ ctrl, CSI n @ ctrl+shift
//   linux     CSI [ A..E F1-F5, CSI 25-34 ~ Shift+F1..F8
//   reports  ESC P, ESC ], ESC _, ESC ^, ESC X strings ended by BEL or ESC + backslash
//             (the terminal's answers to queries): dropped
//   paste    CSI 200 ~ ... CSI 201 ~ (bracketed paste): the characters
//             between are keys, marked as a paste
// A lone Esc is a 27 once no further byte of a sequence has come for
// kLoneEscapeMs; a sequence that is not a key is dropped whole. A report
// string that stops coming for that long is given up (Alt+P sends ESC P).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace frontend::terminal {

constexpr int64_t kLoneEscapeMs = 50;
constexpr size_t kMaxSequenceBytes = 32;

// Where the shifted function keys' numbers differ between terminals.
enum class KeyDialect : uint8_t { Xterm, Rxvt, LinuxConsole };
KeyDialect DialectOfTerm(std::string_view term);

struct InputParser {
  KeyDialect dialect = KeyDialect::Xterm;
  std::string pending;          // an escape sequence or UTF-8 character begun
  int64_t pending_since_ms = 0; // when its first byte came (a report's latest)
  bool in_report = false;       // pending is the start of a report string
  bool report_escape = false;   // its last byte was an ESC
  bool in_paste = false;        // between the start and the end of a paste
  // The codes of the last FeedInput before this count are a paste's (or
  // came before one); the rest were typed.
  size_t pasted_codes = 0;
};

// The terminal's switch for bracketed paste.
constexpr char kBracketedPasteOn[] = "\x1b[?2004h";

// Takes bytes that arrived at now_ms and appends the codes of the keys they
// complete. A sequence left pending since kLoneEscapeMs ago is settled first.
void FeedInput(InputParser& parser, std::string_view bytes, int64_t now_ms,
               std::vector<uint8_t>& codes);

// Settles a pending sequence once its time is up (a lone Esc becomes 27).
void SettleInput(InputParser& parser, int64_t now_ms, std::vector<uint8_t>& codes);

// Milliseconds until a pending sequence is settled; -1 when none is pending.
int MsUntilSettled(const InputParser& parser, int64_t now_ms);

}  // namespace frontend::terminal
