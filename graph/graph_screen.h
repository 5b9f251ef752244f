#pragma once
// The graph of rate against block size on the 640 x 480 x 16 screen, and
// the two picture screens built on the same switch into graphics.
#include <cstdint>
#include <string>
#include <vector>

#include "graph/graph_state.h"
#include "host/clock.h"

namespace graph {

void EnterGraphics();
// Opens the whole graph for peak_kb_s and fades it in; false when graphics
// fails to start. The axis (state.axis.scale_max) is chosen for the peak, the
// date line (state.test_date_text and test_time_text) made from opened.
bool OpenGraph(double peak_kb_s, const host::clock::DateTime& opened);
void BeginCurve(int colour);
// The plot calls never clip a point at the top: one above the axis first
// gets the axis the rules choose for its rate, with the graph drawn so far
// drawn again on it.
void PlotPassPoint(int spb, double rate_kb_s, int colour);
void PlotCurvePoint(int spb, double rate_kb_s);
void LabelCurveEnd(char drive_letter);
void DrawAverageMark(int row, double average_kb_s);
void DrawLegendText(int row, char drive_letter, const std::string& comment);
// A whole curve (rates_kb_s[spb - 1]) in place of the one the last call drew
// since the last BeginCurve; the screen is drawn anew without that one, on
// the axis the highest rate asks for.
void ReplaceCurve(int colour, const std::vector<double>& rates_kb_s);
void ShowFooter(const std::string& text);
void ShowMakerPanel();
void ShowFormulaScreens();
// Leaves graphics for the text mode it had before.
void LeaveGraphics();

}  // namespace graph
