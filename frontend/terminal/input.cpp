#include "frontend/terminal/input.h"

#include <array>

#include "cp437/cp437.h"
#include "pc/key_codes.h"

namespace frontend::terminal {

namespace {

namespace keys = pc::keys;

constexpr char kEsc = 0x1B;   // the terminal's escape byte
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

// Modifier bits as xterm counts them (its parameter is 1 + these).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

// A key found in a sequence, before its modifiers are applied: a function
// key number 1..10, or an extended key's plain scan code.
struct Key {
  int function_number = 0;  // 1..10, or 0 for the keys below
  uint8_t scan = 0;
};

constexpr Key Function(int n) { return Key{n, 0}; }
constexpr Key Scan(uint8_t code) { return Key{0, code}; }

void EmitExtended(uint8_t scan_code, std::vector<uint8_t>& codes) {
  codes.push_back(keys::kExtendedKey);
  codes.push_back(scan_code);
}

// The PC gives Alt, Ctrl and Shift function keys codes of their own (Alt
// taking precedence, as the BIOS does); of the cursor keys only some have a
// Ctrl code, the rest read as the plain key.
void EmitKey(Key key, int modifiers, std::vector<uint8_t>& codes) {
  if (key.function_number >= 1 && key.function_number <= 10) {
    const int index = key.function_number - 1;
    uint8_t base = keys::kF1Scan;
    if (modifiers & kAlt) base = keys::kAltF1Scan;
    else if (modifiers & kCtrl) base = keys::kCtrlF1Scan;
    else if (modifiers & kShift) base = keys::kShiftF1Scan;
    EmitExtended(static_cast<uint8_t>(base + index), codes);
    return;
  }
  if (key.scan == 0) return;
  uint8_t code = key.scan;
  if (modifiers & kCtrl) {
    switch (key.scan) {
      case keys::kLeftScan: code = keys::kCtrlLeftScan; break;
      case keys::kRightScan: code = keys::kCtrlRightScan; break;
      case keys::kHomeScan: code = keys::kCtrlHomeScan; break;
      case keys::kEndScan: code = keys::kCtrlEndScan; break;
      case keys::kPgUpScan: code = keys::kCtrlPgUpScan; break;
      case keys::kPgDnScan: code = keys::kCtrlPgDnScan; break;
      default: break;
    }
  }
  EmitExtended(code, codes);
}

void EmitPlain(uint8_t byte, std::vector<uint8_t>& codes) {
  if (byte == 0) {  // Ctrl+@ is an extended key on the PC, never a bare 0
    EmitExtended(keys::kCtrlAtScan, codes);
    return;
  }
  codes.push_back(byte == 127 ? keys::kBackspaceKey : byte);
}

// The numbered keys of CSI n ~ (VT220, rxvt and the linux console).
Key TildeKey(int n, KeyDialect dialect, int& modifiers) {
  switch (n) {
    case 1: case 7: return Scan(keys::kHomeScan);
    case 2: return Scan(keys::kInsScan);
    case 3: return Scan(keys::kDelScan);
    case 4: case 8: return Scan(keys::kEndScan);
    case 5: return Scan(keys::kPgUpScan);
    case 6: return Scan(keys::kPgDnScan);
    case 11: case 12: case 13: case 14: case 15: return Function(n - 10);
    case 17: case 18: case 19: case 20: case 21: return Function(n - 11);
    default: break;
  }
  // F11..F20 in the VT220's numbering; rxvt and the linux console send some
  // of them for the shifted function keys.
  static constexpr std::array<int, 10> kHighFunctionCodes = {23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 10; ++i) {
    if (kHighFunctionCodes[i] != n) continue;
    const int f_high = 11 + i;  // F11..F20
    int function_number = 0;
    if (dialect == KeyDialect::LinuxConsole) function_number = f_high - 12;  // F13 = Shift+F1
    else if (dialect == KeyDialect::Rxvt || f_high >= 13) function_number = f_high - 10;  // F13 = Shift+F3
    if (function_number < 1 || function_number > 10) return Key{};
    modifiers |= kShift;
    return Function(function_number);
  }
  return Key{};
}

Key LetterKey(char final_byte) {
  switch (final_byte) {
    case 'A': case 'a': return Scan(keys::kUpScan);
    case 'B': case 'b': return Scan(keys::kDownScan);
    case 'C': case 'c': return Scan(keys::kRightScan);
    case 'D': case 'd': return Scan(keys::kLeftScan);
    case 'H': return Scan(keys::kHomeScan);
    case 'F': return Scan(keys::kEndScan);
    case 'P': return Function(1);
    case 'Q': return Function(2);
    case 'R': return Function(3);
    case 'S': return Function(4);
    default: return Key{};
  }
}

// The parameters of a CSI sequence: up to two numbers separated by ';'.
struct CsiParameters {
  int first = -1;   // -1: absent
  int second = -1;
  bool private_marker = false;  // '<', '=', '>' or '?': a report, not a key
};

CsiParameters ReadParameters(std::string_view body) {
  CsiParameters p;
  int* target = &p.first;
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      if (*target < 0) *target = 0;
      if (*target < 100000) *target = *target * 10 + (c - '0');
    } else if (c == ';') {
      target = (target == &p.first) ? &p.second : nullptr;
      if (target == nullptr) break;
    } else {
      p.private_marker = true;
    }
  }
  return p;
}

int XtermModifiers(int parameter) { return parameter >= 2 ? (parameter - 1) : 0; }

void InterpretCsi(std::string_view body, char final_byte, KeyDialect dialect, std::vector<uint8_t>& codes) {
  const CsiParameters p = ReadParameters(body);
  if (p.private_marker) return;
  int modifiers = XtermModifiers(p.second);
  switch (final_byte) {
    case '~': case '$': case '^': case '@': {
      if (p.first < 0) return;
      if (final_byte == '$') modifiers |= kShift;
      if (final_byte == '^') modifiers |= kCtrl;
      if (final_byte == '@') modifiers |= kCtrl | kShift;
      const Key key = TildeKey(p.first, dialect, modifiers);
      EmitKey(key, modifiers, codes);
      return;
    }
    case 'Z':
      EmitExtended(keys::kShiftTabScan, codes);
      return;
    case 'a': case 'b': case 'c': case 'd':
      EmitKey(LetterKey(final_byte), modifiers | kShift, codes);
      return;
    default:
      // CSI A..D, H, F, P..S, optionally as CSI 1 ; m X.
      if (p.first > 1) return;
      EmitKey(LetterKey(final_byte), modifiers, codes);
      return;
  }
}

void InterpretSs3(std::string_view body, char final_byte, std::vector<uint8_t>& codes) {
  if (final_byte == 'M') {  // keypad Enter
    codes.push_back(keys::kEnterKey);
    return;
  }
  int modifiers = 0;
  if (!body.empty()) modifiers = XtermModifiers(body.back() - '0');
  if (final_byte >= 'a' && final_byte <= 'd') modifiers |= kCtrl;  // rxvt Ctrl+arrows
  EmitKey(LetterKey(final_byte), modifiers, codes);
}

bool IsParameterByte(char c) { return c >= 0x20 && c <= 0x3F; }
bool IsFinalByte(char c) { return c >= 0x40 && c <= 0x7E; }

enum class Sequence { Incomplete, Done, Broken, Report };

bool IsReportIntroducer(char c) { return c == 'P' || c == ']' || c == '_' || c == '^' || c == 'X'; }

// Looks at an escape sequence after its newest byte. Done: the key (if it
// is one) is emitted and the sequence is over. Broken: the newest byte
// cannot belong to it; the rest is dropped and that byte read afresh.
// Report: a report string begins.
Sequence ReadEscape(const std::string& s, KeyDialect dialect, std::vector<uint8_t>& codes) {
  if (s.size() < 2) return Sequence::Incomplete;
  const char introducer = s[1];
  if (IsReportIntroducer(introducer)) return Sequence::Report;
  if (introducer != '[' && introducer != 'O') {
    codes.push_back(keys::kEscKey);  // Esc typed just before another key
    return Sequence::Broken;
  }
  if (s.size() < 3) return Sequence::Incomplete;
  const char last = s.back();
  if (introducer == '[' && s[2] == '[') {  // linux console F1..F5
    if (s.size() < 4) return Sequence::Incomplete;
    if (last >= 'A' && last <= 'E') EmitKey(Function(last - 'A' + 1), 0, codes);
    else if (!IsFinalByte(last)) return Sequence::Broken;
    return Sequence::Done;
  }
  const std::string_view body(s.data() + 2, s.size() - 3);
  if (introducer == 'O') {
    if (last >= '0' && last <= '9' && s.size() < 5) return Sequence::Incomplete;
    if (!IsFinalByte(last)) return Sequence::Broken;
    InterpretSs3(body, last, codes);
    return Sequence::Done;
  }
  const bool rxvt_shift = dialect == KeyDialect::Rxvt && last == '$';
  if (IsParameterByte(last) && !rxvt_shift) {
    return s.size() >= kMaxSequenceBytes ? Sequence::Done : Sequence::Incomplete;
  }
  if (!IsFinalByte(last) && !rxvt_shift) return Sequence::Broken;
  InterpretCsi(body, last, dialect, codes);
  return Sequence::Done;
}

bool IsContinuation(char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; }

void EndReport(InputParser& parser) {
  parser.pending.clear();
  parser.in_report = false;
  parser.report_escape = false;
}

void FeedByte(InputParser& parser, char byte, int64_t now_ms, std::vector<uint8_t>& codes);

// A byte of a report string: swallowed, up to its end (BEL, or ESC \). An
// ESC followed by anything else ends the string and begins a sequence.
void FeedReportByte(InputParser& parser, char byte, int64_t now_ms, std::vector<uint8_t>& codes) {
  parser.pending_since_ms = now_ms;
  if (parser.report_escape) {
    EndReport(parser);
    if (byte == '\\') return;
    FeedByte(parser, kEsc, now_ms, codes);
    FeedByte(parser, byte, now_ms, codes);
    return;
  }
  if (byte == '\a') EndReport(parser);
  else if (byte == kEsc) parser.report_escape = true;
}

void FeedByte(InputParser& parser, char byte, int64_t now_ms, std::vector<uint8_t>& codes) {
  std::string& pending = parser.pending;
  if (parser.in_report) {
    FeedReportByte(parser, byte, now_ms, codes);
    return;
  }
  if (pending.empty()) {
    const uint8_t b = static_cast<uint8_t>(byte);
    if (byte == kEsc || b >= 0x80) {
      if (b >= 0x80 && cp437::Utf8LengthOfLead(b) == 0) return;  // a stray byte, not a character
      pending.push_back(byte);
      parser.pending_since_ms = now_ms;
      return;
    }
    EmitPlain(b, codes);
    return;
  }
  if (pending[0] != kEsc) {  // a UTF-8 character under way
    if (!IsContinuation(byte)) {
      pending.clear();
      FeedByte(parser, byte, now_ms, codes);
      return;
    }
    pending.push_back(byte);
    if (pending.size() == cp437::Utf8LengthOfLead(static_cast<uint8_t>(pending[0]))) {
      const uint8_t code = cp437::UpperCodeOfUtf8(pending);
      if (code != 0) codes.push_back(code);
      pending.clear();
    }
    return;
  }
  pending.push_back(byte);
  switch (ReadEscape(pending, parser.dialect, codes)) {
    case Sequence::Incomplete:
      return;
    case Sequence::Done:
      if (pending == kPasteStart) parser.in_paste = true;
      if (pending == kPasteEnd) parser.in_paste = false;
      pending.clear();
      return;
    case Sequence::Broken:
      pending.clear();
      FeedByte(parser, byte, now_ms, codes);
      return;
    case Sequence::Report:
      parser.in_report = true;
      parser.pending_since_ms = now_ms;
      return;
  }
}

}  // namespace

KeyDialect DialectOfTerm(std::string_view term) {
  if (term.starts_with("rxvt")) return KeyDialect::Rxvt;
  if (term == "linux") return KeyDialect::LinuxConsole;
  return KeyDialect::Xterm;
}

void SettleInput(InputParser& parser, int64_t now_ms, std::vector<uint8_t>& codes) {
  if (parser.pending.empty() || now_ms - parser.pending_since_ms < kLoneEscapeMs) return;
  if (parser.pending.size() == 1 && parser.pending[0] == kEsc) codes.push_back(keys::kEscKey);
  EndReport(parser);
}

void FeedInput(InputParser& parser, std::string_view bytes, int64_t now_ms, std::vector<uint8_t>& codes) {
  SettleInput(parser, now_ms, codes);
  parser.pasted_codes = 0;
  for (char byte : bytes) {
    const bool pasting = parser.in_paste;
    FeedByte(parser, byte, now_ms, codes);
    if (pasting || parser.in_paste) parser.pasted_codes = codes.size();
  }
}

int MsUntilSettled(const InputParser& parser, int64_t now_ms) {
  if (parser.pending.empty()) return -1;
  const int64_t left = parser.pending_since_ms + kLoneEscapeMs - now_ms;
  return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace frontend::terminal
