// The graph of rate against block size: its frame, axes and legend, the
// curves drawn point by point, the message bar, and the switch into and out
// of graphics shared with the picture screens.
#include "graph/graph_screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "console/text_utils.h"
#include "graph/graph_frame.h"
#include "graph/graph_layout.h"
#include "graph/palette.h"
#include "graph/rate_axis.h"
#include "host/clock.h"
#include "pc/graphics.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"

namespace graph {

namespace {

namespace gfx = pc::gfx;
using namespace layout;

constexpr const char* kTitle =
    "Ratebox v2.0 - Data Transfer Rate Test        Copyright (c) 1994 Ratebox Team";
constexpr const char* kSpbCaption = "Block Size in Sectors ( 2 Sectors = 1 KByte )";
constexpr size_t kMaxCommentLength = 50;

void ResetLegendColumns(GraphState& state) { state.legend_text_x.fill(kLegendTextX); }

int LegendY(int row) { return kLegendFirstY - kLegendRowSpacing * (row - 1); }

ScreenExtent ExtentOf(const GraphState& state) { return ScreenExtent{state.max_x, state.max_y, state.max_colour}; }

void WholeScreen(const GraphState& state) { graph::WholeScreen(ExtentOf(state)); }

std::string Limit(std::string text, size_t length) {
  if (text.size() > length) text.resize(length);
  return text;
}

void DrawPlotArea(const GraphState& state, const RateAxis& axis) {
  gfx::SetWindow(kPlotLeft, kPlotTop, kPlotRight, kPlotBottom);
  gfx::Rectangle(0, 0, kPlotRight - kPlotLeft, kPlotHeight);

  gfx::SetWindow(kPlotLeft, kPlotTop, kPlotRight, kGridBottom);
  gfx::SetLineSettings(gfx::LineSettings{gfx::LineStyle::Dashed, 0xFFFF, 1});
  for (int i = 1; i <= kGridLines; ++i) gfx::Line(kGridSpacing * i, 0, kGridSpacing * i, kGridLength);

  WholeScreen(state);
  gfx::MoveTo(kSpbLabelX, kSpbLabelY);
  for (int i = 0; i < kSpbLabelCount; ++i) {
    gfx::WriteText(std::to_string(10 * i));
    gfx::MoveRel(kSpbLabelSpacing, 0);
  }
  gfx::WriteTextAt(kSpbCaptionX, kSpbCaptionY, kSpbCaption);

  DrawRateCaption(axis);
  DrawDateLine(state.test_date_text + state.test_time_text);
}

// Everything of the graph but its curves and legend, on the axis.
void DrawFrame(const GraphState& state, const RateAxis& axis) {
  DrawTitleAndBorder(ExtentOf(state), kTitle);
  DrawPlotArea(state, axis);
  DrawRateAxis(ExtentOf(state), axis);
}

void DrawCurveBegin(int colour) {
  gfx::SetWindow(kPlotLeft, kPlotTop, kPlotRight, kPlotBottom);
  gfx::SetColour(colour);
  gfx::MoveTo(0, kPlotHeight);
}

void DrawPassPoint(int spb, double rate_kb_s, int32_t scale_max, int colour) {
  gfx::PutPixel(kPixelsPerSpb * spb, RateY(rate_kb_s, scale_max), colour);
}

void DrawCurvePoint(int spb, double rate_kb_s, int32_t scale_max) {
  gfx::LineTo(kPixelsPerSpb * spb, RateY(rate_kb_s, scale_max));
}

// The pen, colour, window and line settings stay as the curve left them.
void DrawInterval(int spb, double low_kb_s, double high_kb_s, int32_t scale_max, int colour) {
  const gfx::Window window = gfx::CurrentWindow();
  const int kept_colour = gfx::Colour(), pen_x = gfx::PenX(), pen_y = gfx::PenY();
  const gfx::LineSettings line = gfx::CurrentLineSettings();
  gfx::SetWindow(kPlotLeft, kPlotTop, kPlotRight, kPlotBottom);
  gfx::SetLineSettings(gfx::LineSettings{gfx::LineStyle::Solid, 0xFFFF, 1});
  gfx::SetColour(colour);
  const double top_kb_s = std::min(high_kb_s, static_cast<double>(scale_max));
  const double bottom_kb_s = std::min(low_kb_s, top_kb_s);
  gfx::Line(kPixelsPerSpb * spb, RateY(top_kb_s, scale_max), kPixelsPerSpb * spb, RateY(bottom_kb_s, scale_max));
  gfx::SetWindow(window.left, window.top, window.right, window.bottom);
  gfx::SetLineSettings(line);
  gfx::SetColour(kept_colour);
  gfx::MoveTo(pen_x, pen_y);
}

void DrawCurveEndLabel(char drive_letter) {
  gfx::MoveRel(5, 0);
  const int x = gfx::PenX(), y = gfx::PenY();
  gfx::SetJustify(gfx::HorizontalJustify::Left, gfx::VerticalJustify::Top);
  gfx::EmptyBar(x - 1, y, x + 17, y + 8);
  gfx::WriteText(std::string(1, drive_letter) + ":");
}

void DrawCurvesOver(GraphState& state, int left, int top, int right, int bottom, size_t steps_before, int32_t scale_max);
void DrawAgain(GraphState& state, const DrawnStep& step, int32_t scale_max, size_t index);

// steps_before: how many of the drawn steps came before this one, whose
// curves lie over its box.
void DrawAverage(GraphState& state, int row, double average_kb_s, int32_t scale_max, size_t steps_before) {
  gfx::SetWindow(kPlotLeft, kPlotTop, kPlotRight, kPlotBottom);
  gfx::MoveTo(0, RateY(average_kb_s, scale_max));
  const gfx::LineSettings kept = gfx::CurrentLineSettings();
  gfx::SetLineSettings(gfx::LineSettings{gfx::LineStyle::Solid, 0xFFFF, 3});
  gfx::LineRel(kMarkLength, 0);
  gfx::SetLineSettings(kept);

  WholeScreen(state);
  const std::string text = console::NumberText(RoundHalfAway(average_kb_s));
  const int y = LegendY(row);
  gfx::SetJustify(gfx::HorizontalJustify::Left, gfx::VerticalJustify::Centre);
  const int width = gfx::TextWidth(text);
  gfx::EmptyBar(kLegendValueX - 1, y - 7, kLegendValueX + 5 + width, y + 5);
  DrawCurvesOver(state, kLegendValueX - 1, y - 7, kLegendValueX + 5 + width, y + 5, steps_before, scale_max);
  gfx::WriteLabelAt(kLegendValueX, y, text);

  // The letter and comment keep their column unless a value of this graph
  // would reach into it.
  const int widest = std::max(width, gfx::TextWidth(console::NumberText(scale_max)));
  const bool fits = kLegendValueX + 5 + widest < kLegendTextX - 1;   // the two cleared boxes apart
  if (row >= 0 && row < kLegendRowsKept)
    state.legend_text_x[static_cast<size_t>(row)] = fits ? kLegendTextX : kLegendValueX + widest + kLegendGap;
}

void DrawLegend(GraphState& state, int row, char drive_letter, const std::string& comment, size_t steps_before, int32_t scale_max) {
  std::string shown = Limit(comment, kMaxCommentLength);
  std::replace(shown.begin(), shown.end(), '_', ' ');
  std::string text = std::string(1, drive_letter) + ": " + shown;
  const int x = (row >= 0 && row < kLegendRowsKept) ? state.legend_text_x[static_cast<size_t>(row)] : kLegendTextX;
  if (x > kLegendTextX) {
    // Moved right, the text is cut where it would leave the plot area.
    const int room = (kPlotRight - 2 - x) / 8;
    if (room >= 0 && static_cast<int>(text.size()) > room) text.resize(static_cast<size_t>(room));
  }
  WholeScreen(state);
  const int y = LegendY(row);
  gfx::SetJustify(gfx::HorizontalJustify::Left, gfx::VerticalJustify::Centre);
  gfx::EmptyBar(x - 1, y - 7, x + 1 + gfx::TextWidth(text), y + 5);
  DrawCurvesOver(state, x - 1, y - 7, x + 1 + gfx::TextWidth(text), y + 5, steps_before, scale_max);
  gfx::WriteLabelAt(x, y, text);
}

// The legend's box is cleared, but no point of a curve may hide there: the
// curves and pass points of the first steps_before drawn steps are drawn
// again into it, in their order, before its text goes over them as a label
// (its letters outlined, kept over the curves drawn after it). Nothing
// outside the box changes (the curves are drawn whole, then the frame
// around the box is put back), and the drawing settings end as the legend
// left them (justified left / centre). Lines and pixels leave the frame's
// texts as they are.
void DrawCurvesOver(GraphState& state, int left, int top, int right, int bottom, size_t steps_before, int32_t scale_max) {
  const gfx::Window window = gfx::CurrentWindow();
  const int colour = gfx::Colour(), pen_x = gfx::PenX(), pen_y = gfx::PenY();
  const gfx::LineSettings line = gfx::CurrentLineSettings();
  const std::vector<uint8_t> before(pc::machine.frame.begin(), pc::machine.frame.end());
  for (size_t i = 0; i < steps_before && i < state.drawn.size(); ++i) {
    const DrawnStep& step = state.drawn[i];
    if (step.kind == Drawn::CurveBegin || step.kind == Drawn::PassPoint || step.kind == Drawn::CurvePoint ||
        step.kind == Drawn::IntervalLine)
      DrawAgain(state, step, scale_max, i);
  }

  uint8_t* frame = pc::FrameToDraw();
  for (int y = 0; y < pc::kGraphicsHeight; ++y)
    for (int x = 0; x < pc::kGraphicsWidth; ++x) {
      if (x >= left && x <= right && y >= top && y <= bottom) continue;
      const size_t at = static_cast<size_t>(y) * pc::kGraphicsWidth + static_cast<size_t>(x);
      frame[at] = before[at];
    }

  gfx::SetWindow(window.left, window.top, window.right, window.bottom);
  gfx::MoveTo(pen_x, pen_y);
  gfx::SetColour(colour);
  gfx::SetLineSettings(line);
  gfx::SetJustify(gfx::HorizontalJustify::Left, gfx::VerticalJustify::Centre);
}

// The drawn step at index, again, on the axis of scale_max.
void DrawAgain(GraphState& state, const DrawnStep& step, int32_t scale_max, size_t index) {
  switch (step.kind) {
    case Drawn::CurveBegin: DrawCurveBegin(step.colour); return;
    case Drawn::PassPoint: DrawPassPoint(step.spb_or_row, step.rate_kb_s, scale_max, step.colour); return;
    case Drawn::CurvePoint: DrawCurvePoint(step.spb_or_row, step.rate_kb_s, scale_max); return;
    case Drawn::IntervalLine:
      DrawInterval(step.spb_or_row, step.rate_kb_s, step.high_kb_s, scale_max, step.colour);
      return;
    case Drawn::CurveEndLabel: DrawCurveEndLabel(step.drive_letter); return;
    case Drawn::AverageMark: DrawAverage(state, step.spb_or_row, step.rate_kb_s, scale_max, index); return;
    case Drawn::LegendText: DrawLegend(state, step.spb_or_row, step.drive_letter, step.comment, index, scale_max); return;
  }
}

// The screen drawn anew on axis, as if the graph had opened on it (the date
// line keeps its texts) and been handed the calls kept in drawn.
void DrawAllAgain(GraphState& state, const RateAxis axis) {
  gfx::ClearScreen();
  ResetLegendColumns(state);
  DrawFrame(state, axis);
  for (size_t i = 0; i < state.drawn.size(); ++i) DrawAgain(state, state.drawn[i], axis.scale_max, i);
  state.axis = axis;
}

// A rate above the axis's top gets the axis the rules choose for it as a
// peak: the screen is drawn anew on that axis, as if the graph had opened on
// it (the date line keeps its texts) and been handed the same calls so far.
// The drawing state ends as those calls left it, the pen on the new scale.
// Rates beyond what the axis can scale stay clipped.
void RaiseAxisFor(GraphState& state, double rate_kb_s) {
  if (!(rate_kb_s > state.axis.scale_max)) return;
  const RateAxis axis = ChooseRateAxis(rate_kb_s);
  if (axis.scale_max <= state.axis.scale_max) return;
  DrawAllAgain(state, axis);
}

}  // namespace

bool EnterGraphics(const Palettes& palettes) {
  int result = gfx::RegisterDriver();
  if (result != gfx::kOk) {
    pc::con::WriteLn("EGA/VGA : " + gfx::ResultMessage(result));
    return false;
  }
  result = gfx::Start();
  if (result != gfx::kOk) {
    pc::con::WriteLn("Graphics init error: " + gfx::ResultMessage(result));
    return false;
  }
  FadePalette(palettes.black, 5);
  gfx::ClearScreen();
  return true;
}

bool OpenGraph(GraphState& state, const Palettes& palettes, double peak_kb_s, const host::clock::DateTime& opened) {
  if (!EnterGraphics(palettes)) return false;
  state.max_colour = gfx::MaxColour();
  state.max_x = gfx::MaxX();
  state.max_y = gfx::MaxY();
  ResetLegendColumns(state);
  state.drawn.clear();
  state.replaced_curve_at = kNoCurve;

  const RateAxis axis = ChooseRateAxis(peak_kb_s);
  MakeDateTexts(opened, state.test_date_text, state.test_time_text);
  DrawFrame(state, axis);
  state.axis = axis;

  FadePalette(palettes.startup, 10);
  pc::con::CosmeticDelay(250);
  return true;
}

void BeginCurve(GraphState& state, int colour) {
  state.replaced_curve_at = kNoCurve;
  state.drawn.push_back({Drawn::CurveBegin, 0, 0, colour, 0, {}, 0});
  DrawCurveBegin(colour);
}

void PlotPassPoint(GraphState& state, int spb, double rate_kb_s, int colour) {
  RaiseAxisFor(state, rate_kb_s);
  state.drawn.push_back({Drawn::PassPoint, spb, rate_kb_s, colour, 0, {}, 0});
  DrawPassPoint(spb, rate_kb_s, state.axis.scale_max, colour);
}

void PlotCurvePoint(GraphState& state, int spb, double rate_kb_s) {
  RaiseAxisFor(state, rate_kb_s);
  state.drawn.push_back({Drawn::CurvePoint, spb, rate_kb_s, 0, 0, {}, 0});
  DrawCurvePoint(spb, rate_kb_s, state.axis.scale_max);
}

void DrawIntervalLine(GraphState& state, int spb, double low_kb_s, double high_kb_s, int colour) {
  state.drawn.push_back({Drawn::IntervalLine, spb, low_kb_s, colour, 0, {}, high_kb_s});
  DrawInterval(spb, low_kb_s, high_kb_s, state.axis.scale_max, colour);
}

void LabelCurveEnd(GraphState& state, char drive_letter) {
  state.drawn.push_back({Drawn::CurveEndLabel, 0, 0, 0, drive_letter, {}, 0});
  DrawCurveEndLabel(drive_letter);
}

void DrawAverageMark(GraphState& state, int row, double average_kb_s) {
  state.drawn.push_back({Drawn::AverageMark, row, average_kb_s, 0, 0, {}, 0});
  DrawAverage(state, row, average_kb_s, state.axis.scale_max, state.drawn.size() - 1);
}

void DrawLegendText(GraphState& state, int row, char drive_letter, const std::string& comment) {
  state.drawn.push_back({Drawn::LegendText, row, 0, 0, drive_letter, comment});
  DrawLegend(state, row, drive_letter, comment, state.drawn.size() - 1, state.axis.scale_max);
}

void ReplaceCurve(GraphState& state, int colour, const std::vector<double>& rates_kb_s) {
  if (state.replaced_curve_at < state.drawn.size()) {
    // The curve drawn last: its beginning, its points and the interval
    // lines drawn with it, which the new curve's passes replace.
    const auto first = state.drawn.begin() + static_cast<std::ptrdiff_t>(state.replaced_curve_at);
    auto last = first + 1;
    while (last != state.drawn.end() && last->kind == Drawn::CurvePoint) ++last;
    while (last != state.drawn.end() && last->kind == Drawn::IntervalLine) ++last;
    state.drawn.erase(first, last);
  }
  state.replaced_curve_at = state.drawn.size();
  state.drawn.push_back({Drawn::CurveBegin, 0, 0, colour, 0, {}, 0});
  double highest_kb_s = 0;
  for (size_t k = 0; k < rates_kb_s.size(); ++k) {
    state.drawn.push_back({Drawn::CurvePoint, static_cast<int>(k + 1), rates_kb_s[k], 0, 0, {}, 0});
    highest_kb_s = std::max(highest_kb_s, rates_kb_s[k]);
  }
  const RateAxis raised = ChooseRateAxis(highest_kb_s);
  DrawAllAgain(state, highest_kb_s > state.axis.scale_max && raised.scale_max > state.axis.scale_max ? raised : state.axis);
}

void ShowFooter(const std::string& text) {
  const int max_x = gfx::MaxX(), max_y = gfx::MaxY();
  gfx::SetWindow(0, 0, max_x, max_y);
  gfx::SetColour(gfx::MaxColour());
  gfx::SetTextDirection(gfx::TextDirection::Horizontal);
  gfx::SetJustify(gfx::HorizontalJustify::Centre, gfx::VerticalJustify::Top);
  gfx::SetLineSettings(gfx::LineSettings{});
  gfx::EmptyBar(0, kFooterTop, max_x, max_y);
  gfx::Rectangle(0, kFooterTop, max_x, max_y);
  gfx::WriteTextAt(max_x / 2, kFooterTextY, text);
  gfx::SetWindow(1, kBorderTop, max_x - 1, kFooterTop);
}

void LeaveGraphics() { gfx::Leave(); }

}  // namespace graph
