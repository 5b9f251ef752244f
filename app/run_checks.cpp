#include "app/run_checks.h"

#include "app/output_wiring.h"
#include "app/program_stops.h"
#include "host/files.h"
#include "host/shutdown.h"
#include "host/write_check.h"

namespace app {

void CheckRunOutputs(const settings::TestSettings& settings, ProgramLog& log) {
  namespace files = host::files;
  if (settings.log_on) {
    log.decided = DecideLogFile(settings.log_file_name);
    const int code = files::CheckAppendable(settings.log_file_name);
    if (code != files::kOk) StopOnLogOpenFailure(settings.log_file_name, code);
  }
  // F2 and F4 save under fixed names in the current folder; an unattended
  // run closes its graph at once and saves nothing.
  if (settings.unattended) return;
  const int code = files::CheckFolderTakesFiles(".");
  if (code != files::kOk) {
    host::SetStopReason(FileStopReason(files::CurrentDirectory(), "the graph's files cannot be saved here", code));
    host::RuntimeError(code);
  }
}

}  // namespace app
