// The progress line in the terminal's title and on a headless standard
// error: shown when it changes, at most four times a second, and the old
// title or a clean line left at the end.
#include "frontend/progress_title.h"

#include <gtest/gtest.h>

namespace frontend {
namespace {

TEST(ProgressTitle, TheOldTitleIsSavedOnceAndRestoredAtTheEnd) {
  ProgressShown shown;
  std::string out;
  AppendTerminalTitle(shown, "Ratebox C: block size 1 of 127, 2:00 left", out);
  EXPECT_EQ(out, "\x1b[22;0t\x1b]2;Ratebox C: block size 1 of 127, 2:00 left\a");
  out.clear();
  AppendTerminalTitle(shown, "Ratebox C: block size 2 of 127, 1:59 left", out);
  EXPECT_EQ(out, "\x1b]2;Ratebox C: block size 2 of 127, 1:59 left\a");
  out.clear();
  AppendTerminalTitle(shown, "line\x1b]0;\abreak", out);  // control characters cannot end the title
  EXPECT_EQ(out, "\x1b]2;line ]0; break\a");
  out.clear();
  AppendTerminalTitle(shown, "", out);
  EXPECT_EQ(out, "\x1b[23;0t");
  out.clear();
  AppendTitleRestore(shown, out);
  EXPECT_EQ(out, "");  // restored once only
}

TEST(ProgressTitle, ChangesAreTakenAtMostEveryQuarterSecondButTheEndAtOnce) {
  pc::ProgressLine line;
  ProgressShown shown;
  EXPECT_FALSE(TakeProgressChange(shown, line, 0));  // nothing yet
  line = {"a", 1};
  EXPECT_TRUE(TakeProgressChange(shown, line, 1000));
  shown.showing = true;
  EXPECT_FALSE(TakeProgressChange(shown, line, 5000));  // unchanged
  line = {"b", 2};
  EXPECT_FALSE(TakeProgressChange(shown, line, 1000 + kProgressIntervalMs - 1));
  EXPECT_TRUE(TakeProgressChange(shown, line, 1000 + kProgressIntervalMs));
  line = {"", 3};
  EXPECT_TRUE(TakeProgressChange(shown, line, 1000 + kProgressIntervalMs + 1));  // the end is not held back
}

TEST(ProgressTitle, TheHeadlessLineIsRewrittenInPlaceAndClearedAtTheEnd) {
  ProgressShown shown;
  EXPECT_EQ(ProgressStatusLine(shown, ""), "");  // nothing shown, nothing to clear
  EXPECT_EQ(ProgressStatusLine(shown, "Ratebox C: block size 5 of 127, 0:40 left"),
            "\rRatebox C: block size 5 of 127, 0:40 left\x1b[K");
  EXPECT_EQ(ProgressStatusLine(shown, ""), "\r\x1b[K");
  EXPECT_EQ(ProgressStatusLine(shown, ""), "");
}

}  // namespace
}  // namespace frontend
