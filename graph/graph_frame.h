#pragma once
// What every graph of the program draws alike, whatever it plots across:
// the title line and the outer border, the rate axis with its labels and
// its upward caption, the date line, and where a rate lies in the plot
// area. The rate-against-block-size graph and the drive's map draw their
// frames from these.
#include <cstdint>
#include <string>
#include <string_view>

#include "graph/rate_axis.h"
#include "host/clock.h"

namespace graph {

// The screen as the graphics layer gives it when a graph opens.
struct ScreenExtent {
  int max_x = 639, max_y = 479, max_colour = 15;
};
ScreenExtent OpenedExtent();

void WholeScreen(const ScreenExtent& extent);

// Rounds to the nearest whole number, halves away from zero, held to a range
// that any pixel arithmetic survives.
int64_t RoundHalfAway(double value);

// A rate's row in the plot area's window (0 its top edge, 385 its bottom).
int RateY(double rate_kb_s, int32_t scale_max);

// "Test Date: Friday  1/5/124" and "  09:07:03".
void MakeDateTexts(const host::clock::DateTime& now, std::string& date_text, std::string& time_text);

// The title in yellow, centred on the top line, and the outer border in
// white; the text stays justified centre / top.
void DrawTitleAndBorder(const ScreenExtent& extent, std::string_view title);
// The upward rate caption, moved to the screen's edge when the axis's widest
// label would reach into its usual column.
void DrawRateCaption(const RateAxis& axis);
// The date line at the bottom left, justified left / bottom.
void DrawDateLine(const std::string& text);
// The rate labels right of the caption and their dotted lines across the
// plot area.
void DrawRateAxis(const ScreenExtent& extent, const RateAxis& axis);

}  // namespace graph
