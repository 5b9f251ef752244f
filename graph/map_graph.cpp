#include "graph/map_graph.h"

#include <vector>

#include "graph/map_legend_texts.h"
#include "graph/map_progress.h"
#include "graph/map_screen.h"
#include "graph/rate_axis.h"
#include "host/disk.h"
#include "pc/virtual_pc.h"

namespace graph {

namespace {

// The bytes of runs of unreadable 512-byte sectors, neighbours as one run.
std::vector<measure::ByteRange> UnreadableRuns(const std::vector<uint64_t>& sectors) {
  std::vector<measure::ByteRange> runs;
  for (const uint64_t sector : sectors) {
    const uint64_t first = sector * host::disk::kSectorBytes, last = first + host::disk::kSectorBytes - 1;
    if (!runs.empty() && runs.back().last_byte + 1 == first)
      runs.back().last_byte = last;
    else
      runs.push_back({first, last});
  }
  return runs;
}

// A rate above the axis's top gets the axis the rules choose for it, as a
// curve's point does; true when the axis rose.
bool RaiseAxisFor(RateAxis& axis, double rate_kb_s) {
  const RateAxis raised = ChooseRateAxis(rate_kb_s);
  if (!(rate_kb_s > axis.scale_max) || raised.scale_max <= axis.scale_max) return false;
  axis = raised;
  return true;
}

}  // namespace

MappedDrive* MapGraph::Current() { return state_.drives.empty() ? nullptr : &state_.drives.back(); }

bool MapGraph::MapBegun(const measure::MapPlan& plan, const host::clock::DateTime& begun) {
  MappedDrive drive;
  drive.plan = plan;
  drive.colour = MapCurveColour(static_cast<int>(state_.drives.size()));
  state_.drives.push_back(drive);
  const bool opened = shown_;
  if (!shown_) shown_ = OpenMapScreen(state_, palettes_, begun);
  if (!shown_) {
    state_.drives.clear();
    return false;
  }
  if (opened) DrawMapAgain(state_);   // the caption may name the first drive now
  // The time left is the reads' own: the graph's opening is none of it.
  begun_ms_ = now_ms_();
  return true;
}

void MapGraph::ZoneRead(int index, const measure::MapZone& zone) {
  MappedDrive* drive = Current();
  if (drive == nullptr || !shown_) return;
  drive->zones.push_back(zone);
  pc::SetProgress(MapProgressText(drive->plan.letter, index + 1, drive->plan.zones, zone.kb_s,
                                    MapTimeLeftMs(now_ms_() - begun_ms_, index + 1,
                                                  drive->plan.zones)));
  if (RaiseAxisFor(state_.axis, zone.kb_s)) {
    DrawMapAgain(state_);   // on the raised axis
    return;
  }
  DrawZone(state_, *drive, drive->zones.size() - 1);
}

void MapGraph::SectorsUnreadable(uint64_t first_sector, uint64_t count) {
  MappedDrive* drive = Current();
  if (drive == nullptr || !shown_ || count == 0) return;
  const measure::ByteRange bytes{first_sector * host::disk::kSectorBytes,
                                 (first_sector + count) * host::disk::kSectorBytes - 1};
  drive->unreadable.push_back(bytes);
  DrawUnreadableMark(bytes, drive->plan.size_bytes);
}

// The record holds what the map found: its zones, slow regions and
// unreadable sectors are drawn from it, the legend with them.
void MapGraph::MapDone(const measure::MapResult& result) {
  MappedDrive* drive = Current();
  pc::SetProgress("");
  if (drive == nullptr || !shown_) return;
  drive->done = true;
  drive->zones = result.zones;
  drive->unreadable = UnreadableRuns(result.unreadable_sectors);
  drive->ended = result;
  drive->ended.zones.clear();
  for (const measure::MapZone& zone : drive->zones) RaiseAxisFor(state_.axis, zone.kb_s);
  DrawMapAgain(state_);
}

char MapGraph::FirstLetter() const { return state_.drives.empty() ? 'C' : state_.drives.front().plan.letter; }

std::string MapGraph::FirstComment() const {
  if (state_.drives.empty()) return "";
  const MappedDrive& first = state_.drives.front();
  measure::MapResult shown = first.ended;
  if (!first.done) shown.plan = first.plan;
  return MapLegendComment(shown);
}

}  // namespace graph
