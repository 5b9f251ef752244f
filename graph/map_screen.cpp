// The map's screen: its frame (the graph's title, border, rate axis and
// date line over a position axis), the zones as steps, the slow regions,
// the unreadable marks and the legend, each drawn from the map's record.
#include "graph/map_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/text_utils.h"
#include "graph/graph_layout.h"
#include "graph/graph_screen.h"
#include "graph/map_axis.h"
#include "graph/map_legend_texts.h"
#include "measure/rate_statistics.h"
#include "pc/graphics.h"
#include "pc/text_console.h"

namespace graph {

namespace {

namespace gfx = pc::gfx;
using namespace layout;

constexpr const char* kMapTitle =
    "Ratebox v2.0 - Data Transfer Rate Map         Copyright (c) 1994 Ratebox Team";
constexpr int kMapColours[] = {10, 11, 14, 9, 15};
constexpr int kLaterMapColour = 7;
constexpr int kLegendTextGap = 16;   // between the slow regions' text and the unreadable sectors'

void PlotWindow() { gfx::SetWindow(kPlotLeft, kPlotTop, kPlotRight, kPlotBottom); }

void ThickLine(int x1, int y1, int x2, int y2) {
  const gfx::LineSettings kept = gfx::CurrentLineSettings();
  gfx::SetLineSettings(gfx::LineSettings{gfx::LineStyle::Solid, 0xFFFF, 3});
  gfx::Line(x1, y1, x2, y2);
  gfx::SetLineSettings(kept);
}

// The bytes each tenth of the axis stands for are the first drive's; a
// later drive of another size has only its per cent.
std::string PositionCaption(const MapGraphState& state) {
  const PositionUnit unit = PositionUnitFor(state.drives.front().plan.size_bytes);
  const std::string in_unit = std::string("in ") + unit.name + " (" + unit.power + " Bytes)";
  for (const MappedDrive& drive : state.drives)
    if (drive.plan.size_bytes != state.drives.front().plan.size_bytes)
      return std::string("Position on each Drive: % of its Size, and on ") + state.drives.front().plan.letter +
             ": " + in_unit;
  return "Position on the Drive: % of its Size, and " + in_unit;
}

void DrawPositionAxis(const MapGraphState& state) {
  gfx::SetWindow(kPlotLeft, kPlotTop, kPlotRight, kGridBottom);
  gfx::SetLineSettings(gfx::LineSettings{gfx::LineStyle::Dashed, 0xFFFF, 1});
  for (int i = 1; i <= kMapGridLines; ++i) gfx::Line(kMapGridSpacing * i, 0, kMapGridSpacing * i, kGridLength);
  gfx::SetLineSettings(gfx::LineSettings{});

  WholeScreen(state.extent);
  gfx::SetJustify(gfx::HorizontalJustify::Centre, gfx::VerticalJustify::Top);
  const std::vector<std::string> bytes =
      state.drives.empty() ? std::vector<std::string>{} : PositionLabels(state.drives.front().plan.size_bytes);
  for (int i = 0; i < kMapLabels; ++i) {
    const int x = kPlotLeft + kMapLabelSpacing * i;
    gfx::WriteTextAt(x, kMapPercentY, std::to_string(10 * i) + "%");
    if (static_cast<size_t>(i) < bytes.size()) gfx::WriteTextAt(x, kMapBytesY, bytes[static_cast<size_t>(i)]);
  }
  if (!state.drives.empty()) gfx::WriteTextAt(kMapCaptionX, kMapCaptionY, PositionCaption(state));
}

void DrawMapFrame(const MapGraphState& state) {
  DrawTitleAndBorder(state.extent, kMapTitle);
  PlotWindow();
  gfx::Rectangle(0, 0, kPlotRight - kPlotLeft, kPlotHeight);
  DrawPositionAxis(state);
  DrawRateCaption(state.axis);
  DrawDateLine(state.test_date_text + state.test_time_text);
  DrawRateAxis(state.extent, state.axis);
}

int ZoneY(const MapGraphState& state, const measure::MapZone& zone) { return RateY(zone.kb_s, state.axis.scale_max); }

// The zone's rate across its bytes, joined to the zone before it when that
// one ends where it begins.
void DrawStep(const MapGraphState& state, const MappedDrive& drive, size_t index, int colour) {
  const measure::MapZone& zone = drive.zones[index];
  const uint64_t size = drive.plan.size_bytes;
  const int x0 = PositionX(zone.bytes.first_byte, size), x1 = PositionX(zone.bytes.last_byte + 1, size);
  const int y = ZoneY(state, zone);
  PlotWindow();
  gfx::SetColour(colour);
  if (index > 0 && drive.zones[index - 1].bytes.last_byte + 1 == zone.bytes.first_byte)
    gfx::Line(x0, ZoneY(state, drive.zones[index - 1]), x0, y);
  gfx::Line(x0, y, std::max(x0, x1), y);
}

bool Inside(const measure::ByteRange& inner, const measure::ByteRange& outer) {
  return inner.first_byte >= outer.first_byte && inner.last_byte <= outer.last_byte;
}

// Each slow region's zones again in the slow colour, and its bar above the
// axis, at least the bar's width wide however narrow the region.
void DrawSlowRegions(const MapGraphState& state, const MappedDrive& drive) {
  const uint64_t size = drive.plan.size_bytes;
  for (const measure::ByteRange& region : drive.ended.slow_regions) {
    for (size_t i = 0; i < drive.zones.size(); ++i)
      if (Inside(drive.zones[i].bytes, region)) DrawStep(state, drive, i, kSlowColour);
    PlotWindow();
    gfx::SetColour(kSlowColour);
    ThickLine(PositionX(region.first_byte, size), kMapSlowBarY, PositionX(region.last_byte + 1, size), kMapSlowBarY);
  }
}

// The drive's letter right of its last zone, as a curve's at its end.
void DrawEndLabel(const MapGraphState& state, const MappedDrive& drive) {
  if (drive.zones.empty()) return;
  const measure::MapZone& last = drive.zones.back();
  PlotWindow();
  gfx::SetColour(drive.colour);
  gfx::SetJustify(gfx::HorizontalJustify::Left, gfx::VerticalJustify::Top);
  gfx::WriteLabelAt(PositionX(last.bytes.last_byte + 1, drive.plan.size_bytes) + 5, ZoneY(state, last),
                    std::string(1, drive.plan.letter) + ":");
}

int LegendRowY(bool at_top, int row) {
  return at_top ? kMapLegendTopY + kLegendRowSpacing * (row - 1) : kLegendFirstY - kLegendRowSpacing * (row - 1);
}

// How many pixels of the map (its curves, bars and marks; not the frame's
// white nor the background) lie where rows of the legend would stand.
int MapPixelsUnder(const MapGraphState& state, bool at_top, int rows) {
  WholeScreen(state.extent);
  int pixels = 0;
  for (int row = 1; row <= rows; ++row) {
    const int y = LegendRowY(at_top, row);
    for (int py = y - 5; py <= y + 4; ++py)
      for (int px = kLegendValueX - 1; px <= kLegendRight; ++px) {
        const int colour = gfx::GetPixel(px, py);
        if (colour != 0 && colour != state.extent.max_colour) ++pixels;
      }
  }
  return pixels;
}

// The text cut where it would leave the plot area, written from x.
void LegendLabel(int x, int y, std::string text) {
  const int room = (kLegendRight - x) / 8;
  if (room >= 0 && static_cast<int>(text.size()) > room) text.resize(static_cast<size_t>(room));
  gfx::WriteLabelAt(x, y, text);
}

std::vector<double> ZoneRates(const MappedDrive& drive) {
  std::vector<double> rates;
  for (const measure::MapZone& zone : drive.zones) rates.push_back(zone.kb_s);
  return rates;
}

// Two rows: the zones' median (marked on the rate axis too) with the drive
// and its comment, in its colour; under it what was slow and what
// unreadable, in their colours. first_row: the first of its two rows,
// counted from the edge the legend stands at.
void DrawDriveLegend(const MapGraphState& state, const MappedDrive& drive, int first_row) {
  const int drive_row = state.legend_at_top ? first_row : first_row + 1;
  const int found_row = state.legend_at_top ? first_row + 1 : first_row;
  const double median_kb_s = measure::MedianMs(ZoneRates(drive));
  gfx::SetColour(drive.colour);
  if (!drive.zones.empty()) {
    PlotWindow();
    const int y = RateY(median_kb_s, state.axis.scale_max);
    ThickLine(0, y, kMarkLength, y);
  }
  WholeScreen(state.extent);
  gfx::SetJustify(gfx::HorizontalJustify::Left, gfx::VerticalJustify::Centre);
  const int y = LegendRowY(state.legend_at_top, drive_row);
  const std::string value = console::NumberText(RoundHalfAway(median_kb_s));
  gfx::WriteLabelAt(kLegendValueX, y, value);
  const int text_x = std::max(kLegendTextX, kLegendValueX + gfx::TextWidth(value) + kLegendGap);
  LegendLabel(text_x, y, std::string(1, drive.plan.letter) + ": " + MapLegendComment(drive.ended));

  const int found_y = LegendRowY(state.legend_at_top, found_row);
  const std::string slow = SlowRegionsText(drive.ended);
  gfx::SetColour(kSlowColour);
  LegendLabel(kLegendValueX, found_y, slow);
  gfx::SetColour(kUnreadableColour);
  LegendLabel(kLegendValueX + gfx::TextWidth(slow) + kLegendTextGap, found_y, UnreadableSectorsText(drive.ended));
}

// The legend's rows stand at the bottom of the plot area as the curves'
// do, or from its top down when the map crosses the bottom rows more.
void DrawLegends(MapGraphState& state) {
  int rows = 0;
  for (const MappedDrive& drive : state.drives) rows += drive.done ? 2 : 0;
  if (rows == 0) return;
  state.legend_at_top = MapPixelsUnder(state, true, rows) < MapPixelsUnder(state, false, rows);
  int row = 1;
  for (const MappedDrive& drive : state.drives) {
    if (!drive.done) continue;
    DrawDriveLegend(state, drive, row);
    row += 2;
  }
}

}  // namespace

int MapCurveColour(int index) {
  return index >= 0 && index < static_cast<int>(std::size(kMapColours)) ? kMapColours[index] : kLaterMapColour;
}

bool OpenMapScreen(MapGraphState& state, const Palettes& palettes, const host::clock::DateTime& begun) {
  if (!EnterGraphics(palettes)) return false;
  state.extent = OpenedExtent();
  MakeDateTexts(begun, state.test_date_text, state.test_time_text);
  state.axis = ChooseRateAxis(0);
  DrawMapFrame(state);
  FadePalette(palettes.startup, 10);
  pc::con::CosmeticDelay(250);
  return true;
}

void DrawZone(const MapGraphState& state, const MappedDrive& drive, size_t index) {
  if (index < drive.zones.size()) DrawStep(state, drive, index, drive.colour);
}

void DrawUnreadableMark(const measure::ByteRange& bytes, uint64_t size_bytes) {
  const int x0 = PositionX(bytes.first_byte, size_bytes), x1 = PositionX(bytes.last_byte + 1, size_bytes);
  gfx::SetWindow(kPlotLeft, kPlotTop, kPlotRight, kMapMarkBottom);
  gfx::SetColour(kUnreadableColour);
  for (int x = x0; x <= std::max(x0, x1 - 1); ++x)
    ThickLine(x, kMapMarkTop - kPlotTop, x, kMapMarkBottom - kPlotTop);
}

void DrawMapAgain(MapGraphState& state) {
  gfx::ClearScreen();
  DrawMapFrame(state);
  for (const MappedDrive& drive : state.drives) {
    for (size_t i = 0; i < drive.zones.size(); ++i) DrawZone(state, drive, i);
    if (!drive.done) continue;
    DrawSlowRegions(state, drive);
    DrawEndLabel(state, drive);
  }
  // The marks over every curve, so that none hides one.
  for (const MappedDrive& drive : state.drives)
    for (const measure::ByteRange& bytes : drive.unreadable) DrawUnreadableMark(bytes, drive.plan.size_bytes);
  DrawLegends(state);
}

}  // namespace graph
