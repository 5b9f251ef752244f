#pragma once
// The two preparations of every drive before it is measured: the
// calibration sector (the sector near the start of the volume whose read,
// followed at once by a read of sector 0, is quickest) and the peak rate,
// which scales the graph. A read error in either ends the calibration with
// its message told to the observer; the caller stops the run.
#include <cstdint>
#include <string>

#include "host/clock.h"
#include "measure/measure_context.h"
#include "measure/run_observer.h"
#include "settings/run_settings.h"

namespace measure {

// The timer's resolution: one count of its 1,193,181.667 Hz clock, in ms.
constexpr double kOneCountMs = 1000.0 / host::clock::kCountsPerSecond;

// The time of a timed read from its two timer readings. A read quicker than
// taking a reading would come out as 0 ms; it is taken as one count, so that
// every rate worked out from a time stays finite.
double TimedReadMs(const MeasureContext& context, uint32_t t0, uint32_t t1);

// What the calibration of one drive found.
struct DriveCalibration {
  int32_t calibration_sector = 0;
  int64_t size_sectors = 0;   // from the boot sector
  double peak_kb_s = 1.0;
  bool stopped = false;       // Esc stopped it; nothing was written
  int passes_made = 0;        // the calibration's passes, as many as asked unless it settled early
};

// How many of the asked passes a calibration makes: all of them, or (a run
// that measures until its figures are precise enough) only until the
// quickest sector has led for two whole passes in a row, at least one pass.
enum class CalibrationEnd : uint8_t { AllPasses, WhenSettled };
constexpr int kSettledPasses = 2;

// The passes a calibration that settles early makes in all if its leader
// holds from now on: pass is the one under way (1-based), passes_led the
// whole passes of the leader's lead before it, lead_changed whether a new
// leader came in this pass; never more than the passes asked.
int PassesIfSettled(int pass, int passes_led, bool lead_changed, int passes_asked);

// Probes the drive (size_sectors from its boot sector), tells the observer
// of its progress row and every read pair, and times passes x span read
// pairs (span sector, then sector 0; span 19 on A: and B: with one pass,
// else 100). Gives the calibration sector, 0 to span - 1; 0 when no pair
// took under 255 ms. False after a failed read, with "DynaSynch DiskError =
// XXXX" shown, or when Esc stopped it (the context's stop key). Esc is
// looked for after every pair. The pairs are timed on the context's clock.
// passes_made: the passes read (end may settle it before the passes asked).
bool DynaSynch(uint8_t drive, uint16_t passes, int row, MeasureContext& context, RunObserver& observer,
               int64_t& size_sectors, int32_t& calibration_sector, CalibrationEnd end = CalibrationEnd::AllPasses,
               int* passes_made = nullptr);

// The drive's peak rate in KB/s, at least 1.0: per pass eight timed reads
// from sector 0 (16, 32, ..., 112 sectors, then largest), each after a read
// of the calibration sector. False after a failed read, with its step
// ("GetMaxRate1" to "GetMaxRate4") and DiskError shown, or when Esc
// stopped it.
bool GetMaxRate(uint8_t drive, uint16_t passes, int row, int32_t calibration_sector, int32_t largest,
                MeasureContext& context, RunObserver& observer, double& peak_kb_s);

// The passes and the read pairs of one pass that a drive's calibration
// makes when passes are asked: A: and B: make one pass of 19 pairs.
int CalibrationPasses(uint8_t drive, int passes);
int CalibrationSpan(uint8_t drive);

// Both preparations of entry row (1-based) of the drive list; false when a
// read failed, its message shown, or when Esc stopped them (stopped set).
// The peak rate is probed in as many passes as the calibration sector took.
bool CalibrateDrive(const settings::TestDrive& entry, int row, MeasureContext& context, RunObserver& observer,
                    DriveCalibration& calibration, CalibrationEnd end = CalibrationEnd::AllPasses);

// Four upper-case hex digits, most significant first.
std::string HexWord(uint16_t value);

}  // namespace measure
