#pragma once
// The map's graph: what a map tells, drawn live on the graph's screen. Here
// the map chooses each drive's colour, redraws itself on a raised axis,
// marks the slow regions and the unreadable sectors and writes the legend,
// and puts the zone, its rate and the time left in the title.
#include <cstdint>
#include <string>

#include "graph/map_state.h"
#include "graph/palette.h"
#include "host/clock.h"
#include "measure/map_events.h"
#include "pc/machine_clock.h"

namespace graph {

class MapGraph final : public measure::MapEvents {
 public:
  // now_ms: the monotonic clock the time left is worked out on.
  using NowMs = int64_t (*)();
  explicit MapGraph(const Palettes& palettes, NowMs now_ms = pc::clock::MonotonicMs)
      : palettes_(palettes), now_ms_(now_ms) {}

  // The first drive opens the graph; every later one joins it with a
  // colour of its own.
  bool MapBegun(const measure::MapPlan& plan, const host::clock::DateTime& begun) override;
  void ZoneRead(int index, const measure::MapZone& zone) override;
  void SectorsUnreadable(uint64_t first_sector, uint64_t count) override;
  void MapDone(const measure::MapResult& result) override;

  // The graph is on the screen, for its pictures and keys.
  bool Shown() const { return shown_; }
  const MapGraphState& State() const { return state_; }
  // The first drive's letter and its legend's comment, for the PCX trailer.
  char FirstLetter() const;
  std::string FirstComment() const;

 private:
  MappedDrive* Current();

  const Palettes& palettes_;
  NowMs now_ms_;
  MapGraphState state_;
  bool shown_ = false;
  int64_t begun_ms_ = 0;   // the monotonic clock as the drive's map began
};

}  // namespace graph
