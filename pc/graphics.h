#pragma once
// The 640 x 480 x 16 graphics layer over the virtual PC's frame buffer: a
// drawing window (its top-left corner the origin of every drawing call, its
// rectangle clipping what is drawn), a pen, a colour, line styles, the 8 x 8
// font horizontal or upward with justification, and stored pictures.
// Everything here writes machine.frame; nothing here shows it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/graphics_state.h"

namespace pc::gfx {

// The message for a result code ("Graphics hardware not detected").
std::string ResultMessage(int result);

// Registers the built-in display driver; kOk or an error code.
int RegisterDriver();
// Switches the display into 640 x 480 x 16: cleared frame, the mode's own
// colours, every setting back to its default (whole screen as window,
// colour 15, solid thin lines, horizontal text justified left / top, pen at
// 0,0). kOk or an error code.
int Start();
// Back to 80 x 25 colour text with the display's own shapes and colours.
void Leave();
bool Active();

// For tests: the next RegisterDriver or Start answers this code (kOk: none).
void InjectRegisterFailure(int result);
void InjectStartFailure(int result);

int MaxX();        // 639
int MaxY();        // 479
int MaxColour();   // 15

// A window whose corners are out of order or off the screen is ignored.
void SetWindow(int left, int top, int right, int bottom);
Window CurrentWindow();
// Fills the whole screen with colour 0; the window stays, pen to 0,0.
void ClearScreen();

void SetColour(int colour);
int Colour();

void SetLineSettings(const LineSettings& settings);
LineSettings CurrentLineSettings();

void MoveTo(int x, int y);
void MoveRel(int dx, int dy);
int PenX();
int PenY();

// Lines run from the first point to the second, both drawn; the pattern
// starts over with every line.
void Line(int x1, int y1, int x2, int y2);
void LineTo(int x, int y);   // from the pen; the pen ends on the point
void LineRel(int dx, int dy);
void Rectangle(int left, int top, int right, int bottom);
// Fills the rectangle with the background colour (the empty fill).
void EmptyBar(int left, int top, int right, int bottom);

void PutPixel(int x, int y, int colour);     // clipped to the window
int GetPixel(int x, int y);                  // offset by the origin, not clipped; 0 off the screen

void SetTextDirection(TextDirection direction);
void SetJustify(HorizontalJustify horizontal, VerticalJustify vertical);

// Text in the current colour. At the pen, the pen moves right by the text's
// width when the text is horizontal and justified left.
void WriteText(std::string_view text);
void WriteTextAt(int x, int y, std::string_view text);
// A label: the text justified as WriteTextAt does, each of its letters'
// pixels with a one-pixel outline in colour 0 around it (the eight pixels
// next to it), so that it reads over whatever lies under it. Lines and
// pixels drawn over it later leave its letters and outline standing, until
// something is filled or pictured over part of it; the pen stays.
void WriteLabelAt(int x, int y, std::string_view text);
// 8 pixels a character along the text, 8 across it, in either direction.
int TextWidth(std::string_view text);
int TextHeight(std::string_view text);

// A text a stored picture holds: the box its letters cover, in the
// picture's pixels (both corners inside), and its colour.
struct PictureText {
  int left = 0, top = 0, right = 0, bottom = 0;
  uint8_t colour = 15;
  std::string text;
  bool shadow = false;  // the shadow of another text
};

// A stored picture: one colour number per pixel, rows from the top, and the
// texts drawn into it, so that it can be shown with character cells too.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels{};
  std::vector<PictureText> texts{};
};
// Copies the picture's pixels unchanged, its top-left corner at x, y of the
// window, clipped to the window; the display list keeps it with its texts
// where they lie on the screen.
void PutPicture(int x, int y, const Picture& picture);

}  // namespace pc::gfx
