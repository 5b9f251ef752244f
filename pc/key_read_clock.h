#pragma once
// How long the program has worked on its own since it last read a key. Keys
// typed while it measured, calibrated, saved a picture, printed or read a
// log are not meant for the prompt that follows, and a flush discards them;
// keys typed during an echo, a beep, a fade or a prompt's drawing are, and
// stay, however many arrive at once. The waits that only show or sound
// something are marked (ShowingWait) and their time is not counted as work.
#include <cstdint>

namespace pc::key_read_clock {

// Type-ahead older than this much of the program's own work is stale.
constexpr int64_t kStaleKeysAfterWorkMs = 500;

// A key was read (or the program starts waiting for its first): the work is
// timed from now.
void NoteKeyRead();
int64_t WorkSinceKeyReadMs();

// A wait that only shows or sounds something, while it lives; nested ones
// count once, as the outermost.
class ShowingWait {
 public:
  ShowingWait();
  ~ShowingWait();
  ShowingWait(const ShowingWait&) = delete;
  ShowingWait& operator=(const ShowingWait&) = delete;
};

}  // namespace pc::key_read_clock
