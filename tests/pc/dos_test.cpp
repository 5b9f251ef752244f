// The machine's DOS answers: the platform's own until a test sets others,
// memory held to 32 bits where DOS held it, and back to the system's when
// an answer is taken away.
#include "pc/dos.h"

#include <gtest/gtest.h>

#include "pc/virtual_pc.h"

namespace pc::dos {
namespace {

class DosAnswersTest : public ::testing::Test {
 protected:
  void TearDown() override { machine.dos = DosAnswers{}; }
};

TEST_F(DosAnswersTest, TheVersionIsSevenTenUntilAnotherIsSet) {
  EXPECT_EQ(DosVersion().major, 7);
  EXPECT_EQ(DosVersion().minor, 10);
  const host::dos::Version old{3, 30};
  SetDosVersion(&old);
  EXPECT_EQ(DosVersion().major, 3);
  EXPECT_EQ(DosVersion().minor, 30);
  SetDosVersion(nullptr);
  EXPECT_EQ(DosVersion().major, 7);
}

TEST_F(DosAnswersTest, FreeMemoryIsHeldTo32BitsOnlyWhereDosHeldIt) {
  const struct {
    uint64_t system_free;
    uint32_t held;
  } cases[] = {
      {65023, 65023},
      {0xFFFFFFFFULL, 0xFFFFFFFFu},
      {6'000'000'000ULL, 0xFFFFFFFFu},  // more than 4 GiB: DOS's answer stops at its top
  };
  for (const auto& c : cases) {
    SetSystemFreeBytes(&c.system_free);
    EXPECT_EQ(MaxAvail(), c.held) << c.system_free;
    EXPECT_EQ(MemAvail(), c.held) << c.system_free;
    EXPECT_EQ(FreeBytes(), c.system_free) << "the viewer's status shows it as it is";
  }
  const uint32_t little = 2047;
  SetFreeMemory(&little);
  EXPECT_EQ(MaxAvail(), little);
  EXPECT_EQ(FreeBytes(), little) << "the memory a test gives stands for all of it";
  SetFreeMemory(nullptr);
  SetSystemFreeBytes(nullptr);
  EXPECT_GT(FreeBytes(), 0u) << "the system's own answer";
  EXPECT_NE(FreeBytes(), little);
}

}  // namespace
}  // namespace pc::dos
