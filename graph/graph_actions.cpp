// What a finished graph offers, and the renaming of what was saved.
#include "graph/graph_actions.h"

#include <cstdint>

#include "console/text_utils.h"
#include "export/eps_writer.h"
#include "export/pcx_file.h"
#include "export/printer_dump.h"
#include "graph/graph_screen.h"
#include "graph/palette.h"
#include "host/files.h"
#include "host/printer.h"
#include "pc/key_codes.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"

namespace graph {


const char kMakerInformationLine[] =
    "Ratebox Team - makers of Ratebox and Tonmap - BBS (555) 013-4477";

namespace {

namespace con = pc::con;
namespace keys = pc::keys;

// Longer comments are cut to this many characters before they go to the PCX save.
constexpr size_t kCommentKept = 50;
// An attribute byte holds the background colour in its high four bits and the text colour in its
// low four.
constexpr uint8_t kPromptAttribute = (con::Magenta << 4) | con::Yellow;
constexpr uint8_t kPlainAttribute = (con::Black << 4) | con::LightGrey;

constexpr char kKeyHelp[] =
    "F2-Save to PCX   F3-Print (Epson only)   F4-Save to EPS    Esc to Exit...";
constexpr char kNoPrinter[] =
    "No printer found: start ratebox with --printer=DEVICE, FILE or |COMMAND";

// Reads a key; an extended key's scan code is taken too and answered as 0,
// so that no scan code is mistaken for a letter or digit.
uint8_t ReadPlainKey() { return con::ReadKeyPress().ascii; }

// Fades out before clearing, so that the picture is not seen to vanish, and leaves graphics mode
// last, while the palette and frame are still the graph's.
void CloseGraph(const Palettes& palettes) {
  FadePalette(palettes.black, 10);
  pc::ClearFrame();
  LeaveGraphics();
}

// Asks for the orientation and then the quality, each question repeated until it gets a valid
// answer, and only then fits and prepares the job, which carries both answers. The failure, if
// any, goes back to the caller with the graph still open.
exporter::ExportFailure PrintGraph() {
  auto job = exporter::NewPrintJob();
  uint8_t key = 0;
  do {
    ShowFooter("L-Landscape          P-Portrait");
    console::FlushKeyboard();
    // Lower-case letters count too. An extended key reads as 0, matches neither letter and brings
    // the question again.
    key = console::UpperKey(ReadPlainKey());
  } while (key != 'L' && key != 'P');
  job->landscape = key == 'L';

  int quality = 0;
  do {
    ShowFooter("1-High Quality         2-Draft Quality");
    quality = ReadDigitKey();
  } while (quality != 1 && quality != 2);
  job->quality = static_cast<uint16_t>(quality);

  exporter::FitPrintArea(*job);
  exporter::PreparePrintJob(*job);
  // Replaces the quality question before the screen is printed, since the footer is part of the
  // printout.
  ShowFooter(kMakerInformationLine);
  return exporter::PrintScreen(job.get());
}

// The twin name prompts: a new name for the file just saved, asked again
// while the rename fails.
void AskNewName(const std::string& saved_name, const char* prompt, const char* extension) {
  con::Window(1, 1, pc::kTextColumns, pc::kTextRows);
  for (;;) {
    con::WriteLn();
    con::SetTextAttr(kPromptAttribute);
    con::Write(prompt);
    con::SetTextAttr(kPlainAttribute);
    std::string entry;
    console::LineInput(console::kNameEntryLength, console::LineKind::Name, entry);
    // An empty entry keeps the name the file was saved under.
    if (entry.empty()) return;
    std::string new_name = entry;
    // The extension is added only where the entry has no dot at all: "run1" becomes "run1.pcx",
    // while "run1.old" stays as typed.
    if (new_name.find('.') == std::string::npos) new_name += extension;
    // The rename refuses a name that exists already, as DOS did.
    if (host::files::Rename(saved_name, new_name) == host::files::kOk) return;
    con::WriteLn();
    con::WriteLn();
    con::WriteLn();
    // Any failure of the rename ends up here, not just a name already taken, hence the "probably"
    // in the text below. After Enter the screen is cleared and the prompt starts afresh.
    con::Write(" Problem using the name: " + new_name);
    con::WriteLn();
    con::WriteLn();
    con::Write(" The name probably already exists. Please choose a different name.");
    con::WriteLn();
    con::WriteLn();
    con::Write(" Press Enter when ready.");
    con::WriteLn();
    con::ReadLine();
    con::ClrScr();
  }
}

// The footer's word that a file was written, and where: its name and size.
void ShowSaved(const std::string& name) {
  host::files::File file;
  // Stays -1 when the file cannot be opened for reading; the footer then gives the name without a
  // size.
  int64_t bytes = -1;
  if (host::files::Open(name, host::files::OpenMode::Read, file) == host::files::kOk) {
    bytes = host::files::Size(file);
    host::files::Close(file);
  }
  ShowFooter("Saved " + name + (bytes >= 0 ? " (" + console::NumberText(bytes) + " bytes)" : ""));
}

}  // namespace

// Waits until a digit comes: '7' answers 7, while letters and extended keys (read as 0, not the
// character '0') are passed over.
int ReadDigitKey() {
  for (;;) {
    console::FlushKeyboard();
    const uint8_t key = ReadPlainKey();
    if (key >= '0' && key <= '9') return key - '0';
  }
}

void AskPcxName(const std::string& saved_name) {
  AskNewName(saved_name, "Enter a name for the PCX graphic file just saved: ", ".pcx");
}

void AskEpsName(const std::string& saved_name) {
  AskNewName(saved_name, "Enter a name for the EPS postscript printer file just saved: ", ".eps");
}

// Runs the key loop, then closes the graph and asks for names. Each save sets a flag rather than
// asking at once, because the prompts need the text screen; saving the same kind twice still gives
// one prompt.
exporter::ExportFailure OfferGraphActions(const Palettes& palettes, bool immediate, char drive_letter,
                                          const std::string& comment) {
  const std::string kept_comment = comment.substr(0, kCommentKept);
  // Which files were saved: each gets its name prompt once the graph closes.
  bool pcx_saved = false, eps_saved = false;
  if (!immediate) {
    uint8_t key = 0;
    bool footer_kept = false;  // a message stays until the next key
    do {
      if (!footer_kept) ShowFooter(kKeyHelp);
      footer_kept = false;
      console::FlushKeyboard();
      const keys::Key press = con::ReadKeyPress();
      key = press.ascii;
      // In a do-while this jumps to the loop's test, so Enter and Esc end the loop here. Another
      // plain key goes round again and brings the key help back in place of a message.
      if (!press.Extended()) continue;
      exporter::ExportFailure failure;
      switch (press.scan) {
        case keys::kF2Scan:
          ShowFooter(kMakerInformationLine);
          failure = exporter::SavePcx(kSavedPcxName, drive_letter, kept_comment);
          if (exporter::Failed(failure)) return failure;
          pcx_saved = true;
          ShowSaved(kSavedPcxName);
          footer_kept = true;
          break;
        case keys::kF3Scan:
          // Looked at before any question is asked, so that nobody chooses a layout for a printout
          // that cannot start.
          if (!host::printer::Found(pc::machine.printer_port)) {
            ShowFooter(kNoPrinter);
            footer_kept = true;
            break;
          }
          // No message is kept after printing, so the next pass puts the key help back over the
          // maker's line.
          failure = PrintGraph();
          if (exporter::Failed(failure)) return failure;
          break;
        case keys::kF4Scan:
          ShowFooter(kMakerInformationLine);
          exporter::SaveEps(kSavedEpsName, failure);
          if (exporter::Failed(failure)) return failure;
          eps_saved = true;
          ShowSaved(kSavedEpsName);
          footer_kept = true;
          break;
        default:
          break;
      }
    } while (key != keys::kEnterKey && key != keys::kEscKey);
  }
  // Must come before the prompts, which write through the text console.
  CloseGraph(palettes);
  if (pcx_saved) AskPcxName(kSavedPcxName);
  if (eps_saved) AskEpsName(kSavedEpsName);
  return {};
}

}  // namespace graph
