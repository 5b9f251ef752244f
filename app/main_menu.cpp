// The menu bar: the item names side by side from column 6 of the window's
// first row, the current one highlighted, its description on the row
// below. A hotkey picks at once; the cursor keys move the highlight,
// wrapping around, and Enter picks the highlighted item.
#include "app/main_menu.h"

#include <array>
#include <string>
#include <vector>

#include "console/text_utils.h"
#include "pc/key_codes.h"
#include "pc/text_console.h"

namespace con = pc::con;
namespace keys = pc::keys;

namespace app {
namespace {

// Function keys reach the menu as 1 to 10, so F4 arrives as 4 and needs no test of its own to act
// as Right. The codes share one byte with typed characters, so none of them may equal a hotkey
// letter.
constexpr uint8_t kNext = 4;       // Right, F4
constexpr uint8_t kNextToo = 5;    // Up, F5
constexpr uint8_t kFirst = 7;      // Home, F7
constexpr uint8_t kLast = 15;      // End
constexpr uint8_t kPrevious = 19;  // Left
constexpr uint8_t kPreviousToo = 24;  // Down
constexpr size_t kMaxName = 8;
constexpr int kNoticeRow = 5;  // of the menu's window

struct MenuItem {
  std::string name;
  std::string description;
  char hotkey = 0;
};

// The order here is the order on the bar, and the last text, a single blank without a dot, is what
// stops ParseItems. Passes and read mode are put in as the settings stand at the call, so a change
// shows at the next MenuSelect.
std::vector<std::string> ItemTexts(const settings::TestSettings& settings) {
  const settings::ReadMode read_mode = settings.read_mode;
  return {
      "Go!    .Start the test run.",
      "Drive  .Select the system drive(s) to be tested.   (default = C:)",
      "Passes .Set the number of test passes.   (default = " + settings.passes_text + ")",
      "Comment.Attach a comment about this test.",
      std::string("Mode   .Toggle Sequential and Repeat Read Modes... Current: ") +
          (read_mode == settings::ReadMode::Sequential ? "SEQUENTIAL" : "REPEAT"),
      "Log    .Save the test data to an ascii file. Y/N (default = No)",
      "Analyze.Graph the Log results from previous test runs.",
      "View   .Display a saved graphic test file.",
      "Help   .Program info and Command Line options",
      "Quit   .... exit the program.",
      " ",
  };
}

// Name before the first "." (cut at its first blank), description after
// it; the list ends at the first item without a description.
std::vector<MenuItem> ParseItems(const std::vector<std::string>& texts) {
  std::vector<MenuItem> items;
  for (const std::string& text : texts) {
    // Only the first dot divides, so later ones stay in the description: the Quit text gives the
    // name "Quit" and the description "... exit the program.".
    const size_t dot = text.find('.');
    const std::string description = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    if (description.empty() || description == " ") break;
    std::string name = text.substr(0, dot);
    // A name with no blank before its dot, as "Comment", is kept whole, because find then gives
    // npos and substr takes everything.
    name = name.substr(0, name.find(' '));
    if (name.size() > kMaxName) name.resize(kMaxName);
    // The hotkey is the name's first letter. These must be upper case and all different:
    // MenuSelect looks up an upper-cased key and takes the first match.
    items.push_back(MenuItem{name, description, name.empty() ? ' ' : name[0]});
  }
  return items;
}

// Both numbers count from 1: the first item stands on green, the last on red, those between on
// blue. The background colour is in the upper four bits of the attribute, hence the shift.
uint8_t Highlight(size_t item, size_t count) {
  if (item == 1) return static_cast<uint8_t>((con::Green << 4) | con::White);
  if (item == count) return static_cast<uint8_t>((con::Red << 4) | con::White);
  return static_cast<uint8_t>((con::Blue << 4) | con::White);
}

}  // namespace

uint8_t MenuCodeOfScan(uint8_t scan_code) {
  if (scan_code >= keys::kF1Scan && scan_code < keys::kF1Scan + keys::kFunctionKeys)
    return static_cast<uint8_t>(scan_code - keys::kF1Scan + 1);  // F1..F10 as 1..10
  switch (scan_code) {
    case keys::kHomeScan: return kFirst;
    case keys::kUpScan: return kNextToo;
    case keys::kPgUpScan: return 18;
    case keys::kLeftScan: return kPrevious;
    case keys::kRightScan: return kNext;
    case keys::kEndScan: return kLast;
    case keys::kDownScan: return kPreviousToo;
    // A code of 0 never picks or moves in MenuSelect: it beeps and waits for the next key.
    case keys::kPgDnScan: return 0;
    case keys::kInsScan: return 22;
    case keys::kDelScan: return 127;
    default: return scan_code;
  }
}

char MenuSelect(const settings::TestSettings& settings, std::string_view notice) {
  con::ClrScr();
  const std::vector<MenuItem> items = ParseItems(ItemTexts(settings));
  const size_t count = items.size();
  std::string bar, hotkeys;
  std::vector<size_t> bar_position;  // 1-based place of each name in the bar
  for (const MenuItem& item : items) {
    // "Go!" and its two blanks take 5 places, so "Drive" begins at 6. With the bar starting in
    // column 6, the highlight adds 5 to this and lands in column 11.
    bar_position.push_back(bar.size() + 1);
    bar += item.name + "  ";
    hotkeys += item.hotkey;
  }

  con::GotoXY(1, 1);
  con::ClrEol();
  con::GotoXY(3, 1);
  con::WriteChar(27);
  con::WriteChar(26);
  con::SetTextAttr(con::White);
  con::GotoXY(1, 2);
  con::ClrEol();
  con::SetTextAttr(con::LightGrey);
  int notice_last_row = 0;
  if (!notice.empty()) {
    con::GotoXY(1, kNoticeRow);
    con::Write(notice);
    // The cursor's row after writing tells how far a long notice ran. Without a notice this stays
    // 0 and the clearing loop at the end does nothing.
    notice_last_row = con::WhereY();
  }

  size_t current = 1;
  uint8_t key = 0;
  do {
    // Writing the whole bar in grey each round wipes the previous highlight before the current
    // item is drawn over it.
    con::SetTextAttr(con::LightGrey);
    con::GotoXY(6, 1);
    con::Write(bar);
    con::GotoXY(1, 2);
    con::ClrEol();
    con::SetTextAttr(Highlight(current, count));
    con::GotoXY(static_cast<int>(5 + bar_position[current - 1]), 1);
    con::Write(items[current - 1].name);
    con::SetTextAttr(con::White);
    con::GotoXY(6, 2);
    con::ClrEol();
    con::Write(items[current - 1].description);
    con::GotoXY(1, 3);

    console::FlushKeyboard();
    const keys::Key press = con::ReadKeyPress();
    key = press.ascii;
    if (press.Extended()) {
      console::FlushKeyboard();
      key = MenuCodeOfScan(press.scan);
    }
    // Esc turns into the hotkey of Quit, so it ends the loop and is returned like a typed Q.
    if (key == keys::kEscKey) key = 'Q';
    key = console::UpperKey(key);
    // Enter takes on the hotkey of the highlighted item and from here follows the path of a typed
    // letter. This must come before the hotkey search, which knows letters only.
    if (key == keys::kEnterKey) key = static_cast<uint8_t>(items[current - 1].hotkey);

    if (key == kNext || key == kNextToo || key == ' ') ++current;
    if (key == kPrevious || key == kPreviousToo) --current;
    if (key == kFirst) current = 1;
    if (key == kLast) current = count;

    const size_t hotkey_index = key == 0 ? std::string::npos : hotkeys.find(static_cast<char>(key));
    if (hotkey_index != std::string::npos) {
      current = hotkey_index + 1;
    } else if (key != kNext && key != kNextToo && key != kFirst && key != keys::kEnterKey && key != kLast &&
               key != kPrevious && key != kPreviousToo && key != ' ') {
      console::Beep();
    }
    // The moves above may leave the range by one, and this brings it back before the next round
    // indexes items with it: with ten items, Left on the first gives 0 and then 10, Right on the
    // last gives 11 and then 1.
    if (current < 1) current = count;
    if (current > count) current = 1;
  } while (hotkeys.find(static_cast<char>(key)) == std::string::npos || key == 0);

  // The notice was for this pick: the item's own prompts start on a clean
  // window.
  const uint8_t attribute = con::TextAttr();
  con::SetTextAttr(con::LightGrey);
  for (int row = kNoticeRow; row <= notice_last_row; ++row) {
    con::GotoXY(1, row);
    con::ClrEol();
  }
  con::SetTextAttr(attribute);
  con::GotoXY(1, 3);

  // Clearing this bit takes the brightness off the text colour, so white (15) becomes light grey
  // (7) for what the caller writes next.
  con::SetTextAttr(static_cast<uint8_t>(con::TextAttr() & ~0x08));
  return static_cast<char>(key);
}

}  // namespace app
