#pragma once
// Where the program stops on the failures its parts answer: a picture that
// cannot be saved or shown, an EPS file that cannot be written, a printer
// time-out, a test log that cannot be opened, a results file that cannot
// be written.
#include <string>

#include "export/export_failure.h"
#include "testlog/log_analysis.h"

namespace app {

// A stop's lines go on the text screen: a graph on screen gives way to it
// first, so that they are seen (and caught by the last snap).
void TextScreenForStop();

// What standard error says of a file the program stops on: its name and
// the DOS code's meaning.
std::string FileStopReason(const std::string& path, const char* doing, int dos_code);

// Text mode, "ERROR", the message, exit code 0.
[[noreturn]] void PcxFatal(const std::string& message);

// Stops on a failure of the export code; returns when there is none. A PCX
// file ends through PcxFatal, another file as a run-time error with its DOS
// code, a printer as the printer time-out (exit code 1).
void StopOnExportFailure(const exporter::ExportFailure& failure);

// A test log that cannot be opened: " File error = N. Program aborted." and
// exit code 1.
[[noreturn]] void StopOnLogOpenFailure(const std::string& log_name, int dos_code);

// A results file (--json) that cannot be written: the message on the screen
// with " Program aborted.", then, the screen restored, "ratebox: " and the
// message on standard error; exit code 1.
[[noreturn]] void StopOnResultsFileFailure(const std::string& message);

// An unattended test that was stopped: the screen is given back, the line
// goes to standard error, exit code 1.
[[noreturn]] void StopUnattendedTest(const char* line);

// Stops on what ended the log analysis; returns when nothing did. A log
// that cannot be opened ends with " File error = N. Program aborted." and
// exit code 1.
void StopOnAnalysisStop(const testlog::AnalysisStop& stop);

}  // namespace app
