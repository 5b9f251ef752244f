#pragma once
// Why a save, a printout or the showing of a picture could not go on. The
// export code only answers it; the program decides to stop on it.
#include <cstdint>
#include <string>

namespace exporter {

enum class ExportFailureKind : uint8_t {
  None,
  Pcx,       // a PCX file: "ERROR" and the message, exit code 0
  File,      // any other file: a run-time error with the DOS code
  Printer,   // the printer could not be opened or stopped taking bytes
};

struct ExportFailure {
  ExportFailureKind kind = ExportFailureKind::None;
  std::string message;   // Pcx: the line under "ERROR"; File: its name; Printer: why it failed
  int code = 0;          // File: the DOS error code
  std::string reason{};  // File: the cause the code would not tell (another user's file), or empty
};

inline bool Failed(const ExportFailure& failure) { return failure.kind != ExportFailureKind::None; }

}  // namespace exporter
