// Temporary: the graph screen proper replaces this file.
#include "graph/graph_screen.h"

namespace graph {

bool GraphActive = false;
std::string TestDateText;
std::string TestTimeText;

bool IsVga() { return true; }
void EnterGraphics() {}
// Reports success with a scale top of 500 whatever the peak, so a caller that checks ok goes on to
// plot calls that draw nothing. GraphActive is not set here or by EnterGraphics.
void OpenGraph(double, int32_t& scale_max, bool& ok) {
  scale_max = 500;
  ok = true;
}
void BeginCurve(int) {}
void PlotPassPoint(int, double, int32_t, int) {}
void PlotCurvePoint(int, double, int32_t) {}
void LabelCurveEnd(char) {}
void DrawAverageMark(int, double, int32_t) {}
void DrawLegendText(int, char, const std::string&) {}
void ShowFooter(const std::string&) {}
void ShowMakerPanel() {}
void ShowFormulaScreens() {}
void LeaveGraphics() {}

}  // namespace graph
