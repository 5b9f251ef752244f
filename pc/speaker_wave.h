#pragma once
// The PC speaker's sound: the timer chip drives it with a square wave, high
// for the first half of each period and low for the second.
#include <cstdint>
#include <vector>

namespace pc::speaker {

std::vector<int16_t> SquareWave(int frequency_hz, int duration_ms, int sample_rate_hz, int16_t amplitude);

}  // namespace pc::speaker
