#include "app/map_sequence.h"

#include <string>
#include <vector>

#include "app/map_pictures.h"
#include "app/program_stops.h"
#include "export/map_json.h"
#include "graph/map_graph.h"
#include "export/map_summary.h"
#include "export/results_json_writer.h"
#include "host/clock.h"
#include "host/disk.h"
#include "host/shutdown.h"
#include "host/utc_offset.h"
#include "measure/drive_map.h"
#include "measure/map_events.h"
#include "pc/graphics.h"
#include "pc/machine_clock.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"
#include "settings/settings_changes.h"

namespace app {

namespace con = pc::con;

namespace {

measure::MapChoices ChoicesOf(const PlatformOptions& options) {
  return {options.map.value_or(measure::MapKind::Sample), options.map_zones, options.map_block_bytes};
}

// A drive of the list that cannot be opened stops the run, as its test would.
host::disk::DriveEntry& OpenedDriveOrStop(char letter) {
  host::disk::DriveEntry* entry = host::disk::FindDrive(letter);
  if (entry != nullptr && entry->drive) return *entry;
  const std::string why = entry != nullptr ? host::disk::OpenProblemLine(*entry)
                                           : std::string("Drive ") + letter + ": is not in the drive table";
  con::WriteLn(why);
  host::SetStopReason(why);
  host::RuntimeError(host::kProgramFatalCode);
}

// The map's outputs: its results line, when asked for, and its summary
// line; answers the summary line as the text screen shows it once the
// map's graph is closed.
std::string GiveOut(const measure::MapResult& result, Program& program) {
  const PlatformOptions& options = program.configuration.platform;
  if (!options.json_file.empty()) {
    const std::string failure = exporter::AppendResultsLine(options.json_file, exporter::MapJsonLine(result));
    if (!failure.empty()) StopOnResultsFileFailure(failure);
  }
  program.outcome.summary_lines += exporter::MapSummaryLine(result, program.settings.log_on);
  std::string shown = exporter::MapSummaryLine(result, false);
  shown.pop_back();
  return shown;
}

}  // namespace

void MapRun(Program& program, const measure::RunClock& clock) {
  settings::TestSettings& settings = program.settings;
  measure::MeasureContext context(clock);
  con::WriteLn("Drives to map = " + settings.drive_list + "   (" + std::to_string(settings.drive_list.size()) + ")");
  const host::clock::DateTime begun = pc::clock::Now();
  graph::MapGraph events(program.palettes);
  std::vector<std::string> summaries;
  bool stopped = false;
  for (size_t j = 0; j < settings.drive_list.size(); ++j) {
    host::disk::DriveEntry& entry = OpenedDriveOrStop(settings.drives[j].letter);
    const measure::MapPlan plan = measure::PlanMap(entry, ChoicesOf(program.configuration.platform));
    measure::MapResult result = measure::MapDrive(plan, *entry.drive, context, events, begun);
    result.started_utc_offset_minutes = host::clock::UtcOffsetMinutes(begun);
    pc::SetProgress("");
    summaries.push_back(GiveOut(result, program));
    if (result.why_incomplete == measure::kMapStoppedByEsc) {
      // As after a test stopped by Esc: the graph closes without its keys.
      stopped = true;
      con::SetTextMode();
      for (const std::string& line : summaries) con::WriteLn(line);
      con::WriteLn(kMapStoppedLine);
      if (settings.unattended) StopUnattendedTest(kMapStoppedLine);
      settings::SetMenuNotice(settings, host::disk::WrappedNotice(kMapStoppedLine));
      break;
    }
    // A map the drive ended early is a drive given up: the exit code says so.
    if (!result.complete) {
      host::SetStopReason(std::string("drive ") + plan.letter + ": the map ended early: " + result.why_incomplete);
      program.outcome.exit_code = 1;
    }
  }
  if (!stopped) {
    // The finished map's pictures and keys, as after a curve; then its
    // summary lines on the text screen.
    FinishMapGraph(program, events);
    if (!pc::gfx::Active()) con::SetTextMode();
    for (const std::string& line : summaries) con::WriteLn(line);
  }
  // Long enough to be read before the menu's screen covers it.
  if (!settings.unattended) con::CosmeticDelay(2000);
  settings::StopLogging(settings);
}

}  // namespace app
