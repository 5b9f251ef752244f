#pragma once
// The codes of the PC keyboard as the program reads them. A plain key is
// its ASCII code; an extended key comes as kExtendedKey and then its scan
// code.
#include <cstdint>

namespace pc::keys {

constexpr uint8_t kBackspaceKey = 8;
constexpr uint8_t kTabKey = 9;
constexpr uint8_t kEnterKey = 13;
constexpr uint8_t kEscKey = 27;
constexpr uint8_t kSpaceKey = 32;
constexpr uint8_t kExtendedKey = 0;

// Scan codes of the extended keys.
constexpr uint8_t kCtrlAtScan = 3;       // Ctrl+2 / Ctrl+@, the NUL key
constexpr uint8_t kShiftTabScan = 15;
constexpr uint8_t kF1Scan = 59;          // F1..F10 = 59..68
constexpr uint8_t kF2Scan = kF1Scan + 1, kF3Scan = kF1Scan + 2, kF4Scan = kF1Scan + 3;
constexpr uint8_t kHomeScan = 71, kUpScan = 72, kPgUpScan = 73, kLeftScan = 75, kRightScan = 77;
constexpr uint8_t kEndScan = 79, kDownScan = 80, kPgDnScan = 81, kInsScan = 82, kDelScan = 83;
constexpr uint8_t kShiftF1Scan = 84;     // 84..93
constexpr uint8_t kCtrlF1Scan = 94;      // 94..103
constexpr uint8_t kAltF1Scan = 104;      // 104..113
constexpr uint8_t kCtrlLeftScan = 115, kCtrlRightScan = 116, kCtrlEndScan = 117, kCtrlPgDnScan = 118;
constexpr uint8_t kCtrlHomeScan = 119, kCtrlPgUpScan = 132;
constexpr int kFunctionKeys = 10;        // F1..F10, and so each shifted row

// One key press, read whole: a plain key's ASCII code (scan 0), or an
// extended key's scan code (ascii kExtendedKey).
struct Key {
  uint8_t ascii = 0;
  uint8_t scan = 0;
  bool Extended() const { return ascii == kExtendedKey; }
  bool operator==(const Key&) const = default;
};

}  // namespace pc::keys
