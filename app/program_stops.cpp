#include "app/program_stops.h"

#include <cstdio>

#include "graph/graph_screen.h"
#include "host/shutdown.h"
#include "pc/text_console.h"

namespace app {

namespace con = pc::con;

void PcxFatal(const std::string& message) {
  con::SetTextMode();
  graph::GraphActive = false;
  con::WriteLn("ERROR");
  con::WriteLn(message);
  host::EndProgram(0);
}

namespace {
// The printer's time-out: the screen is restored first, so that the one
// line on standard error that says why stays in sight; exit code 1.
[[noreturn]] void PrinterTimeOut(const std::string& reason) {
  host::RunShutdownChain();
  std::fprintf(stderr, "ratebox: printer time-out: %s\n", reason.c_str());
  std::fflush(stderr);
  host::EndProgram(1);
}
}  // namespace

void StopOnExportFailure(const exporter::ExportFailure& failure) {
  switch (failure.kind) {
    case exporter::ExportFailureKind::None:
      return;
    case exporter::ExportFailureKind::Pcx:
      PcxFatal(failure.message);
    case exporter::ExportFailureKind::File:
      host::RuntimeError(failure.code);
    case exporter::ExportFailureKind::Printer:
      PrinterTimeOut(failure.message);
  }
}

void StopOnLogOpenFailure(int dos_code) {
  con::WriteLn(" File error = " + std::to_string(dos_code) + ". Program aborted.");
  host::EndProgram(1);
}

void StopUnattendedTest(const char* line) {
  host::RunShutdownChain();
  std::fprintf(stderr, "ratebox: %s\n", line);
  std::fflush(stderr);
  host::EndProgram(1);
}

void StopOnAnalysisStop(const testlog::AnalysisStop& stop) {
  if (stop.log_open_error != 0) StopOnLogOpenFailure(stop.log_open_error);
  StopOnExportFailure(stop.graph_failure);
}

}  // namespace app
