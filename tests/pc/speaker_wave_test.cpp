#include "pc/speaker_wave.h"

#include <gtest/gtest.h>

namespace pc::speaker {
namespace {

TEST(SpeakerWave, TheBeepIsA1760HzSquareWaveOf50Ms) {
  const auto wave = SquareWave(1760, 50, 44100, 6000);
  ASSERT_EQ(wave.size(), 2205u);
  EXPECT_EQ(wave.front(), 6000);
  int changes = 0;
  for (size_t i = 0; i < wave.size(); ++i) {
    ASSERT_TRUE(wave[i] == 6000 || wave[i] == -6000) << i;
    if (i > 0 && wave[i] != wave[i - 1]) ++changes;
  }
  // 88 periods in 50 ms: 176 half periods, so 175 changes inside the tone.
  EXPECT_EQ(changes, 175);
  // The first period: high for half of 44100 / 1760 = 25.06 samples.
  int high = 0;
  while (wave[high] > 0) ++high;
  EXPECT_EQ(high, 13);
}

TEST(SpeakerWave, NoToneForNothing) {
  EXPECT_TRUE(SquareWave(0, 50, 44100, 6000).empty());
  EXPECT_TRUE(SquareWave(1760, 0, 44100, 6000).empty());
  EXPECT_EQ(SquareWave(1000, 1, 8000, 1).size(), 8u);
}

}  // namespace
}  // namespace pc::speaker
