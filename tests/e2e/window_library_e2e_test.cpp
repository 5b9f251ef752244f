// The window's library is loaded only when a window is asked for: a run
// headless, or in a terminal, starts without SDL2 and the sound, X and
// Wayland libraries it draws in (the windows on Xvfb show that it loads
// when one opens).
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_program.h"

namespace {

// The libraries the dynamic loader maps for one headless run of the
// program to its menu and out, and for one asked for a window where there
// is no display (the window front-end then says why and goes no further).
TEST(WindowLibrary, ARunWithoutAWindowNeverLoadsSdl) {
  const struct {
    const char* display;
    const char* environment;
  } cases[] = {
      {"--display=headless", ""},
      {"--display=window", "env -u DISPLAY -u WAYLAND_DISPLAY "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.display);
    const std::string loaded = testsupport::ShellOutput(std::string(c.environment) + "LD_DEBUG=files '" +
                                                        RATEBOX_BINARY + "' " + c.display +
                                                        " --pause-clock=virtual --keys=q 2>&1 >/dev/null");
    EXPECT_NE(loaded.find("file=libc.so.6"), std::string::npos) << "the loader's own account is missing:\n"
                                                                 << loaded;
    EXPECT_EQ(loaded.find("libSDL2"), std::string::npos) << loaded;
  }
}

}  // namespace
