#pragma once
// The display the virtual PC is shown on, as the PC sees it: what its key
// waits, delays, tones and retrace waits ask of the screen in front of it.
// Each front-end is one of these, an object that carries its own state; it
// is attached while it lives. With none attached the PC runs unseen, as it
// does headless.

namespace pc {

class Display {
 public:
  Display() = default;
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  virtual ~Display() = default;

  // Shows what changed (with force, now, even on a slow link).
  virtual void Present(bool force) = 0;
  // Takes the host's waiting input into the key queue, waiting at most
  // timeout_ms for some to arrive (0: only what is there).
  virtual void Poll(int timeout_ms) = 0;
  // Waits for the start of the next vertical retrace.
  virtual void WaitRetrace() = 0;
  virtual void Tone(int frequency_hz, int duration_ms) = 0;
  // Catches the screen as it is now where the display keeps a record of
  // what a person would have looked at (the snaps): before a key wait with
  // none typed ahead, before the PC leaves text mode for graphics, before a
  // fade to black and as the program ends.
  virtual void Snap() {}
  // Gives the host display back as it was; later calls do nothing.
  virtual void Close() = 0;
  // Cosmetic waits (fades, pauses) take real time.
  virtual bool RealTime() const = 0;
  // Nobody sees the screen.
  virtual bool Headless() const = 0;
};

namespace display {

// The display the PC asks from now on; nullptr: none, the PC runs unseen.
void Attach(Display* display);
Display& Attached();

// The same, asked of the attached display.
void Present(bool force);
void Poll(int timeout_ms);
void WaitRetrace();
void Tone(int frequency_hz, int duration_ms);
void Snap();

}  // namespace display
}  // namespace pc
