/*
 * Draws the fixed parts of the rate graph (title, border, caption, date line and rate axis) and
 * turns rates into pixel rows. The drawing functions share the graphics library's current window,
 * colour, justification and pen, and what one sets stays set for the next. The caption and the
 * date line choose neither window nor colour, so they appear in whatever was set before them.
 */
#include "graph/graph_frame.h"

#include <algorithm>
#include <cmath>

#include "console/text_utils.h"
#include "graph/graph_layout.h"
#include "pc/graphics.h"

namespace graph {

namespace {

namespace gfx = pc::gfx;
using namespace layout;

constexpr const char* kRateCaption = "Data Transfer Rate (KBytes/second)";
constexpr const char* kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr size_t kMaxTextLength = 80;

std::string Limit(std::string text, size_t length) {
  if (text.size() > length) text.resize(length);
  return text;
}

// Keeps the last two digits: 7 gives "07" and 123 gives "23".
std::string TwoDigits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10 % 10)) + static_cast<char>('0' + value % 10);
}

}  // namespace

ScreenExtent OpenedExtent() { return ScreenExtent{gfx::MaxX(), gfx::MaxY(), gfx::MaxColour()}; }

void WholeScreen(const ScreenExtent& extent) { gfx::SetWindow(0, 0, extent.max_x, extent.max_y); }

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. NaN gives 0, and the clamp keeps
// infinities and huge values within what the cast can hold.
int64_t RoundHalfAway(double value) {
  if (std::isnan(value)) return 0;
  value = std::clamp(value, -1e15, 1e15);
  return static_cast<int64_t>(std::round(value));
}

// Rows count downwards from the plot's top: rate 0 gives kPlotHeight, and a rate equal to
// scale_max gives 0. Rates above the scale give negative rows, which are not cut here. A scale of
// 0 or less is taken as 1 to avoid dividing by it.
int RateY(double rate_kb_s, int32_t scale_max) {
  const double pixels_per_kb_s = static_cast<double>(kPlotHeight) / (scale_max > 0 ? scale_max : 1);
  const int64_t up = RoundHalfAway(rate_kb_s * pixels_per_kb_s);
  return kPlotHeight - static_cast<int>(std::clamp<int64_t>(up, -100000, 100000));
}

void MakeDateTexts(const host::clock::DateTime& now, std::string& date_text, std::string& time_text) {
  // Keeps the index inside the table of seven names.
  const int day = std::clamp(now.day_of_week, 0, 6);
  date_text = Limit("Test Date: " + std::string(kDayNames[day]) + "  " + std::to_string(now.month) + "/" +
                        std::to_string(now.day) + "/" + std::to_string(now.year - 1900),
                    kMaxTextLength);
  time_text =
      Limit("  " + TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second), kMaxTextLength);
}

void DrawTitleAndBorder(const ScreenExtent& extent, std::string_view title) {
  gfx::SetColour(14);
  gfx::SetTextDirection(gfx::TextDirection::Horizontal);
  gfx::SetJustify(gfx::HorizontalJustify::Centre, gfx::VerticalJustify::Top);
  WholeScreen(extent);
  gfx::WriteTextAt(extent.max_x / 2, kTitleY, title);
  gfx::SetWindow(0, kBorderTop, extent.max_x, extent.max_y - kBorderMargin);
  gfx::SetColour(extent.max_colour);
  gfx::SetLineSettings(gfx::LineSettings{});
  const gfx::Window w = gfx::CurrentWindow();
  // Coordinates are relative to the window just set, so the frame runs from 0 to the window's
  // width and height. That window is still current on return.
  gfx::Rectangle(0, 0, w.right - w.left, w.bottom - w.top);
}

// Labels of nine characters or more ("1,000,000") would reach into the
// caption's usual column; the caption then moves to the screen's edge.
void DrawRateCaption(const RateAxis& axis) {
  const int widest_label = gfx::TextWidth(console::NumberText(axis.scale_max));
  // Labels are right-aligned at kRateLabelX, so the widest one starts its own width to the left of
  // it.
  const bool narrow_caption = kRateLabelX - widest_label <= kRateCaptionRight;
  gfx::MoveTo(narrow_caption ? kRateCaptionNarrowX : kRateCaptionX, kRateCaptionY);
  gfx::SetTextDirection(gfx::TextDirection::Upward);
  gfx::WriteText(kRateCaption);
  gfx::SetTextDirection(gfx::TextDirection::Horizontal);
}

void DrawDateLine(const std::string& text) {
  gfx::SetJustify(gfx::HorizontalJustify::Left, gfx::VerticalJustify::Bottom);
  gfx::WriteTextAt(kDateX, kDateY, text);
}

// Works down from the top label, with the pen holding the place: each step draws a line half-way,
// moves down one step, then draws that step's line and label. With scale_max 1000 and 4 steps the
// labels are 1000, 750, 500 and 250; the bottom gets none.
void DrawRateAxis(const ScreenExtent& extent, const RateAxis& axis) {
  WholeScreen(extent);
  gfx::SetColour(extent.max_colour);
  const int n = axis.steps, h = axis.step_height_px;
  gfx::SetJustify(gfx::HorizontalJustify::Right, gfx::VerticalJustify::Centre);
  gfx::MoveTo(kRateLabelX, kPlotTop);
  gfx::WriteText(console::NumberText(axis.scale_max));
  // The pattern 0x8080 has two of its sixteen bits set, so one pixel in eight is drawn.
  gfx::SetLineSettings(gfx::LineSettings{gfx::LineStyle::UserPattern, 0x8080, 1});
  for (int k = n - 1; k >= 1; --k) {
    // The loop relies on lines and right-aligned text leaving the pen where it was.
    gfx::Line(kRateLabelX, gfx::PenY() + h / 2, kRateGridRight, gfx::PenY() + h / 2);
    gfx::MoveRel(0, h);
    gfx::Line(gfx::PenX(), gfx::PenY(), kRateGridRight, gfx::PenY());
    gfx::WriteText(console::NumberText(static_cast<int64_t>(axis.scale_max / n) * k));
  }
  // The last half-way line, below the lowest label.
  gfx::Line(kRateLabelX, gfx::PenY() + h / 2, kRateGridRight, gfx::PenY() + h / 2);
  gfx::SetLineSettings(gfx::LineSettings{});
}

}  // namespace graph
