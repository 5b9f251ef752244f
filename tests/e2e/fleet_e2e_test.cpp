// The fleet playbook (contrib/fleet) run by ansible-playbook against this
// machine alone (connection local) on a loop device measured twice, one
// run after the other: it gathers the host's results lines to the
// controller's folder and compares them there into a table and pictures.
// Without ansible-playbook, or not as root, it is not run and says so. The
// pauses between reads are on the virtual clock: what is shown is the
// gathering, not the figures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>

#include "tests/support/disk_images.h"
#include "tests/support/host_devices.h"
#include "tests/support/results_schema.h"
#include "tests/support/run_program.h"
#include "tests/testlog/log_test_support.h"

namespace {

// Three passes at each of 127 block sizes, with room to spare.
constexpr uint64_t kImageSectors = 3 * 8128 + 2000;

TEST(FleetPlaybook, GathersEachHostsLinesAndComparesThemIntoATableAndPictures) {
  const std::string playbook_runner = testsupport::FindTool({"/usr/bin/ansible-playbook"});
  if (playbook_runner.empty()) GTEST_SKIP() << "ansible-playbook is not installed (Debian: ansible-core): the playbook is not run";
  if (::geteuid() != 0) GTEST_SKIP() << "not root: no loop device for the playbook to measure";
  testsupport::ImageDir images;
  ASSERT_FALSE(images.path().empty());
  testsupport::WritePatternImage(images.File("disk.img"), kImageSectors);
  testsupport::LoopDevice loop(images.File("disk.img"), 512);
  if (loop.path().empty()) GTEST_SKIP() << loop.why();

  // The serial is hidden wherever the program can hide it; a build without
  // the option measures with it left out.
  const bool hides_serial = testsupport::RunProgram(RATEBOX_BINARY, {"--help"}).out.find("--hide-serial") != std::string::npos;
  const std::string out = images.File("gathered");
  testlog_test::WriteFile(images.File("inventory.ini"),
                          std::string("[fleet]\nlocalhost ansible_connection=local ansible_python_interpreter=/usr/bin/python3") +
                              " ratebox_drives='[\"" + loop.path() + "\", \"" + loop.path() + "\"]'" +
                              " ratebox_binary=" RATEBOX_BINARY " ratebox_passes=3 ratebox_options='[\"--pause-clock=virtual\"]'" +
                              (hides_serial ? "" : " ratebox_hide_serial=false") + "\n");
  const auto run = testsupport::RunProgram(
      playbook_runner, {"-i", images.File("inventory.ini"), RATEBOX_SOURCE_DIR "/contrib/fleet/fleet.yml", "-e",
                        "fleet_out=" + out, "-e", "compare_binary=" RATEBOX_BINARY},
      images.path());
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;

  const std::string lines = testlog_test::ReadFile(out + "/localhost.json");
  EXPECT_EQ(testsupport::ResultsSchemaProblems(lines), "");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;
  const std::string table = testlog_test::ReadFile(out + "/comparison.txt");
  EXPECT_NE(table.find("Each record against " + out + "/localhost.json:1"), std::string::npos) << table;
  EXPECT_NE(table.find("overall: "), std::string::npos) << table;
  EXPECT_EQ(testsupport::ResultsSchemaProblems(testlog_test::ReadFile(out + "/comparison.json")), "");
  for (const char* picture : {"fleet.png", "fleet-ratio.png"}) {
    const auto read = testsupport::RunProgram("/usr/bin/identify", {"-format", "%w %h", out + "/" + picture});
    EXPECT_EQ(read.out, "640 480") << picture << ": " << read.err;
  }
  for (const char* picture : {"fleet.svg", "fleet-ratio.svg"})
    EXPECT_EQ(testsupport::RunProgram("/usr/bin/xmllint", {"--noout", out + "/" + picture}).exit_code, 0) << picture;
}

}  // namespace
