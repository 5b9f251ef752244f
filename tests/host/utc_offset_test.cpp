// The offset from UTC of a local date and time, under time zones given as
// POSIX rules (no zone files needed), summer time included.
#include "host/utc_offset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <time.h>

namespace {

// Sets TZ for one test and puts the old one back.
class ZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TZ");
    had_zone_ = old != nullptr;
    if (had_zone_) old_zone_ = old;
  }
  void TearDown() override {
    if (had_zone_) setenv("TZ", old_zone_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  static void UseZone(const char* rule) {
    setenv("TZ", rule, 1);
    tzset();
  }

 private:
  bool had_zone_ = false;
  std::string old_zone_;
};

TEST_F(ZoneTest, OffsetsEastAndWestWithSummerTime) {
  struct Case {
    const char* zone;
    host::clock::DateTime local;
    int minutes;
  };
  const Case cases[] = {
      {"UTC0", {2026, 12, 21, 1, 4, 5, 6, 0}, 0},
      {"CET-1CEST,M3.5.0,M10.5.0/3", {2026, 1, 15, 4, 12, 0, 0, 0}, 60},
      {"CET-1CEST,M3.5.0,M10.5.0/3", {2026, 7, 15, 3, 12, 0, 0, 0}, 120},
      {"<-0430>4:30", {2024, 7, 1, 1, 23, 59, 59, 0}, -270},
      {"<+0545>-5:45", {2000, 1, 1, 6, 0, 0, 0, 0}, 345},
  };
  for (const Case& c : cases) {
    UseZone(c.zone);
    EXPECT_EQ(host::clock::UtcOffsetMinutes(c.local), c.minutes) << c.zone << " month " << c.local.month;
  }
}

}  // namespace
