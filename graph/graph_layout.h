#pragma once
// Where the parts of the graph lie on the 640 x 480 screen, in absolute
// pixels unless a name says otherwise.
namespace graph::layout {

constexpr int kTitleY = 2;
constexpr int kBorderTop = 13;          // the outer border's window: (0,13)-(MaxX, MaxY-13)
constexpr int kBorderMargin = 13;

// The plot area; curves start at its bottom-left corner.
constexpr int kPlotLeft = 95;
constexpr int kPlotTop = 25;
constexpr int kPlotRight = 630;
constexpr int kPlotBottom = 410;
constexpr int kPlotHeight = kPlotBottom - kPlotTop;   // 385
constexpr int kPixelsPerSpb = 4;

// The block-size grid reaches 3 pixels below the plot area as ticks.
constexpr int kGridBottom = 413;
constexpr int kGridSpacing = 20;
constexpr int kGridLines = 26;
constexpr int kGridLength = 388;
constexpr int kSpbLabelX = 92;
constexpr int kSpbLabelY = 418;
constexpr int kSpbLabelSpacing = 40;
constexpr int kSpbLabelCount = 14;
constexpr int kSpbCaptionX = 375;
constexpr int kSpbCaptionY = 435;

// The upward rate caption, and the column it moves to when the rate labels
// are too wide to leave it room.
constexpr int kRateCaptionX = 20;
constexpr int kRateCaptionY = 75;
constexpr int kRateCaptionNarrowX = 5;
constexpr int kRateCaptionRight = 24;   // its last column, at the usual place

constexpr int kRateLabelX = 90;
constexpr int kRateGridRight = 620;

constexpr int kDateX = 15;
constexpr int kDateY = 460;

// Legend rows: row r at y = 395 - 13 (r - 1).
constexpr int kLegendFirstY = 395;
constexpr int kLegendRowSpacing = 13;
constexpr int kLegendValueX = 135;
constexpr int kLegendTextX = 190;
constexpr int kLegendGap = 8;                 // between a moved value and its text
constexpr int kMarkLength = 10;

constexpr int kFooterTop = 466;
constexpr int kFooterTextY = 469;

// The map: 0 to 100% of the drive across 500 pixels of the plot area, so
// that a curve's end label still fits right of its last zone; a dashed
// line every 5%, a label every 10% with the byte position under it.
constexpr int kMapWidth = 500;
constexpr int kMapGridSpacing = 25;
constexpr int kMapGridLines = 20;
constexpr int kMapLabelSpacing = 50;
constexpr int kMapLabels = 11;
constexpr int kMapPercentY = 418;
constexpr int kMapBytesY = 429;
constexpr int kMapCaptionX = kPlotLeft + kMapWidth / 2;
constexpr int kMapCaptionY = 441;
// Unreadable sectors stand as marks across the axis, down into the ticks.
constexpr int kMapMarkTop = 402;
constexpr int kMapMarkBottom = 415;
// Slow regions as a bar just above the axis, in the plot area's window.
constexpr int kMapSlowBarY = kPlotHeight - 3;
// The legend's rows drawn from the top of the plot area down, when the map
// crosses the usual rows at its bottom more.
constexpr int kMapLegendTopY = 38;
constexpr int kLegendRight = kPlotRight - 2;   // the last column a legend may use

constexpr int kMakerPanelX = 90;
constexpr int kMakerPanelY = 55;
constexpr int kFormulaSecondY = 149;

}  // namespace graph::layout
