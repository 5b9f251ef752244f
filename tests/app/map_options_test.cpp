// The map's options as the command line gives them, and what a map is
// refused with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/platform_options.h"

namespace {

// A value may follow "=" or stand as the next word, and both forms are mixed here on purpose of
// coverage. With no arguments the map kind holds no value at all, which is how a run without a map
// is told apart.
TEST(MapOptions, TheKindTheZonesAndTheBlockAreTaken) {
  const app::OptionsParse parsed = app::ParseOptions({"--map=full", "--zones", "250", "--map-block=256K"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.map, measure::MapKind::Full);
  EXPECT_EQ(parsed.options.map_zones, 250);
  EXPECT_EQ(parsed.options.map_block_bytes, 256u * 1024);
  EXPECT_FALSE(app::ParseOptions({}).options.map.has_value());
}

// The unit may be in either case and multiplies by 1024, so "64k" is 64 * 1024 = 65536. A unit
// without digits, a fraction, a sign or an unknown letter is refused.
TEST(MapOptions, ASizeIsDigitsAndAUnitOf1024) {
  struct Case {
    const char* text;
    bool good;
    uint64_t bytes;
  };
  for (const Case& c : {Case{"4096", true, 4096}, Case{"64k", true, 65536}, Case{"1M", true, 1u << 20},
                        Case{"2G", true, 2ull << 30}, Case{"", false, 0}, Case{"M", false, 0}, Case{"1.5M", false, 0},
                        Case{"-4K", false, 0}, Case{"12X", false, 0}}) {
    uint64_t bytes = 0;
    EXPECT_EQ(app::ReadByteSize(c.text, bytes), c.good) << c.text;
    // The byte count is compared only for sizes that were read; what a refused text leaves in it
    // is not laid down here.
    if (c.good) {
      EXPECT_EQ(bytes, c.bytes) << c.text;
    }
  }
  // Each bad value comes with a valid --map=full, so the error can only be due to that value. 511
  // and 65M are well-formed sizes, refused for their range.
  for (const char* bad : {"--map-block=511", "--map-block=65M", "--map-block=fast", "--zones=0", "--zones=100001",
                          "--map=half"})
    EXPECT_NE(app::ParseOptions({"--map=full", bad}).error, "") << bad;
}

// The whole message is compared, so it must name the option that clashes with --map. A lone "+" is
// accepted in the last case, which shows that the "*" word is what gets refused.
TEST(MapOptions, PassesTheirStatisticTheirOrderAndEveryPassPlottedAreRefused) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;   // "" when taken
  };
  const std::vector<Case> cases = {
      {{"--map=sample", "--passes=3"}, "--map cannot be used with --passes: a map reads each place of the drive once"},
      {{"--statistic", "median", "--map=full"}, "--map cannot be used with --statistic: a map reads each place of the drive once"},
      {{"--map=full", "--order=sweep"}, "--map cannot be used with --order: a map reads each place of the drive once"},
      {{"--map=full", "--compare", "run.json"}, "--map cannot be used with --compare: a map reads each place of the drive once"},
      {{"--map=full", "/c", "*", "+"}, "--map cannot be used with * (every pass plotted): a map reads each place of the drive once"},
      // A value that looks like an option is no option.
      {{"--map=full", "--keys", "--passes=3"}, ""},
      // Without --map they are the test's.
      {{"--passes=3", "--statistic=median", "/c", "*"}, ""},
      // After "--" every word is the DOS line's; "/c:a*b" is a comment.
      {{"--map=full", "/c9:a*b", "+"}, ""},
  };
  // The first argument labels a failure, so every case needs at least one.
  for (const Case& c : cases) EXPECT_EQ(app::ParseOptions(c.arguments).error, c.error) << c.arguments[0];
}

}  // namespace
