// The window front-end where the program was built without SDL2: it never
// opens, so the terminal or headless front-end is used instead.
#include <string>

#include "frontend/frontend.h"

namespace frontend::window {

namespace {
class NoWindow final : public FrontEnd {
 public:
  bool Open(std::string& why_not) override {
    why_not = "built without SDL2";
    return false;
  }
  void Present(bool) override {}
  void Poll(int) override {}
  void WaitRetrace() override {}
  void Tone(int, int) override {}
  bool RealTime() const override { return true; }

 private:
  void GiveBack() override {}
};
}  // namespace
}  // namespace frontend::window

namespace frontend {
std::unique_ptr<FrontEnd> MakeWindow() { return std::make_unique<window::NoWindow>(); }
}  // namespace frontend
