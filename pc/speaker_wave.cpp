#include "pc/speaker_wave.h"

#include <cstddef>

namespace pc::speaker {

std::vector<int16_t> SquareWave(int frequency_hz, int duration_ms, int sample_rate_hz, int16_t amplitude) {
  if (frequency_hz <= 0 || duration_ms <= 0 || sample_rate_hz <= 0) return {};
  const auto samples = static_cast<std::size_t>(static_cast<int64_t>(sample_rate_hz) * duration_ms / 1000);
  std::vector<int16_t> wave(samples);
  for (std::size_t i = 0; i < samples; ++i) {
    // Which half period sample i falls in: 2 f i / rate, counted in whole halves.
    const bool high = (static_cast<int64_t>(i) * frequency_hz * 2 / sample_rate_hz) % 2 == 0;
    wave[i] = high ? amplitude : static_cast<int16_t>(-amplitude);
  }
  return wave;
}

}  // namespace pc::speaker
