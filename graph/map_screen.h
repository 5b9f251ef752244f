#pragma once
// The map of the rate across whole drives on the graph's 640 x 480 screen:
// the graph's title, border, rate axis and date line, with the position on
// the drive across (0 to 100%, the bytes under it); each drive's zones as a
// step in its colour, its slow regions in a colour of their own, its
// unreadable sectors as marks across the axis, and its legend rows.
#include <cstdint>

#include "graph/map_state.h"
#include "graph/palette.h"
#include "host/clock.h"

namespace graph {

// Light red: the slow regions' curve and their bar above the axis.
constexpr int kSlowColour = 12;
// Light magenta: the marks of unreadable sectors.
constexpr int kUnreadableColour = 13;
// A drive's colour by its place on the map (0 for the first): light green,
// light cyan, yellow, light blue, white, then light grey for the rest;
// never the slow regions' or the marks' colour.
int MapCurveColour(int index);

// Switches into graphics and opens the empty map on the smallest rate axis,
// its date line showing begun; false when graphics fails to start.
bool OpenMapScreen(MapGraphState& state, const Palettes& palettes, const host::clock::DateTime& begun);
// The whole screen drawn anew from the state.
void DrawMapAgain(MapGraphState& state);
// The zone at index of the drive, as a step from the zone before it.
void DrawZone(const MapGraphState& state, const MappedDrive& drive, size_t index);
// The mark of a run of unreadable bytes of a drive of size_bytes.
void DrawUnreadableMark(const measure::ByteRange& bytes, uint64_t size_bytes);

}  // namespace graph
