#pragma once
// The graph of rate against block size on the 640 x 480 x 16 screen, and
// the two picture screens built on the same switch into graphics.
#include <cstdint>
#include <string>

#include "measure/curve_sink.h"

namespace graph {

extern bool GraphActive;
extern std::string TestDateText;   // "Test Date: Friday  1/5/124"
extern std::string TestTimeText;   // "  09:07:03"

void EnterGraphics();
// Opens the whole graph for peak_kb_s and fades it in; ok is false when
// graphics fails to start. scale_max is the rate at the top of the axis.
// The graph screen as a curve sink: the operations below, in their order.
measure::CurveSink GraphCurveSink();

void OpenGraph(double peak_kb_s, int32_t& scale_max, bool& ok);
void BeginCurve(int colour);
// The plot calls never clip a point at the top: one above scale_max first
// gets the axis the rules choose for its rate, with the graph drawn so far
// drawn again on it. They give back the scale_max in force.
int32_t PlotPassPoint(int spb, double rate_kb_s, int32_t scale_max, int colour);
int32_t PlotCurvePoint(int spb, double rate_kb_s, int32_t scale_max);
void LabelCurveEnd(char drive_letter);
void DrawAverageMark(int row, double average_kb_s, int32_t scale_max);
void DrawLegendText(int row, char drive_letter, const std::string& comment);
void ShowFooter(const std::string& text);
void ShowMakerPanel();
void ShowFormulaScreens();
// Leaves graphics for the text mode it had before.
void LeaveGraphics();

}  // namespace graph
