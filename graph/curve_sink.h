#pragma once
// Where rate curves are drawn: the graph's operations in its calling order.
// The test run's graph (graph/run_graph) and the log analysis draw through
// it, each handed the sink by the program, so that a test can record what
// is drawn.
#include <string>
#include <vector>

#include "host/clock.h"

namespace graph {

class CurveSink {
 public:
  virtual ~CurveSink() = default;
  // The graph scaled for peak_kb_s, its date line showing opened; false
  // when the graph could not open.
  virtual bool OpenGraph(double peak_kb_s, const host::clock::DateTime& opened) = 0;
  virtual void BeginCurve(int colour) = 0;
  // The sink keeps its own axis: a point above its top raises it, and
  // everything drawn so far is drawn again on the new one.
  virtual void PlotPassPoint(int spb, double rate_kb_s, int colour) = 0;
  virtual void PlotCurvePoint(int spb, double rate_kb_s) = 0;
  virtual void LabelCurveEnd(char drive_letter) = 0;
  virtual void DrawAverageMark(int row, double average_kb_s) = 0;
  virtual void DrawLegendText(int row, char drive_letter, const std::string& comment) = 0;
  // A short vertical line at spb from low_kb_s up to high_kb_s, cut at the
  // axis's top: it never raises the axis, and a raised axis draws it again.
  virtual void DrawIntervalLine(int spb, double low_kb_s, double high_kb_s, int colour) = 0;
  // A whole curve (rates_kb_s[spb - 1] for SPB 1 to 127) in place of the one
  // the last call drew, the graph drawn again without that one and without
  // the interval lines drawn just after it; the first call of a curve only
  // draws.
  virtual void RedrawCurve(int colour, const std::vector<double>& rates_kb_s) = 0;
};

}  // namespace graph
