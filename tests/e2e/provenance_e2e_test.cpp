// A record names the device and the machine it was measured on: the results
// line of an image file and of a loop device holds every field of "device"
// and "host" as a value, or null with its reason, and validates against the
// schema; --list-drives names the transport; --hide-serial is taken.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/disk_images.h"
#include "tests/support/host_devices.h"
#include "tests/support/results_schema.h"
#include "tests/support/run_program.h"
#include "tests/testlog/log_test_support.h"

namespace {

using nlohmann::json;

// ExpectValueOrReason compares the object's size with this list, so a field added to or dropped
// from the record must be changed here too. These 14 names plus "reasons" make an object of 15
// members.
const std::vector<std::string> kDeviceFields = {
    "vendor",    "model",         "serial",         "firmware",   "wwn",           "transport",     "link",
    "rotational", "physical_sector_bytes", "scheduler", "read_ahead_kb", "max_sectors_kb", "filesystem",
    "backing_device"};
// Load and pressure appear twice, before and after the run, and each of the two readings needs its
// own value or reason.
const std::vector<std::string> kHostFields = {
    "hostname",   "kernel",           "cpu_model",         "cpus",        "governor",
    "load_before", "pressure_io_before", "pressure_cpu_before", "load_after", "pressure_io_after",
    "pressure_cpu_after"};

// Each field once, a value or null; the reasons name exactly the nulls.
void ExpectValueOrReason(const json& object, const std::vector<std::string>& fields) {
  // A failed ASSERT leaves only this function; the calling test goes on with its own checks.
  ASSERT_TRUE(object.is_object());
  // Must come before the lookup: operator[] on a const json object has no defined result for a key
  // that is absent. The same holds for the check of each field in the loop.
  ASSERT_TRUE(object.contains("reasons"));
  const json& reasons = object["reasons"];
  // The one extra member is "reasons". With the loop finding every listed field, an equal count
  // means there is no unlisted one.
  EXPECT_EQ(object.size(), fields.size() + 1) << object.dump();
  for (const std::string& field : fields) {
    SCOPED_TRACE(field);
    ASSERT_TRUE(object.contains(field));
    if (object[field].is_null()) {
      ASSERT_TRUE(reasons.contains(field)) << object.dump();
      EXPECT_FALSE(reasons[field].get<std::string>().empty());
    } else {
      EXPECT_FALSE(reasons.contains(field)) << reasons.dump();
    }
  }
  EXPECT_LE(reasons.size(), fields.size());
}

std::string HostName() {
  // Zero-filled, and gethostname is told of one byte less, so the last byte stays 0 and the name
  // is terminated even if it was cut.
  char name[256] = {};
  ::gethostname(name, sizeof name - 1);
  return name;
}

// Measures one drive as C: and returns its results line. It returns a value, so it can use only
// EXPECT, and a failed run still goes on to the parse.
json RunOne(const std::string& drive, const std::vector<std::string>& more, const testsupport::TempDir& dir) {
  std::vector<std::string> arguments = {"--display=headless", "--pause-clock=virtual", "--drive=C:" + drive,
                                        "--json=" + (dir / "results.json")};
  arguments.insert(arguments.end(), more.begin(), more.end());
  arguments.insert(arguments.end(), {"/c1", "y", "+"});
  const auto run = testsupport::RunRatebox(arguments, dir.path());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const std::string lines = testlog_test::ReadFile(dir / "results.json");
  EXPECT_EQ(testsupport::ResultsSchemaProblems(lines), "");
  // Parses the whole file as one document, which works because a single drive writes a single
  // line; an empty file or a second line would make parse throw and fail the test.
  return json::parse(lines);
}

void ExpectTheHost(const json& host) {
  ExpectValueOrReason(host, kHostFields);
  EXPECT_EQ(host["hostname"], HostName());
  // rfind with position 0 can match only at the start, so this asks whether the text begins with
  // "Linux ".
  EXPECT_EQ(host["kernel"].get<std::string>().rfind("Linux ", 0), 0u);
  EXPECT_GE(host["cpus"].get<int>(), 1);
  // The size check below means something only for an array, so another type stops here.
  ASSERT_TRUE(host["load_before"].is_array());
  EXPECT_EQ(host["load_before"].size(), 3u);
}

TEST(ProvenanceEndToEnd, AnImageFileNamesItsFileSystemAndTheHost) {
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "disk.img", 20000);
  const json line = RunOne(dir / "disk.img", {}, dir);
  ExpectValueOrReason(line["device"], kDeviceFields);
  EXPECT_EQ(line["device"]["transport"], "file");
  EXPECT_TRUE(line["device"]["serial"].is_null());
  // The serial is null for an image file, and its reason must point the reader to backing_device,
  // the field that tells of the storage underneath.
  EXPECT_EQ(line["device"]["reasons"]["serial"], "an image file, not a device: see backing_device");
  EXPECT_EQ(line["device"]["reasons"]["link"], "an image file has no link");
  EXPECT_TRUE(line["device"]["filesystem"].is_string());
  ExpectTheHost(line["host"]);

  const auto listing = testsupport::RunRatebox({"--list-drives", "--drive=C:" + (dir / "disk.img")}, dir.path());
  EXPECT_EQ(listing.exit_code, 0) << listing.err;
  EXPECT_NE(listing.out.find(", transport: file: opens"), std::string::npos) << listing.out;
}

TEST(ProvenanceEndToEnd, ALoopDeviceNamesItsQueueAndItsBackingFile) {
  testsupport::ImageDir images;
  ASSERT_FALSE(images.path().empty());
  const std::string image = images.File("disk.img");
  testsupport::WritePatternImage(image, 20000);
  // Declared after images, so it is destroyed before the folder object that holds its backing
  // file.
  testsupport::LoopDevice loop(image, 512);
  // A machine where no loop device could be set up skips the test with the reason instead of
  // failing it.
  if (loop.path().empty()) GTEST_SKIP() << loop.why();

  testsupport::TempDir dir;
  // --hide-serial on a device without a serial leaves it null with its reason.
  const json line = RunOne(loop.path(), {"--hide-serial"}, dir);
  const json& device = line["device"];
  ExpectValueOrReason(device, kDeviceFields);
  EXPECT_EQ(device["transport"], "loop");
  EXPECT_EQ(device["reasons"]["link"], "a loop device has no link");
  EXPECT_EQ(device["reasons"]["serial"], "a loop device, not a drive: see backing_device");
  // The same 512 the loop device was created with above.
  EXPECT_EQ(device["physical_sector_bytes"], 512);
  // From here only the types are checked, since the values depend on the machine; a null, even
  // with its reason, would fail for these four fields.
  EXPECT_TRUE(device["scheduler"].is_string());
  EXPECT_TRUE(device["max_sectors_kb"].is_number_integer());
  EXPECT_TRUE(device["rotational"].is_boolean());
  EXPECT_TRUE(device["filesystem"].is_string());
  ExpectTheHost(line["host"]);

  const auto listing = testsupport::RunRatebox({"--list-drives", "--drive=C:" + loop.path()}, dir.path());
  EXPECT_EQ(listing.exit_code, 0) << listing.err;
  EXPECT_NE(listing.out.find(", transport: loop: opens"), std::string::npos) << listing.out;
}

}  // namespace
