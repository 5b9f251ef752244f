#include "app/setup_dispatcher.h"

#include <string>

#include "app/command_line.h"
#include "app/run_configuration.h"
#include "app/help_pages.h"
#include "app/main_menu.h"
#include "app/program_stops.h"
#include "app/unopened_drives.h"
#include "settings/run_settings.h"
#include "settings/settings_changes.h"
#include "console/text_utils.h"
#include "graph/graph_actions.h"
#include "graph/graph_screen.h"
#include "graph/screen_curves.h"
#include "graph/palette.h"
#include "graph/pcx_view.h"
#include "host/files.h"
#include "host/write_check.h"
#include "pc/key_codes.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"
#include "console/file_picker.h"
#include "testlog/log_analysis.h"

namespace con = pc::con;
namespace keys = pc::keys;

namespace app {
namespace {

constexpr uint8_t kModeTagAttribute = 0x1A;  // light green on blue
constexpr int kModeTagColumn = 39;
constexpr int kModeTagRow = 7;
constexpr int kWindowTop = 12;

void SetupWindow() { con::Window(1, kWindowTop, pc::kTextColumns, pc::kTextRows); }

void WriteModeTag(const settings::TestSettings& settings) {
  console::WriteAt(ModeTag(settings), kModeTagAttribute, kModeTagColumn, kModeTagRow);
}

void DrawSetupScreen(const graph::Palettes& palettes) {
  graph::FadePalette(palettes.black, 5);
  con::WriteLn();
  graph::RestoreTextScreen();
  console::DrawTitlePanel();
}

void DriveItem(settings::TestSettings& settings, const std::string& valid_drives) {
  settings::ClearDriveList(settings);
  con::SetTextAttr((con::Magenta << 4) | con::White);
  con::Write("Valid drives: ");
  con::SetTextAttr((con::Magenta << 4) | con::Yellow);
  for (char letter : valid_drives) {
    con::WriteChar(static_cast<uint8_t>(letter));
    con::Write(" ");
  }
  con::SetTextAttr(con::LightGrey);
  con::WriteLn();
  con::Write("Enter drive letter(s) to read:  \b");
  while (true) {
    console::FlushKeyboard();
    // An extended key names no drive and is passed over: its scan code may
    // be a letter's (Left's is 'K').
    const keys::Key press = con::ReadKeyPress();
    if (press.Extended()) continue;
    const uint8_t key = console::UpperKey(press.ascii);
    if (key == keys::kEnterKey) break;
    const bool valid = key >= 'A' && key <= 'Z' && valid_drives.find(static_cast<char>(key)) != std::string::npos;
    if (valid && settings::AddDrive(settings, static_cast<char>(key))) {
      con::WriteChar(key);
      con::Write(" ");
    } else if (key == keys::kBackspaceKey && settings.drive_list.size() >= 2) {
      settings::DropLastDrive(settings);
      con::Write("\b\b  \b\b");
    } else {
      console::Beep();
    }
  }
}

void PassesItem(settings::TestSettings& settings) {
  int passes = 0;
  do {
    con::Write("Number of Test Passes at each SPB (1-9):          \b\b\b\b\b\b\b\b");
    console::FlushKeyboard();
    const std::string line = con::ReadLine();
    const char first = line.empty() ? '\r' : line[0];
    passes = (first >= '0' && first <= '9') ? first - '0' : 0;
  } while (passes < 1 || passes > 9);
  settings::ChooseMenuPasses(settings, passes);
}

void CommentItem(settings::TestSettings& settings) {
  const std::string drive_list = settings.drive_list;
  for (size_t k = 0; k < drive_list.size(); ++k) {
    con::SetTextAttr((con::Magenta << 4) | con::White);
    con::Write("Comment for drive ");
    con::TextColor(con::Yellow);
    con::WriteChar(static_cast<uint8_t>(drive_list[k]));
    con::Write(":");
    con::WriteLn();
    con::TextColor(con::White);
    con::Write("(");
    std::string comment;
    const bool entered =
        console::LineInput(static_cast<uint16_t>(settings::kMaxComment), console::LineKind::CountedText, comment);
    con::SetTextAttr(con::LightGrey);
    con::WriteLn();
    if (entered) settings::SetDriveComment(settings, k, comment);  // Esc keeps the comment as it was
  }
}

// The name typed for a log file: as long as the picture names, an
// extension kept as typed, ".log" added to a name without one. A name no
// log could be written under (only dots, a folder, a folder that is
// missing or closed, a name too long for its file system) is refused with
// the reason, before anything is measured, and asked for again; Enter
// alone keeps the name there was.
bool AskLogName(std::string& log_file_name) {
  for (;;) {
    std::string name;
    console::LineInput(console::kNameEntryLength, console::LineKind::Name, name);
    if (name.empty()) return false;
    if (name.find('.') == std::string::npos) name += ".log";
    name = settings::Cut(name, settings::kMaxLogFileName);
    const std::string why = host::files::WhyNotWritable(name);
    if (why.empty()) {
      log_file_name = name;
      return true;
    }
    con::WriteLn();
    con::WriteLn(" " + why + ".");
    con::Write("Enter a NEW name for the log file: ");
  }
}

// The file name without its folder and extension: empty for a folder (the
// picker's answer to Esc) or no answer at all.
std::string NamePart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

// The picker answers with a full path; a log in the current folder is kept
// by its name alone. A longer path is kept whole rather than cut, which
// would name another file.
std::string PickedLogName(const std::string& path) {
  const std::string folder = host::files::CurrentDirectory() + "/";
  if (path.rfind(folder, 0) == 0 && path.find('/', folder.size()) == std::string::npos)
    return path.substr(folder.size());
  return path;
}

void LogItem(settings::TestSettings& settings) {
  con::Write("Save data to a NEW file? Y/N - ");
  const uint8_t answer = console::AskYesNo();
  if (answer == 'Y') {
    con::ClrScr();
    std::string log_file_name = "ratebox.log";
    con::Write("Enter a NEW name for the log file: ");
    AskLogName(log_file_name);
    settings::ChooseLog(settings, true, log_file_name);
  } else if (answer == 'N') {
    con::ClrScr();
    con::WriteLn("Save and append data to an existing log file....");
    con::WriteLn("                    (maximum = 35 saved tests allowed)");
    console::HideCursor();
    con::WriteLn();
    const console::PickResult picked =
        console::PickFile("*.log", console::PickerComments::Hidden);
    const std::string log_file_name = PickedLogName(picked.path);
    settings::ChooseLog(settings, !NamePart(log_file_name).empty(), log_file_name);
  }
}

// Shows a saved picture chosen with the picker; leaving the picker shows
// nothing.
void ViewItem(const graph::Palettes& palettes) {
  con::ClrScr();
  console::HideCursor();
  const console::PickResult picked =
      console::PickFile("*.pcx", console::PickerComments::Shown);
  if (!picked.path.empty()) {
    console::ShowCursor();
    if (picked.chosen) StopOnExportFailure(graph::ViewPcxFile(palettes, picked.path));
  }
  SetupWindow();
  con::ClrScr();
}

// Rebuilds the setup screen after a screen of its own took it over.
void RedrawSetupScreen(const graph::Palettes& palettes) {
  DrawSetupScreen(palettes);
  SetupWindow();
}

// The log analysis draws on the program's graph and offers its keys.
void AnalyzeItem(Program& program) {
  con::ClrScr();
  console::HideCursor();
  graph::ScreenCurves curves(program.graph, program.palettes);
  const graph::Palettes& palettes = program.palettes;
  auto actions = [&palettes](bool immediate, char drive_letter, const std::string& comment) {
    return graph::OfferGraphActions(palettes, immediate, drive_letter, comment);
  };
  StopOnAnalysisStop(testlog::AnalyzeLog({curves, actions}, program.log.files));
}

// Carries out one menu item.
void CarryOut(Program& program, char item, const std::string& valid_drives) {
  settings::TestSettings& settings = program.settings;
  switch (item) {
    case 'D': DriveItem(settings, valid_drives); break;
    case 'P': PassesItem(settings); break;
    case 'C': CommentItem(settings); break;
    case 'M': settings::ToggleReadMode(settings); break;
    case 'L': LogItem(settings); break;
    case 'A':
      AnalyzeItem(program);
      RedrawSetupScreen(program.palettes);
      break;
    case 'V': ViewItem(program.palettes); break;
    case 'H':
      ShowHelpPages();
      graph::ShowFormulaScreens(program.palettes);
      RedrawSetupScreen(program.palettes);
      break;
    case 'Q':
      settings::Quit(settings);
      graph::ShowMakerPanel(program.palettes);
      break;
    default:  // Go!: the run goes on with the drive list
      break;
  }
}

}  // namespace

std::string ModeTag(const settings::TestSettings& settings) {
  return std::string(settings.read_mode == settings::ReadMode::Sequential ? "(S" : "(R") + "-" +
         settings.passes_text + ")";
}

void TestSetup(Program& program) {
  settings::TestSettings& settings = program.settings;
  const CommandLine& command_line = program.configuration.command_line;
  const std::string& drive_list = settings.drive_list;
  DrawSetupScreen(program.palettes);
  WriteModeTag(settings);
  SetupWindow();
  settings::ClearDriveList(settings);
  const std::string valid_drives = console::DriveLetters();

  std::string notice = settings::TakeMenuNotice(settings);
  bool ends_setup = false;
  if (settings.first_menu_entry && !TrimBlanks(command_line.Tail()).empty()) {
    bool drive_not_found = false;
    ends_setup = ApplyCommandLine(settings, command_line, valid_drives, drive_not_found);
    if (drive_not_found) notice = std::string(kDriveNotFound);
  }
  // A drive that cannot be opened stops nothing: the menu comes back with
  // the reason, or an unattended run ends with it.
  if (ends_setup) {
    const std::vector<std::string> unopened = UnopenedDriveLines(drive_list);
    if (!unopened.empty() && settings.unattended) StopOnUnopenedDrives(unopened);
    if (!unopened.empty()) {
      notice = UnopenedDrivesNotice(unopened);
      ends_setup = false;
    }
  }

  if (!ends_setup) {
    settings::ChooseDrives(settings, "C");
    char item = 0;
    do {
      SetupWindow();
      console::HideCursor();
      WriteModeTag(settings);
      item = MenuSelect(settings, notice);
      notice.clear();
      console::ShowCursor();
      con::WriteLn();
      graph::FadePalette(program.palettes.startup, 25);
      CarryOut(program, item, valid_drives);
      if (item == 'D' || item == 'G') notice = UnopenedDrivesNotice(UnopenedDriveLines(drive_list));
      if (item == 'G' && !notice.empty()) item = 0;
    } while (item != 'G' && !settings.quit && !settings.unattended);
  }
  console::HideCursor();
  settings::LeaveFirstMenuEntry(settings);
}

}  // namespace app
