/*
 * Draws the comparison as a chart with one column per band, in which each compared record has a
 * vertical line for its interval and a small box at its ratio. ScaleOf comes before any plotting,
 * because every height goes through Scale::Y. Colour and justification are drawing state that
 * lasts until set again, so each group of calls sets what it needs first. The legend repeats the
 * colours of the marks.
 */
#include "compare/ratio_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "pc/graphics.h"
#include "testlog/log_analysis.h"

namespace compare {

namespace gfx = pc::gfx;

namespace {

// The plot is 552 pixels wide, which divides evenly into four band columns of 138.
constexpr int kPlotLeft = 72, kPlotRight = 624, kPlotTop = 40, kPlotBottom = 300;
constexpr int kLegendTop = 336, kLegendRows = 9, kLegendColumnWidth = 208, kLegendChars = 25;
constexpr int kAxisColour = 7, kToleranceColour = 8, kTextColour = 15;

struct Scale {
  double low = 0, high = 0;
  // Screen rows grow downwards, so the height is taken off the bottom edge: on a scale of 0.9 to
  // 1.1 a ratio of 1.0 lands at 300 - 130 = 170.
  int Y(double ratio) const { return kPlotBottom - int(std::lround((ratio - low) / (high - low) * (kPlotBottom - kPlotTop))); }
};

// The range shown: every interval and the tolerance's lines, with a margin,
// in whole percent.
Scale ScaleOf(const Comparison& comparison) {
  const double tolerance = comparison.tolerance_percent / 100;
  double low = 1 - tolerance, high = 1 + tolerance;
  for (const RecordVerdict& verdict : comparison.against_first)
    for (const BandRatio& band : verdict.bands) {
      // The ratio is included beside the interval because it comes from the recorded times, and
      // nothing forces it to lie between the resampled ends.
      low = std::min({low, band.low, band.ratio});
      high = std::max({high, band.high, band.ratio});
    }
  // A range of 0.90 to 1.15 has a margin of 0.025 and widens outwards to 0.87 and 1.18.
  const double margin = (high - low) * 0.1;
  return {std::floor((low - margin) * 100) / 100, std::ceil((high + margin) * 100) / 100};
}

// A long source keeps its end, where the file's name and the record's place
// stand.
std::string Shortened(const std::string& text, size_t characters) {
  // The two dots count towards the limit: at 25 characters the last 23 of the text remain.
  return text.size() <= characters ? text : ".." + text.substr(text.size() - (characters - 2));
}

std::string Percent(double ratio) {
  char text[16];
  std::snprintf(text, sizeof text, "%+.0f%%", (ratio - 1) * 100);
  return text;
}

void HorizontalLine(const Scale& scale, double ratio, int colour) {
  gfx::SetColour(colour);
  const int y = scale.Y(ratio);
  gfx::Line(kPlotLeft, y, kPlotRight, y);
}

// Labels on the left at a round step of percent, some five to ten of them.
void PercentLabels(const Scale& scale) {
  const double span_percent = (scale.high - scale.low) * 100;
  // Takes the smallest step that fits the span at most ten times: 31 percent is too wide for 1 and
  // 2, and gives 6.2 steps of 5.
  double step = 1;
  for (const double round_step : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 500.0})
    if (span_percent / round_step <= 10) {
      step = round_step;
      break;
    }
  gfx::SetColour(kTextColour);
  gfx::SetJustify(gfx::HorizontalJustify::Right, gfx::VerticalJustify::Centre);
  // Starts at the first multiple of the step inside the range, so labels fall on round figures:
  // from -13 with a step of 5 they run -10, -5, 0 and on.
  for (double percent = std::ceil((scale.low - 1) * 100 / step) * step; percent <= (scale.high - 1) * 100;
       percent += step) {
    const int y = scale.Y(1 + percent / 100);
    gfx::WriteTextAt(kPlotLeft - 8, y, Percent(1 + percent / 100));
    gfx::Line(kPlotLeft - 4, y, kPlotLeft, y);
  }
}

}  // namespace

void DrawRatioPicture(const std::vector<ComparedRecord>& records, const Comparison& comparison) {
  gfx::ClearScreen();
  const Scale scale = ScaleOf(comparison);
  const double tolerance = comparison.tolerance_percent / 100;
  gfx::SetColour(kTextColour);
  gfx::SetJustify(gfx::HorizontalJustify::Centre, gfx::VerticalJustify::Top);
  gfx::WriteTextAt(320, 8, "Band rate against " + Shortened(records.front().source, 50));
  gfx::WriteTextAt(320, 20, "95% intervals; tolerance " + Percent(1 + tolerance) + " and " + Percent(1 - tolerance));
  gfx::SetColour(kAxisColour);
  gfx::Rectangle(kPlotLeft, kPlotTop, kPlotRight, kPlotBottom);
  HorizontalLine(scale, 1 + tolerance, kToleranceColour);
  HorizontalLine(scale, 1 - tolerance, kToleranceColour);
  HorizontalLine(scale, 1.0, kAxisColour);
  PercentLabels(scale);
  const int band_width = (kPlotRight - kPlotLeft) / int(kBands.size());
  const int compared = int(comparison.against_first.size());
  for (size_t b = 0; b < kBands.size(); ++b) {
    const int left = kPlotLeft + int(b) * band_width;
    gfx::SetColour(kAxisColour);
    // The first column needs no divider, as the frame's left edge already bounds it.
    if (b > 0) gfx::Line(left, kPlotTop, left, kPlotBottom);
    gfx::SetColour(kTextColour);
    gfx::SetJustify(gfx::HorizontalJustify::Centre, gfx::VerticalJustify::Top);
    gfx::WriteTextAt(left + band_width / 2, kPlotBottom + 8,
                     "SPB " + std::to_string(kBands[b].first_spb) + "-" + std::to_string(kBands[b].last_spb));
    for (int r = 0; r < compared; ++r) {
      const BandRatio& band = comparison.against_first[size_t(r)].bands[b];
      // Dividing by one more than the count keeps marks off the column's edges: three records
      // stand 34, 69 and 103 pixels in.
      const int x = left + (r + 1) * band_width / (compared + 1);
      // r + 2 is the record's place counted from one, the first record being 1; the legend must
      // use the same number to match.
      gfx::SetColour(testlog::CurveColourOf(r + 2));
      gfx::Line(x, scale.Y(band.high), x, scale.Y(band.low));
      const int y = scale.Y(band.ratio);
      gfx::Rectangle(x - 2, y - 2, x + 2, y + 2);
    }
  }
  gfx::SetJustify(gfx::HorizontalJustify::Left, gfx::VerticalJustify::Top);
  for (int r = 0; r < compared; ++r) {
    const ComparedRecord& record = records[comparison.against_first[size_t(r)].record];
    gfx::SetColour(testlog::CurveColourOf(r + 2));
    // The legend fills downwards, then starts a new column after nine rows: r = 10 goes to column
    // 1, row 1, at x 216 and y 350.
    const int x = 8 + (r / kLegendRows) * kLegendColumnWidth, y = kLegendTop + (r % kLegendRows) * 14;
    gfx::WriteTextAt(x, y, Shortened(record.source, size_t(kLegendChars)));
  }
}

}  // namespace compare
