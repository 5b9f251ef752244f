#pragma once
// The graph screen as a curve sink: the test run and the log analysis draw
// through it, over the graph's record and the palettes it is handed.
#include <string>

#include "graph/curve_sink.h"
#include "graph/graph_state.h"
#include "graph/palette.h"

namespace graph {

class ScreenCurves final : public CurveSink {
 public:
  ScreenCurves(GraphState& state, const Palettes& palettes) : state_(state), palettes_(palettes) {}
  bool OpenGraph(double peak_kb_s, const host::clock::DateTime& opened) override;
  void BeginCurve(int colour) override;
  void PlotPassPoint(int spb, double rate_kb_s, int colour) override;
  void PlotCurvePoint(int spb, double rate_kb_s) override;
  void LabelCurveEnd(char drive_letter) override;
  void DrawAverageMark(int row, double average_kb_s) override;
  void DrawLegendText(int row, char drive_letter, const std::string& comment) override;
  void DrawIntervalLine(int spb, double low_kb_s, double high_kb_s, int colour) override;
  void RedrawCurve(int colour, const std::vector<double>& rates_kb_s) override;

 private:
  GraphState& state_;
  const Palettes& palettes_;
};

}  // namespace graph
