#include "frontend/frontend.h"

#include <gtest/gtest.h>
#include <unistd.h>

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
  std::string why_not;
  EXPECT_EQ(frontend::Start(frontend::Kind::Terminal, why_not), nullptr);
  EXPECT_EQ(why_not, "--display=terminal needs standard input and output to be a terminal");
}

}  // namespace
