#pragma once
// Real devices for end-to-end tests, each set up by its constructor and
// always taken down by its destructor, also when the test fails: a loop
// device over an image file (with direct I/O or without, and a chosen
// logical sector size), a fault-injecting drive (a FUSE file system serving
// an image whose chosen sectors fail) and a model drive (one whose every
// read takes a time the test chooses). Where one cannot be had, why() says so, for
// the test's skip.
#include <string>
#include <vector>

#include "tests/support/latency_model.h"

namespace testsupport {

// The first of the paths that exists and can be run, or empty.
std::string FindTool(const std::vector<std::string>& candidates);

class LoopDevice {
 public:
  LoopDevice(const std::string& image, unsigned sector_bytes, bool direct_io = true);
  ~LoopDevice();
  LoopDevice(const LoopDevice&) = delete;
  LoopDevice& operator=(const LoopDevice&) = delete;
  const std::string& path() const { return path_; }   // /dev/loopN, empty when none
  const std::string& why() const { return why_; }

 private:
  std::string losetup_;
  std::string path_;
  std::string why_;
};

// A test file system (a FUSE program that serves one image file as
// disk.img, with options of its own) mounted on mount_point for the
// object's life.
class TestFsMount {
 public:
  TestFsMount(const std::string& file_system, const std::string& image, const std::string& mount_point,
              const std::vector<std::string>& options);
  ~TestFsMount();
  TestFsMount(const TestFsMount&) = delete;
  TestFsMount& operator=(const TestFsMount&) = delete;
  bool mounted() const { return why_.empty(); }
  const std::string& why() const { return why_; }
  std::string served_file() const { return mount_point_ + "/disk.img"; }

 private:
  std::string mount_point_;
  std::string fusermount_;
  std::string why_;
};

struct FaultOptions {
  std::vector<std::string> failing_ranges;   // "FIRST-LAST" in 512-byte sectors
  unsigned delay_us = 0;
  // From this read on (counted from 0), every read hangs hang_ms unless
  // the kernel interrupts it; the failed reads' file notes each as it
  // begins ("OFFSET SIZE hang").
  uint64_t hang_from_read = UINT64_MAX;
  unsigned hang_ms = 0;
  std::string refused_open;                   // "EPERM" or "EACCES": every open answers it
};

// Serves image as mount_point/disk.img; failed reads are noted in
// failed_reads_file.
class FaultyMount : public TestFsMount {
 public:
  FaultyMount(const std::string& image, const std::string& mount_point, const std::string& failed_reads_file,
              const FaultOptions& options);
};

// Serves image, held in memory, as mount_point/disk.img with the model's
// latency, busy-waited.
class ModelDriveMount : public TestFsMount {
 public:
  ModelDriveMount(const std::string& image, const std::string& mount_point, const LatencyModel& model);
  // The same, its reads' time also set by where they lie, and reads that
  // touch one of failing_sectors (512-byte numbers) failing with EIO.
  ModelDriveMount(const std::string& image, const std::string& mount_point, const LatencyModel& model,
                  const PlaceModel& place, const std::vector<uint64_t>& failing_sectors);
};

}  // namespace testsupport
