#include "app/program_stops.h"

#include "graph/graph_screen.h"
#include "host/printer.h"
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

void StopOnExportFailure(const exporter::ExportFailure& failure) {
  switch (failure.kind) {
    case exporter::ExportFailureKind::None:
      return;
    case exporter::ExportFailureKind::Pcx:
      PcxFatal(failure.message);
    case exporter::ExportFailureKind::File:
      host::RuntimeError(failure.code);
    case exporter::ExportFailureKind::Printer:
      host::printer::TimeOut(failure.message);
  }
}

void StopOnLogOpenFailure(int dos_code) {
  con::WriteLn(" File error = " + std::to_string(dos_code) + ". Program aborted.");
  host::EndProgram(1);
}

void StopOnAnalysisStop(const testlog::AnalysisStop& stop) {
  if (stop.log_open_error != 0) StopOnLogOpenFailure(stop.log_open_error);
  StopOnExportFailure(stop.graph_failure);
}

}  // namespace app
