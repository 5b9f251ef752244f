#pragma once
// A front-end shows the virtual PC to a person and feeds it keys. Each is an
// object that carries its own state and is the PC's display (pc/display.h)
// while it lives, so the console and the program never know which one runs.
#include <memory>
#include <string>

#include "frontend/choice.h"
#include "frontend/snap.h"
#include "pc/display.h"

namespace frontend {

using Kind = frontend::DisplayKind;

// What every front-end shares: its snaps, closing once, and the note said
// again when the host display is given back.
class FrontEnd : public pc::Display {
 public:
  // Detaches itself from the PC if it is attached. Each front-end closes
  // itself in its own destructor.
  ~FrontEnd() override;
  // Takes over the host display; false with a reason when it cannot.
  virtual bool Open(std::string& why_not) = 0;
  void Snap() override { TakeSnap(snaps); }
  // Gives the host display back once, then says the closing note.
  void Close() final;
  bool Headless() const override { return false; }

  Snaps snaps;
  // Said on standard error once the host display is given back.
  std::string closing_note;

 protected:
  // Gives the host display back as it was.
  virtual void GiveBack() = 0;

 private:
  bool closed_ = false;
};

// Chooses (frontend/choice says how) and opens the front-end and attaches
// it to the PC; a window that cannot open falls back to the terminal with
// one line saying why. nullptr when none can be opened (the reason is in
// why_not). The caller owns it.
std::unique_ptr<FrontEnd> Start(Kind kind, std::string& why_not, Audience audience = Audience::Script);
// Whether the PC's display is seen by nobody.
bool IsHeadless();
// Closes the PC's display (once; later calls do nothing).
void Stop();

// The front-ends themselves, not yet open.
std::unique_ptr<FrontEnd> MakeHeadless();
std::unique_ptr<FrontEnd> MakeTerminal();
// The terminal front-end on fd (the controlling terminal) in place of
// standard input and output; it closes fd when it goes.
std::unique_ptr<FrontEnd> MakeTerminalOn(int fd);
// The window front-end; its Open answers false where it was built without
// a window system.
std::unique_ptr<FrontEnd> MakeWindow();

}  // namespace frontend
