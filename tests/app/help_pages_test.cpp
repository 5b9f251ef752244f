#include "app/help_pages.h"

#include <gtest/gtest.h>

#include "frontend/frontend.h"
#include "pc/keyboard.h"
#include "frontend/snap.h"
#include "pc/text_console.h"
#include "tests/support/run_program.h"
#include "tests/support/headless_front_end.h"

namespace {

TEST(HelpPages, ThreeWaitsWithTheirTextsInTheWorkingWindow) {
  testsupport::TempDir dir;
  testsupport::StartHeadless();
  pc::con::SetTextMode();
  pc::con::Window(1, 12, 80, 25);
  testsupport::SnapInto(dir / "snaps");
  pc::keyboard::SetScript(pc::keys::ParseKeyScript("<Enter><Enter><Enter>").keys);
  app::ShowHelpPages();
  testsupport::SnapInto("");
  const auto snaps = testsupport::SnapFiles(dir / "snaps");
  ASSERT_EQ(snaps.size(), 3u);  // one snap per wait
  const auto first = testsupport::SnapRows(snaps[0]);
  EXPECT_EQ(first[12].rfind("Command Line Instructions:   (... no command line = Manual interactive mode)", 0), 0u);
  EXPECT_EQ(first[14].rfind(" Ratebox /[drive letter][Passes]:[Comment (NO spaces!)]", 0), 0u);
  EXPECT_EQ(first[16].rfind(" example: Ratebox /c9:MD-123_with_cache", 0), 0u);
  EXPECT_EQ(first[19].rfind("          and the comment \"MD-123_with_cache\" ", 0), 0u);
  EXPECT_TRUE(testsupport::AnySnapShows(dir / "snaps", "A word about our \"Average\"... "));
  // The page points at a document that comes with the program.
  EXPECT_EQ(first[21].rfind("  See README.md for more options!", 0), 0u) << first[21];
  const auto last = testsupport::SnapRows(snaps[2]);
  // Page 2 is longer than the 14 rows: it has scrolled, the last line at the bottom.
  EXPECT_EQ(last[23].rfind("made by DOS operating systems.", 0), 0u);
  EXPECT_EQ(last[11].find("A word about"), std::string::npos);
}

}  // namespace
