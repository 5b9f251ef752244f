/*
 * Passes each curve-sink call on to the free function that draws on the graph screen, adding the
 * one GraphState reference they all share. Opening the graph also takes the palettes. The object
 * holds only these two references and no drawing state of its own, so both must outlive it.
 */
#include "graph/screen_curves.h"

#include "graph/graph_screen.h"

namespace graph {

bool ScreenCurves::OpenGraph(double peak_kb_s, const host::clock::DateTime& opened) {
  // Where the two names match, graph:: is required: unqualified, the member hides the free
  // function.
  return graph::OpenGraph(state_, palettes_, peak_kb_s, opened);
}

void ScreenCurves::BeginCurve(int colour) { graph::BeginCurve(state_, colour); }

void ScreenCurves::PlotPassPoint(int spb, double rate_kb_s, int colour) {
  graph::PlotPassPoint(state_, spb, rate_kb_s, colour);
}

void ScreenCurves::PlotCurvePoint(int spb, double rate_kb_s) { graph::PlotCurvePoint(state_, spb, rate_kb_s); }

void ScreenCurves::LabelCurveEnd(char drive_letter) { graph::LabelCurveEnd(state_, drive_letter); }

void ScreenCurves::DrawAverageMark(int row, double average_kb_s) {
  graph::DrawAverageMark(state_, row, average_kb_s);
}

void ScreenCurves::DrawLegendText(int row, char drive_letter, const std::string& comment) {
  graph::DrawLegendText(state_, row, drive_letter, comment);
}

void ScreenCurves::DrawIntervalLine(int spb, double low_kb_s, double high_kb_s, int colour) {
  graph::DrawIntervalLine(state_, spb, low_kb_s, high_kb_s, colour);
}

void ScreenCurves::RedrawCurve(int colour, const std::vector<double>& rates_kb_s) {
  graph::ReplaceCurve(state_, colour, rates_kb_s);
}

}  // namespace graph
