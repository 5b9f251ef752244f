#pragma once
// The precision to which every output reports a test's figures, so that
// the log and the other outputs give the same numbers: times in ms to 6
// decimals, rates in KB/s to 3.
namespace measure {

constexpr int kReportedMsDecimals = 6;
constexpr int kReportedKbSDecimals = 3;

// The value as it is reported with that many decimals, read back: the
// number nearest to its printed text.
double Reported(double value, int decimals);

}  // namespace measure
