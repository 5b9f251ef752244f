#pragma once
// What the measurement tells as it goes, in its own terms: the run begun,
// each drive begun, each pass timed, each block size done, the curve
// changed after a sweep, the drive done or its reads failed at a block
// size. The program's graph listens and chooses how each one looks (its
// colours, texts and their order); measure/ draws nothing.
#include <array>
#include <vector>

#include "host/clock.h"
#include "measure/drive_result.h"

namespace measure {

class MeasureEvents {
 public:
  virtual ~MeasureEvents() = default;
  // The run begins, on the highest calibrated rate with its headroom, at
  // the moment begun (which every drive's record keeps). False when the
  // run cannot be shown: it then reads nothing.
  virtual bool RunBegun(double peak_kb_s, const host::clock::DateTime& begun) = 0;
  // Entry row (1-based) of the drive list begins; the events after it are
  // of this drive until the next one begins.
  virtual void DriveBegun(int row, char letter) = 0;
  // One pass at SPB spb was timed at rate_kb_s.
  virtual void PassTimed(int spb, double rate_kb_s) = 0;
  // Passes made block by block: every pass of spb made, the curve's rate
  // there.
  virtual void BlockDone(int spb, double rate_kb_s) = 0;
  // Passes made as sweeps: after each sweep, the whole curve of the sweeps
  // so far (rates_kb_s[spb - 1] for SPB 1 to 127) and every block size's
  // pass times so far. After the last sweep these are the drive's own.
  virtual void CurveChanged(const std::vector<double>& rates_kb_s, const std::array<std::vector<double>, MaxSec>& pass_times_ms) = 0;
  // The drive measured at every block size: its record, averages and
  // tagged entry in place.
  virtual void DriveDone(const DriveResult& result) = 0;
  // The drive given up: its reads failed at result.given_up.spb.
  virtual void ReadsFailed(const DriveResult& result) = 0;
};

}  // namespace measure
