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

constexpr int kMakerPanelX = 90;
constexpr int kMakerPanelY = 55;
constexpr int kFormulaSecondY = 149;

}  // namespace graph::layout
