/*
 * Sets up loop devices and FUSE mounts for tests by running outside tools, and undoes them in the
 * destructors. A missing privilege, tool or device node, or a tool that fails, is left as a reason
 * in why_. The destructors go by what the constructor left behind: a device path to detach, or an
 * empty why_ for a mount to take down. The fault and latency mounts only turn their options into
 * command-line arguments, and TestFsMount does the mounting for both.
 */
#include "tests/support/host_devices.h"

#include <unistd.h>

#include <filesystem>

#include "tests/support/run_program.h"

namespace testsupport {

namespace {
// Text without a newline comes back whole, since substr takes npos as up to the end.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
}  // namespace

std::string FindTool(const std::vector<std::string>& candidates) {
  for (const std::string& path : candidates)
    if (::access(path.c_str(), X_OK) == 0) return path;
  return {};
}

LoopDevice::LoopDevice(const std::string& image, unsigned sector_bytes, bool direct_io) {
  if (::geteuid() != 0) {
    why_ = "loop devices need root";
    return;
  }
  losetup_ = FindTool({"/usr/sbin/losetup", "/sbin/losetup", "/usr/bin/losetup"});
  if (losetup_.empty()) {
    why_ = "losetup is not installed (Debian package mount)";
    return;
  }
  const ProgramRun run = RunProgram(
      losetup_, {"--find", "--show", "--read-only", direct_io ? "--direct-io=on" : "--direct-io=off", "--sector-size",
                 std::to_string(sector_bytes), image});
  path_ = FirstLine(run.out);
  // rfind from position 0 is a prefix test, so output that names no loop device counts as a
  // failure even when the exit code is 0.
  if (run.exit_code != 0 || path_.rfind("/dev/loop", 0) != 0) {
    why_ = "losetup could not set up a loop device: " + FirstLine(run.err);
    // An empty path_ tells the destructor that there is nothing to detach.
    path_.clear();
  }
}

LoopDevice::~LoopDevice() {
  if (!path_.empty()) RunProgram(losetup_, {"--detach", path_});
}

TestFsMount::TestFsMount(const std::string& file_system, const std::string& image, const std::string& mount_point,
                         const std::vector<std::string>& options)
    : mount_point_(mount_point) {
  fusermount_ = FindTool({"/usr/bin/fusermount3", "/bin/fusermount3"});
  // The first check that fails gives the reason, so why_ names one cause even where several apply.
  if (file_system.empty()) {
    why_ = "the test file systems were not built (no libfuse3: Debian package libfuse3-dev)";
  } else if (::access("/dev/fuse", R_OK | W_OK) != 0) {
    why_ = "/dev/fuse cannot be opened here";
  } else if (fusermount_.empty()) {
    why_ = "fusermount3 is not installed (Debian package fuse3)";
  }
  // Leaving here, before the directory is made, means a mount that cannot be had adds nothing to
  // the disk.
  if (!why_.empty()) return;
  std::filesystem::create_directories(mount_point_);
  // The order matters: model_drive_fs takes the image and the mount point by position and looks
  // for options only after them.
  std::vector<std::string> arguments{std::filesystem::absolute(image).string(), mount_point_, "--name=disk.img"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  // Without -f it goes to the background once the mount stands.
  const ProgramRun run = RunProgram(file_system, arguments);
  // Setting why_ here also keeps the destructor from unmounting what was never mounted.
  if (run.exit_code != 0) why_ = "the FUSE file system could not be mounted: " + FirstLine(run.err);
}

TestFsMount::~TestFsMount() {
  if (!why_.empty() || fusermount_.empty()) return;
  // A lazy unmount as well, should the plain one find the mount busy.
  if (RunProgram(fusermount_, {"-u", mount_point_}).exit_code != 0) RunProgram(fusermount_, {"-u", "-z", mount_point_});
}

namespace {
std::vector<std::string> FaultArguments(const std::string& failed_reads_file, const FaultOptions& options) {
  // The path is made absolute against the test's own working directory, as the file system goes on
  // in the background as a process of its own.
  std::vector<std::string> arguments{"--failed-reads=" + std::filesystem::absolute(failed_reads_file).string(),
                                     "--delay-us=" + std::to_string(options.delay_us)};
  for (const std::string& range : options.failing_ranges) arguments.push_back("--fail=" + range);
  // A hang needs both values set: hang_from_read left at its default of UINT64_MAX is a count that
  // no run of reads gets to.
  if (options.hang_ms > 0) {
    arguments.push_back("--hang-from=" + std::to_string(options.hang_from_read));
    arguments.push_back("--hang-ms=" + std::to_string(options.hang_ms));
  }
  if (!options.refused_open.empty()) arguments.push_back("--refuse-open=" + options.refused_open);
  return arguments;
}

// The names must match those model_drive_fs knows, because it hands an option it does not
// recognize on to FUSE. Fields left at 0 are sent too and add no time.
std::vector<std::string> ModelArguments(const LatencyModel& model) {
  return {"--base-us=" + std::to_string(model.base_us),
          "--per-sector-us=" + std::to_string(model.per_sector_us),
          "--stall-from=" + std::to_string(model.stall_from_read),
          "--stall-reads=" + std::to_string(model.stall_reads),
          "--stall-us=" + std::to_string(model.stall_us),
          "--slow-start-reads=" + std::to_string(model.slow_start_reads),
          "--slow-start-us=" + std::to_string(model.slow_start_us)};
}
}  // namespace

FaultyMount::FaultyMount(const std::string& image, const std::string& mount_point,
                         const std::string& failed_reads_file, const FaultOptions& options)
    : TestFsMount(FAULTY_IMAGE_FS_BINARY, image, mount_point, FaultArguments(failed_reads_file, options)) {}

ModelDriveMount::ModelDriveMount(const std::string& image, const std::string& mount_point, const LatencyModel& model)
    : TestFsMount(MODEL_DRIVE_FS_BINARY, image, mount_point, ModelArguments(model)) {}

namespace {
// place.size_sectors is not sent, because model_drive_fs works it out from the size of the image.
std::vector<std::string> PlacedModelArguments(const LatencyModel& model, const PlaceModel& place,
                                              const std::vector<uint64_t>& failing_sectors) {
  std::vector<std::string> arguments = ModelArguments(model);
  arguments.push_back("--slow-from-sector=" + std::to_string(place.slow_from_sector));
  // The end is exclusive: from 1000 to 1100 slows the 100 sectors 1000 to 1099.
  arguments.push_back("--slow-to-sector=" + std::to_string(place.slow_to_sector));
  // The factors travel as whole numbers, which is how model_drive_fs parses them: 3.0 goes as 3,
  // and 2.5 would be cut to 2.
  arguments.push_back("--slow-factor=" + std::to_string(static_cast<uint64_t>(place.slow_factor)));
  arguments.push_back("--fall-factor=" + std::to_string(static_cast<uint64_t>(place.fall_factor)));
  for (const uint64_t sector : failing_sectors) arguments.push_back("--failing-sector=" + std::to_string(sector));
  return arguments;
}
}  // namespace

ModelDriveMount::ModelDriveMount(const std::string& image, const std::string& mount_point, const LatencyModel& model,
                                 const PlaceModel& place, const std::vector<uint64_t>& failing_sectors)
    : TestFsMount(MODEL_DRIVE_FS_BINARY, image, mount_point, PlacedModelArguments(model, place, failing_sectors)) {}

}  // namespace testsupport
