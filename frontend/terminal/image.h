#pragma once
// Graphics mode as a picture in a terminal that can show one. Which image
// protocol a terminal has is learnt from its own answers, never from its
// name: a primary device attributes answer that lists feature 4 means
// sixels; the kitty graphics query answered with OK means kitty graphics.
// Every terminal answers the device attributes, and answers come in order,
// so each round of questions ends with that query: once its answer is in, no
// earlier answer is still on its way. The kitty query is asked only of a
// terminal that says it is at least a VT220 (class 62 or above): those
// ignore a command string they do not know, where a multiplexer answering as
// a VT100 (class 1) may take it for a window title.
#include <cstdint>
#include <string>
#include <string_view>

#include "frontend/pacing.h"
#include "frontend/screen_change.h"
#include "frontend/terminal/screen.h"
#include "pc/virtual_pc.h"

namespace frontend::terminal {

enum class Protocol : uint8_t { None, Sixel, Kitty };

constexpr std::string_view kKittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view kCellSizeQuery = "\x1b[16t";    // answer CSI 6 ; height ; width t
constexpr std::string_view kWindowSizeQuery = "\x1b[14t";  // answer CSI 4 ; height ; width t
constexpr std::string_view kDeviceAttributesQuery = "\x1b[c";
constexpr int kDetectTimeoutMs = 500;  // for each round of questions

// What a real terminal can be: a size answered beyond these is taken as no
// answer (cells and the window in pixels).
constexpr int kMaxCellPx = 512;
constexpr int kMaxWindowPx = 16384;
// The largest picture sent: an 8K screen's, whatever the terminal says.
constexpr int kMaxPictureWidthPx = 7680;
constexpr int kMaxPictureHeightPx = 4320;

// What the terminal said. Bytes that belong to no answer (keys typed
// meanwhile) are kept for the keyboard.
struct Answers {
  bool kitty_ok = false;
  bool sixel = false;
  int device_attributes_seen = 0;  // answers of that query so far
  int terminal_class = 0;          // the first number of the last one
  int cell_width_px = 0, cell_height_px = 0;
  int window_width_px = 0, window_height_px = 0;
  std::string stray;
};

// Reads the answers out of what the terminal sent; an answer cut off at the
// end is left for the next call (its bytes are returned in pending).
void ParseAnswers(std::string_view bytes, Answers& answers, std::string& pending);
Protocol ChooseProtocol(const Answers& answers);

struct Support {
  Protocol protocol = Protocol::None;
  int cell_width_px = 0;   // 0: unknown
  int cell_height_px = 0;
};

// Asks the terminal on out_fd and reads its answers from in_fd (already in
// raw mode), waiting at most timeout_ms. Keys that came in meanwhile are
// appended to stray_input.
Support Detect(int in_fd, int out_fd, int timeout_ms, std::string& stray_input);

// The pixel size of a cell from the kernel's window size, or zeros (also
// for one larger than a real terminal's).
void CellSizeFromKernel(int fd, int& cell_width_px, int& cell_height_px);

// Where the picture goes: the largest size of the frame's shape that fits
// the terminal's columns x rows (the last row left free so that nothing
// scrolls) and the largest picture, in pixels and in the cells it covers.
// Enlarged by whole multiples when there is room for them; reduced only
// when the terminal is smaller than the frame.
struct Fit {
  int width_px = 0, height_px = 0;
  int columns = 0, rows = 0;
  int factor = 0;  // the whole enlargement; 0 when reduced
};
Fit FitFrame(int columns, int rows, int cell_width_px, int cell_height_px);

// Sends a picture only when the frame or its colours changed, and at most
// every kMinIntervalMs unless forced, so a slow link is not flooded while
// the graph grows.
constexpr int kMinIntervalMs = 250;
struct Pacer {
  ShownGenerations sent;   // the frame and colours last sent
  int columns = 0, rows = 0;
  Pacing pacing{kMinIntervalMs};
};
bool ImageDue(const Pacer& pacer, const pc::VirtualPc& machine, int columns, int rows, int64_t now_ms, bool force);
void MarkSent(Pacer& pacer, const pc::VirtualPc& machine, int columns, int rows, int64_t now_ms);

// What the terminal front-end keeps for its pictures.
struct ImageState {
  Support support;
  Pacer pacer;
  bool shown = false;  // a picture is on the terminal
  // The cells the picture leaves are cleared in the screen's border colour
  // (the colour register 0 of the DAC, as the VGA's overscan has it), in
  // the terminal's colour depth; the colour they were last cleared in.
  ColourDepth depth = ColourDepth::Ansi16;
  pc::Rgb8 border{};
};

// The terminal front-end's graphics hook: appends to out what the terminal
// must be sent for the machine's graphics frame now. The screen is cleared
// in the border colour first when the picture is new, the terminal's size
// or the border colour changed or the pacer was reset (the front-end forgot
// what its screen shows), so no cell beside or below the picture keeps the
// terminal's own background. Returns
// true when a changed picture is held back by the pacer, so the front-end
// presents again later.
bool AppendGraphics(ImageState& state, const pc::VirtualPc& machine, int columns, int rows, int64_t now_ms, bool force,
                    std::string& out);
// Appends what takes the picture away before text is drawn again; nothing
// when no picture is shown.
void AppendLeaveGraphics(ImageState& state, std::string& out);

// The bytes that show the machine's graphics frame at the top left of a
// terminal of columns x rows: cursor home, then the picture. Nothing where
// the terminal has no image protocol.
std::string FrameImage(const Support& support, const pc::VirtualPc& machine, int columns, int rows);
// The bytes that take the picture away before text is drawn again (kitty's
// pictures lie above the text; sixels go with the cells they cover).
std::string ImageRemoval(const Support& support);

}  // namespace frontend::terminal
