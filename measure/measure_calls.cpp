#include "measure/measure_calls.h"

#include "graph/graph_screen.h"
#include "pc/text_console.h"
#include "testlog/log_writer.h"

namespace measure {

namespace {
// Constant-initialised, so the table is set before any other start-up code.
constexpr MeasureCalls kProgramCalls{
    graph::OpenGraph,      graph::BeginCurve,      graph::PlotPassPoint,
    graph::PlotCurvePoint, graph::LabelCurveEnd,   graph::DrawAverageMark,
    graph::DrawLegendText, testlog::WriteLogRecord, pc::con::Delay,
};
}  // namespace

MeasureCalls measure_calls = kProgramCalls;

MeasureCalls DefaultMeasureCalls() { return kProgramCalls; }

}  // namespace measure
