#pragma once
// The display the virtual PC is shown on, as the PC sees it: what its key
// waits, delays, tones and retrace waits ask of the screen in front of it.
// A front-end attaches itself when it opens; until then the PC runs unseen,
// as it does headless.

namespace pc::display {

struct Link {
  // Shows what changed (with force, now, even on a slow link).
  void (*present)(bool force) = nullptr;
  // Takes the host's waiting input into the key queue, waiting at most
  // timeout_ms for some to arrive.
  void (*poll)(int timeout_ms) = nullptr;
  // Waits for the start of the next vertical retrace.
  void (*wait_retrace)() = nullptr;
  void (*tone)(int frequency_hz, int duration_ms) = nullptr;
  // Runs when the program is about to wait for a key with none typed ahead
  // (the snaps catch every screen a person would look at).
  void (*before_key_wait)() = nullptr;
  bool real_time = false;   // cosmetic waits (fades, pauses) take real time
  bool headless = true;     // nobody sees the screen
  // Runs just before the PC leaves text mode for graphics (the snaps catch
  // the text screen the graph is about to cover).
  void (*before_graphics)() = nullptr;
};

void Attach(const Link& link);
const Link& Attached();

// The same, through the entries that may be missing.
void Present(bool force);
void Poll(int timeout_ms);
void WaitRetrace();
void Tone(int frequency_hz, int duration_ms);
void BeforeKeyWait();
void BeforeGraphics();

}  // namespace pc::display
