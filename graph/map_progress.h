#pragma once
// The progress of a map as the terminal's or the window's title shows it:
// the drive, the zone just read of how many, its rate and the time left.
#include <cstdint>
#include <string>

namespace graph {

// "Ratebox C: map zone 12 of 1,000, 123,456 KB/s, 1:23 left".
std::string MapProgressText(char letter, int zone_number, int zones, double kb_s, int64_t left_ms);

// The zones still to read take as long each as the ones read so far did.
int64_t MapTimeLeftMs(int64_t elapsed_ms, int zones_read, int zones);

}  // namespace graph
