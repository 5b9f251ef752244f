// The map of a whole drive, made by the program through the kernel: on the
// model drive of a FUSE file system (a slow region, failing sectors, a
// fall from start to end, each chosen here) and on a loop device. The
// drive is seen open read-only while the map runs, and its bytes are the
// same after it. Only ratios within one run are checked; no time is.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/disk_images.h"
#include "tests/support/host_devices.h"
#include "tests/support/results_schema.h"
#include "tests/support/run_program.h"
#include "tests/testlog/log_test_support.h"

namespace {

using nlohmann::json;

constexpr uint64_t kMiB = 1u << 20;
// The drive of the full map: 128 zones of 1 MiB by default.
constexpr uint64_t kImageBytes = 128 * kMiB;
constexpr uint64_t kImageSectors = kImageBytes / 512;
// Where the number of zones is not the point, half of it.
constexpr uint64_t kHalfImageBytes = kImageBytes / 2;
constexpr uint64_t kHalfImageSectors = kHalfImageBytes / 512;

// The image's MiB from byte at: bytes that are not all the same, so that a
// change shows.
void PatternChunk(uint64_t at, std::vector<char>& chunk) {
  chunk.assign(kMiB, 0);
  for (size_t i = 0; i < chunk.size(); i += 512) chunk[i] = static_cast<char>((at / 512 + i / 512) * 37);
}

bool MakePatternImage(const std::string& path, uint64_t bytes) {
  std::ofstream out(path, std::ios::binary);
  std::vector<char> chunk;
  for (uint64_t at = 0; at < bytes; at += kMiB) {
    PatternChunk(at, chunk);
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  }
  return static_cast<bool>(out);
}

// Whether the image holds its pattern still, every byte of it and no more.
bool HoldsThePattern(const std::string& path, uint64_t bytes) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> want, got(kMiB);
  for (uint64_t at = 0; at < bytes; at += kMiB) {
    PatternChunk(at, want);
    if (!in.read(got.data(), static_cast<std::streamsize>(got.size())) || got != want) return false;
  }
  return in.peek() == std::ifstream::traits_type::eof();
}

// Watches, while a run lasts, every process that holds path open and
// notes the flags each opening has (from /proc/PID/fdinfo).
class OpenFlagsWatch {
 public:
  explicit OpenFlagsWatch(std::string path) : path_(std::move(path)), thread_([this] { Watch(); }) {}
  ~OpenFlagsWatch() { Stop(); }
  void Stop() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
  }
  const std::vector<int>& flags() const { return flags_; }

 private:
  void Watch() {
    while (!done_) {
      Look();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  void Look() {
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return;
    while (const dirent* entry = ::readdir(proc)) {
      const std::string pid = entry->d_name;
      if (pid.empty() || pid[0] < '0' || pid[0] > '9' || pid == std::to_string(::getpid())) continue;
      const std::string fd_dir = "/proc/" + pid + "/fd";
      DIR* fds = ::opendir(fd_dir.c_str());
      if (fds == nullptr) continue;
      while (const dirent* fd = ::readdir(fds)) {
        char target[4096];
        const ssize_t n = ::readlink((fd_dir + "/" + fd->d_name).c_str(), target, sizeof target - 1);
        if (n <= 0 || std::string(target, static_cast<size_t>(n)) != path_) continue;
        std::ifstream info("/proc/" + pid + "/fdinfo/" + fd->d_name);
        std::string key, value;
        while (info >> key >> value)
          if (key == "flags:") flags_.push_back(static_cast<int>(std::stol(value, nullptr, 8)));
      }
      ::closedir(fds);
    }
    ::closedir(proc);
  }

  std::string path_;
  std::atomic<bool> done_{false};
  std::vector<int> flags_;
  std::thread thread_;
};

// The one map line of a results file, checked against the schema.
json MapLine(const std::string& results_path) {
  const std::string lines = testlog_test::ReadFile(results_path);
  EXPECT_EQ(testsupport::ResultsSchemaProblems(lines), "");
  const json line = json::parse(lines, nullptr, false);
  EXPECT_FALSE(line.is_discarded()) << lines;
  EXPECT_EQ(line.value("kind", ""), "map");
  return line;
}

struct Mapped {
  json line;
  testsupport::ProgramRun run;
  std::vector<int> open_flags;
  bool unchanged = false;
  std::string skip;
};

// Maps the model drive of image_bytes, per_sector_us a sector where place
// says no more, served from an image, with the run's other words.
Mapped MapModelDrive(const testsupport::TempDir& dir, uint64_t image_bytes, uint64_t per_sector_us,
                     const testsupport::PlaceModel& place,
                     const std::vector<uint64_t>& failing, const std::vector<std::string>& words) {
  Mapped got;
  const std::string image = dir / "model.img";
  if (!MakePatternImage(image, image_bytes)) {
    got.skip = "no image";
    return got;
  }
  testsupport::LatencyModel model;
  model.per_sector_us = per_sector_us;
  testsupport::ModelDriveMount mount(image, dir / "mnt", model, place, failing);
  if (!mount.mounted()) {
    got.skip = mount.why();
    return got;
  }
  std::vector<std::string> arguments{"--display=headless", "--drive=C:" + mount.served_file(),
                                     "--json=" + (dir / "map.json")};
  arguments.insert(arguments.end(), words.begin(), words.end());
  OpenFlagsWatch watch(mount.served_file());
  got.run = testsupport::RunRatebox(arguments, dir.path());
  watch.Stop();
  got.open_flags = watch.flags();
  got.unchanged = HoldsThePattern(image, image_bytes);
  got.line = MapLine(dir / "map.json");
  return got;
}

TEST(DriveMapEndToEnd, ASlowRegionAndThreeFailingSectorsAreFoundOnAFullMap) {
  const testsupport::TempDir dir;
  testsupport::PlaceModel place;
  place.slow_from_sector = kImageSectors * 45 / 100;
  place.slow_to_sector = kImageSectors * 55 / 100;
  place.slow_factor = 5;
  const std::vector<uint64_t> failing = {kImageSectors / 5 + 3, kImageSectors * 7 / 10 + 100, kImageSectors - 9};
  // 4 us a sector: at 2 a busy machine's own stretches of slow reads come
  // near the slow region's and are called slow too.
  const Mapped got = MapModelDrive(dir, kImageBytes, 4, place, failing, {"--map=full", "/c", "y", "+"});
  if (!got.skip.empty()) GTEST_SKIP() << got.skip;
  ASSERT_EQ(got.run.exit_code, 0) << got.run.err;
  const json& line = got.line;
  EXPECT_EQ(line["complete"], true);
  EXPECT_EQ(line["size_bytes"], kImageBytes);
  EXPECT_EQ(line["zones"].size(), 128u);
  EXPECT_EQ(line["unreadable_sectors"], json(failing));
  ASSERT_EQ(line["slow_regions"].size(), 1u) << line["slow_regions"].dump();
  const double size = static_cast<double>(kImageBytes);
  EXPECT_NEAR(line["slow_regions"][0]["first_byte"].get<double>(), size * 0.45, size / 100);
  EXPECT_NEAR(line["slow_regions"][0]["last_byte"].get<double>(), size * 0.55, size / 100);
  // Read-only throughout, and not a byte changed.
  ASSERT_FALSE(got.open_flags.empty());
  for (const int flags : got.open_flags) EXPECT_EQ(flags & O_ACCMODE, O_RDONLY) << std::oct << flags;
  EXPECT_TRUE(got.unchanged);
  // The summary line, and the log asked for by "y" left alone.
  EXPECT_NE(got.run.out.find("C: map full 128 zones lowest "), std::string::npos) << got.run.out;
  EXPECT_NE(got.run.out.find("slow 1 region "), std::string::npos) << got.run.out;
  EXPECT_NE(got.run.out.find("unreadable 3 sectors"), std::string::npos) << got.run.out;
  EXPECT_NE(got.run.out.find("(not logged: maps are not test records)"), std::string::npos) << got.run.out;
  EXPECT_FALSE(std::filesystem::exists(dir / "ratebox.log"));
}

TEST(DriveMapEndToEnd, AnEvenFallToTwiceTheTimeShowsAndTripsNoSlowRegion) {
  const testsupport::TempDir dir;
  testsupport::PlaceModel place;
  place.fall_factor = 2;
  const Mapped got = MapModelDrive(dir, kHalfImageBytes, 4, place, {}, {"--map=full", "--zones=64", "/c", "+"});
  if (!got.skip.empty()) GTEST_SKIP() << got.skip;
  ASSERT_EQ(got.run.exit_code, 0) << got.run.err;
  const json& zones = got.line["zones"];
  ASSERT_EQ(zones.size(), 64u);
  EXPECT_EQ(got.line["slow_regions"].size(), 0u) << got.line["slow_regions"].dump();
  // The first eighth against the last: the model's is 1.83; FUSE's own time
  // per read takes a little off it (more at a quicker sector, hence 4 us).
  double first = 0, last = 0;
  for (size_t i = 0; i < 8; ++i) {
    first += zones[i]["kb_s"].get<double>();
    last += zones[zones.size() - 1 - i]["kb_s"].get<double>();
  }
  EXPECT_GT(first / last, 1.4) << first / last;
}

TEST(DriveMapEndToEnd, EscKeepsTheZonesReadSoFarMarkedIncomplete) {
  const testsupport::TempDir dir;
  testsupport::PlaceModel slow_everywhere;
  slow_everywhere.slow_to_sector = kHalfImageSectors;
  slow_everywhere.slow_factor = 5;   // some 1.3 s in all: Esc comes long before the end
  // The pauses are virtual but the reads are not: Esc comes after some
  // 200 ms of them.
  const Mapped got = MapModelDrive(dir, kHalfImageBytes, 2, slow_everywhere, {},
                                   {"--map=full", "--keys=<Wait:200><Esc>", "/c", "+"});
  if (!got.skip.empty()) GTEST_SKIP() << got.skip;
  EXPECT_EQ(got.run.exit_code, 1) << got.run.err;
  EXPECT_NE(got.run.err.find("Map stopped by Esc"), std::string::npos) << got.run.err;
  EXPECT_EQ(got.line["complete"], false);
  EXPECT_EQ(got.line["why_incomplete"], "stopped by Esc");
  const json& zones = got.line["zones"];
  EXPECT_GT(zones.size(), 0u);
  EXPECT_LT(zones.size(), 64u);
  for (size_t i = 0; i < zones.size(); ++i) EXPECT_EQ(zones[i]["first_byte"], i * kMiB);
}

TEST(DriveMapEndToEnd, ALoopDeviceOf4096ByteSectorsIsMappedToItsOwnEnd) {
  const testsupport::TempDir dir;
  const std::string image = dir / "loop.img";
  ASSERT_TRUE(MakePatternImage(image, 24 * kMiB));
  // A boot sector that says the drive is smaller changes nothing.
  testsupport::LoopDevice loop(image, 4096);
  if (loop.path().empty()) GTEST_SKIP() << loop.why();
  const auto run = testsupport::RunRatebox({"--display=headless", "--drive=C:" + loop.path(), "--map=sample",
                                            "--zones=5", "--map-block=6000", "--json=" + (dir / "map.json"), "/c",
                                            "+"},
                                           dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const json line = MapLine(dir / "map.json");
  EXPECT_EQ(line["logical_sector_bytes"], 4096);
  EXPECT_EQ(line["block_bytes"], 4096);
  EXPECT_EQ(line["size_bytes"], 24 * kMiB);
  ASSERT_EQ(line["zones"].size(), 5u);
  EXPECT_EQ(line["zones"][4]["last_byte"], 24 * kMiB - 1);
  EXPECT_EQ(line["complete"], true);
  EXPECT_NE(run.out.find("[4096-byte sectors]"), std::string::npos) << run.out;
  EXPECT_TRUE(HoldsThePattern(image, 24 * kMiB));
}

TEST(DriveMapEndToEnd, TheMapIsRefusedWithWhatItHasNothingToActOn) {
  const testsupport::TempDir dir;
  const std::string image = dir / "disk.img";
  ASSERT_TRUE(testsupport::MakeSparseImage(image, 4 * kMiB));
  struct Case {
    std::vector<std::string> words;
    std::string said;
  };
  const std::vector<Case> cases = {
      {{"--passes=3"}, "--map cannot be used with --passes"},
      {{"--statistic", "median"}, "--map cannot be used with --statistic"},
      {{"--order=sweep"}, "--map cannot be used with --order"},
      {{"/c", "*", "+"}, "--map cannot be used with *"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"--display=headless", "--drive=C:" + image, "--map=full"};
    arguments.insert(arguments.end(), c.words.begin(), c.words.end());
    const auto run = testsupport::RunRatebox(arguments, dir.path());
    EXPECT_EQ(run.exit_code, 1) << c.said;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  }
  for (const char* bad : {"--map", "--map=half", "--zones=0", "--map-block=100", "--map-block=1X"}) {
    const auto run = testsupport::RunRatebox({"--display=headless", "--drive=C:" + image, bad}, dir.path());
    EXPECT_EQ(run.exit_code, 1) << bad;
    EXPECT_NE(run.err.find("ratebox: "), std::string::npos) << bad << ": " << run.err;
  }
}

}  // namespace
