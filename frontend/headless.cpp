// The headless front-end shows nothing; its keys come from the key script.
// Cosmetic waits take no time; the measurement's own waits stay real. An
// ending signal stops the program from its waits, as on the other
// front-ends.
#include <unistd.h>

#include "frontend/frontend.h"
#include "frontend/progress_title.h"
#include "host/clock.h"
#include "host/stop_signals.h"
#include "pc/machine_clock.h"

namespace frontend {

namespace {
void WriteStatus(const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t wrote = write(STDERR_FILENO, bytes.data() + done, bytes.size() - done);
    if (wrote <= 0) return;
    done += static_cast<size_t>(wrote);
  }
}

class HeadlessFrontEnd final : public FrontEnd {
 public:
  ~HeadlessFrontEnd() override { Close(); }

  bool Open(std::string&) override {
    host::stop_signals::Install();
    status = ProgressShown{pc::machine.progress.generation};
    open = true;
    return true;
  }
  // Nothing is shown but the progress line, and that only where standard
  // error is a terminal, so a log of standard error keeps its lines clean.
  void Present(bool) override {
    host::stop_signals::StopIfDue();
    if (TakeProgressChange(status, pc::machine.progress, pc::clock::MonotonicMs()) && isatty(STDERR_FILENO))
      WriteStatus(ProgressStatusLine(status, pc::machine.progress.text));
  }
  void Poll(int timeout_ms) override { pc::clock::WaitMs(timeout_ms); }
  void WaitRetrace() override { host::stop_signals::StopIfDue(); }
  void Tone(int, int) override {}
  bool RealTime() const override { return false; }
  bool Headless() const override { return true; }

 private:
  void GiveBack() override {
    if (!open) return;
    open = false;
    if (status.showing && isatty(STDERR_FILENO)) WriteStatus(ProgressStatusLine(status, ""));
    host::stop_signals::Uninstall();
  }

  bool open = false;
  ProgressShown status;  // the progress line on standard error
};
}  // namespace

std::unique_ptr<FrontEnd> MakeHeadless() { return std::make_unique<HeadlessFrontEnd>(); }

}  // namespace frontend
