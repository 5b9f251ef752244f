/*
 * Turns failures met during a run into the program's end: each stop puts its reason on the text
 * console or hands it to the shutdown code, then ends the run with an exit code. The export and
 * log stops can be reached directly or through the analysis stop, which picks between them. Where
 * a stop may come while a graph is showing, the text screen has to be back before any line is
 * written.
 */
#include "app/program_stops.h"

#include "graph/palette.h"
#include "host/files.h"
#include "host/write_check.h"
#include "host/shutdown.h"
#include "host/stop_signals.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"

namespace app {

namespace con = pc::con;

// Acts only in the 640x480 graphics mode; in any other mode it returns at once, so text already on
// the screen is kept.
void TextScreenForStop() {
  if (pc::machine.mode != pc::VideoMode::Graphics640x480) return;
  graph::RestoreTextScreen();
}

namespace {
const char* DosErrorText(int dos_code) {
  namespace files = host::files;
  switch (dos_code) {
    case files::kFileNotFound: return "file not found";
    case files::kPathNotFound: return "path not found";
    case files::kTooManyOpenFiles: return "too many open files";
    case files::kAccessDenied: return "access denied";
    case files::kWriteFault: return "write fault";
    case files::kReadFault: return "read fault";
    case files::kDiskFull: return "disk full or file too large";
    default: return "file error";
  }
}
}  // namespace

// Path "a.log", doing "cannot be written" and code 5 give "a.log: cannot be written (access
// denied, DOS error 5)". A code without its own text reads "file error", so the number still tells
// it apart.
std::string FileStopReason(const std::string& path, const char* doing, int dos_code) {
  return path + ": " + doing + " (" + DosErrorText(dos_code) + ", DOS error " +
         std::to_string(dos_code) + ")";
}

void PcxFatal(const std::string& message) {
  con::SetTextMode();
  host::SetStopReason(message);
  con::WriteLn("ERROR");
  con::WriteLn(message);
  host::EndProgram(0);
}

namespace {
// The printer's time-out: the screen is restored first, so that the one
// line on standard error that says why stays in sight; exit code 1.
[[noreturn]] void PrinterTimeOut(const std::string& reason) { host::EndProgram(1, "printer time-out: " + reason); }
}  // namespace

// Returns only for kind None. The other cases have no break because each ends in a call that ends
// the program; a new case must do the same or it runs into the next.
void StopOnExportFailure(const exporter::ExportFailure& failure) {
  switch (failure.kind) {
    case exporter::ExportFailureKind::None:
      return;
    case exporter::ExportFailureKind::Pcx:
      PcxFatal(failure.message);
    case exporter::ExportFailureKind::File:
      TextScreenForStop();
      con::WriteLn(" " + failure.message + " cannot be written.");
      if (!failure.reason.empty()) con::WriteLn(" " + failure.reason + ".");
      // A reason that came with the failure is used as it stands; otherwise one is built from the
      // file name and the DOS code.
      host::SetStopReason(failure.reason.empty() ? FileStopReason(failure.message, "cannot be written", failure.code)
                                                 : failure.reason);
      host::RuntimeError(failure.code);
    case exporter::ExportFailureKind::Printer:
      // A printout cut short by an ending signal ends as that signal.
      host::stop_signals::StopIfDue();
      PrinterTimeOut(failure.message);
  }
}

void StopOnLogOpenFailure(const std::string& log_name, int dos_code) {
  TextScreenForStop();
  host::SetStopReason(FileStopReason(log_name, "the test log cannot be opened", dos_code));
  if (dos_code == host::files::kNotARegularFile) {
    con::WriteLn(" The log is a pipe or a device, not a plain file: name a log file.");
  } else if (const std::string why = host::files::WhyNotWritable(log_name); !why.empty()) {
    // The same words as a name refused at its prompt or on the command line.
    con::WriteLn(" " + why + ".");
    // Replaces the reason set above with a longer one that also says why the name is refused.
    host::SetStopReason(FileStopReason(log_name, "the test log cannot be opened", dos_code) + ": " + why);
  } else if (host::files::IsLink(log_name)) {
    con::WriteLn(" The log's name has become a link since the run began: it is not written through it.");
  }
  con::WriteLn(" File error = " + std::to_string(dos_code) + ". Program aborted.");
  host::EndProgram(1);
}

void StopOnResultsFileFailure(const std::string& message) {
  con::WriteLn(" " + message + ". Program aborted.");
  host::EndProgram(1, message);
}

void StopUnattendedTest(const char* line) { host::EndProgram(1, line); }

void StopOnAnalysisStop(const testlog::AnalysisStop& stop) {
  // The log comes first: its stop ends the program, so a graph failure is looked at only when the
  // log opened. With neither, the call returns and the run goes on.
  if (stop.log_open_error != 0) StopOnLogOpenFailure(stop.log_name, stop.log_open_error);
  StopOnExportFailure(stop.graph_failure);
}

}  // namespace app
