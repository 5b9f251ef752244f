#pragma once
// The graphics screen as an SVG document, drawn from what the graphics
// layer recorded rather than from its pixels: lines and curves as vector
// paths, every text as SVG text in a monospace font, each pixel-sized mark
// as a small square, in the 16 colours as the screen shows them. So the
// graph prints sharp at any size and its texts can be searched and copied.
//
// Coordinates are the screen's pixels (640 x 480, the origin top left).
// A pixel (x, y) is the square from x to x + 1; a thin line runs through
// the middle of its pixels with square ends, so that it covers exactly the
// pixels the screen drew.
#include <array>
#include <string>
#include <vector>

#include "pc/drawing_record.h"
#include "pc/virtual_pc.h"

namespace exporter {

// colours: the displayed colour of each colour number.
std::string SvgPicture(const std::vector<pc::drawing::Primitive>& drawn, const std::array<pc::Rgb8, 16>& colours);

// The graphics screen as it is now: the record and the displayed colours.
std::string SvgOfScreen();

}  // namespace exporter
