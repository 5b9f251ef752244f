#include "frontend/frontend.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "frontend/display_environment.h"
#include "pc/display.h"

namespace {

// The front-end is the PC's display while it lives; closing gives the host
// display back once and says the closing note once; its end detaches it,
// and the PC runs unseen again.
TEST(FrontEnd, AttachedWhileItLivesClosedOnce) {
  std::string why_not;
  std::unique_ptr<frontend::FrontEnd> front_end = frontend::Start(frontend::Kind::Headless, why_not);
  ASSERT_NE(front_end, nullptr) << why_not;
  EXPECT_EQ(&pc::display::Attached(), front_end.get());
  EXPECT_TRUE(frontend::IsHeadless());
  EXPECT_FALSE(pc::display::Attached().RealTime());

  front_end->closing_note = "said once\n";
  ::testing::internal::CaptureStderr();
  frontend::Stop();
  frontend::Stop();
  front_end->Close();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "said once\n");
  EXPECT_EQ(&pc::display::Attached(), front_end.get());  // closed, still the one asked

  front_end.reset();
  EXPECT_NE(&pc::display::Attached(), nullptr);
  EXPECT_TRUE(pc::display::Attached().Headless());  // unseen
  pc::display::Snap();                                // asks nothing of the one gone
}

TEST(FrontEnd, TheOnesThatCannotOpenSayWhy) {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) GTEST_SKIP() << "run on a terminal, which can open";
  if (const int tty = open("/dev/tty", O_RDWR | O_NOCTTY); tty >= 0) {
    close(tty);
    GTEST_SKIP() << "run with a controlling terminal, which can open";
  }
  std::string why_not;
  EXPECT_EQ(frontend::Start(frontend::Kind::Terminal, why_not), nullptr);
  EXPECT_EQ(why_not.find("nothing to show the screen on: "), 0u) << why_not;
  EXPECT_NE(why_not.find("there is no controlling terminal"), std::string::npos) << why_not;
}

// The environment's names of graphical displays, read in one place: set
// and empty are told apart, and either one is a display to try.
TEST(DisplayEnvironment, EitherNameIsADisplayAnEmptyOneIsNone) {
  struct Case {
    const char* x11;      // nullptr: unset
    const char* wayland;
    bool any;
  };
  const Case cases[] = {
      {nullptr, nullptr, false}, {"", "", false}, {":7", nullptr, true}, {nullptr, "wayland-1", true},
      {":7", "wayland-1", true},
  };
  const std::string saved_x11 = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
  const std::string saved_wayland = std::getenv("WAYLAND_DISPLAY") != nullptr ? std::getenv("WAYLAND_DISPLAY") : "";
  const bool had_x11 = std::getenv("DISPLAY") != nullptr, had_wayland = std::getenv("WAYLAND_DISPLAY") != nullptr;
  auto set = [](const char* name, const char* value) {
    if (value == nullptr) unsetenv(name);
    else setenv(name, value, 1);
  };
  for (const Case& c : cases) {
    set("DISPLAY", c.x11);
    set("WAYLAND_DISPLAY", c.wayland);
    const frontend::NamedDisplays named = frontend::DisplaysOfEnvironment();
    EXPECT_EQ(named.x11, c.x11 != nullptr ? c.x11 : "");
    EXPECT_EQ(named.wayland, c.wayland != nullptr ? c.wayland : "");
    EXPECT_EQ(frontend::GraphicalDisplayNamed(), c.any);
  }
  set("DISPLAY", had_x11 ? saved_x11.c_str() : nullptr);
  set("WAYLAND_DISPLAY", had_wayland ? saved_wayland.c_str() : nullptr);
}

}  // namespace
