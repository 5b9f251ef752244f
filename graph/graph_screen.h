#pragma once
// The graph of rate against block size on the 640 x 480 x 16 screen, and
// the two picture screens built on the same switch into graphics.
#include <cstdint>
#include <string>
#include <vector>

#include "graph/graph_state.h"
#include "graph/palette.h"
#include "host/clock.h"

namespace graph {

// Switches into graphics, faded to black; false (the reason written on the
// text screen) when graphics fails to start.
bool EnterGraphics(const Palettes& palettes);
// Opens the whole graph for peak_kb_s and fades it in; false when graphics
// fails to start. The axis (state.axis.scale_max) is chosen for the peak, the
// date line (state.test_date_text and test_time_text) made from opened.
bool OpenGraph(GraphState& state, const Palettes& palettes, double peak_kb_s, const host::clock::DateTime& opened);
void BeginCurve(GraphState& state, int colour);
// The plot calls never clip a point at the top: one above the axis first
// gets the axis the rules choose for its rate, with the graph drawn so far
// drawn again on it.
void PlotPassPoint(GraphState& state, int spb, double rate_kb_s, int colour);
void PlotCurvePoint(GraphState& state, int spb, double rate_kb_s);
void LabelCurveEnd(GraphState& state, char drive_letter);
void DrawAverageMark(GraphState& state, int row, double average_kb_s);
void DrawLegendText(GraphState& state, int row, char drive_letter, const std::string& comment);
// A short vertical line at spb from low_kb_s up to high_kb_s in colour, cut
// at the axis's top (it never raises the axis); the pen and the drawing
// settings stay as they were.
void DrawIntervalLine(GraphState& state, int spb, double low_kb_s, double high_kb_s, int colour);
// A whole curve (rates_kb_s[spb - 1]) in place of the one the last call drew
// since the last BeginCurve; the screen is drawn anew without that one, on
// the axis the highest rate asks for.
void ReplaceCurve(GraphState& state, int colour, const std::vector<double>& rates_kb_s);
// The message bar under the graph.
void ShowFooter(const std::string& text);
void ShowMakerPanel(const Palettes& palettes);
void ShowFormulaScreens(const Palettes& palettes);
// Leaves graphics for the text mode it had before.
void LeaveGraphics();

}  // namespace graph
