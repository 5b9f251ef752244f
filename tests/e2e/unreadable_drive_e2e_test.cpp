// A drive the user may not read, as an ordinary user meets it: the program
// says why and what to do, the menu comes back, an unattended run ends with
// exit code 1 and writes no record. The program runs as nobody, from a copy
// nobody may run, on an image only root may read.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/host_devices.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

class UnreadableDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run as nobody";
    runuser_ = testsupport::FindTool({"/usr/sbin/runuser", "/sbin/runuser", "/usr/bin/runuser"});
    if (runuser_.empty()) GTEST_SKIP() << "runuser is not installed";
    binary_ = dir_ / "ratebox";
    image_ = dir_ / "disk.img";
    work_ = dir_ / "work";
    fs::copy_file(RATEBOX_BINARY, binary_);
    fs::create_directory(work_);
    testsupport::MakeImage(image_, 10'000);
    ::chmod(image_.c_str(), 0600);
    ::chmod(binary_.c_str(), 0755);
    ::chmod(dir_.path().c_str(), 0755);
    ::chmod(work_.c_str(), 0777);
    if (AsNobody("/bin/true", {}).exit_code != 0 || AsNobody("/usr/bin/test", {"-x", binary_}).exit_code != 0)
      GTEST_SKIP() << "nobody cannot reach the temporary folder " << dir_.path();
  }

  testsupport::ProgramRun AsNobody(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {"-u", "nobody", "--", program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return testsupport::RunProgram(runuser_, all, work_);
  }

  testsupport::ProgramRun Ratebox(const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {"--pause-clock=virtual", "--display=headless", "--drive=C:" + image_,
                                    "--snap=" + work_ + "/snaps", "--json=" + work_ + "/results.json"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return AsNobody(binary_, all);
  }

  std::string Reason() const {
    return "permission denied: you need read access to " + image_ +
           ", for example as a member of group disk, or run with sudo";
  }

  bool NoRecord() const { return !fs::exists(work_ + "/results.json") && !fs::exists(work_ + "/ratebox.log"); }

  testsupport::TempDir dir_;
  std::string runuser_, binary_, image_, work_;
};

TEST_F(UnreadableDrive, AnUnattendedRunEndsWithTheReasonAndNoRecord) {
  const auto run = Ratebox({"y", "+"});
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_NE(run.err.find("ratebox: Drive C: cannot be opened, " + Reason()), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("Runtime error"), std::string::npos) << run.err;
  EXPECT_TRUE(NoRecord());
}

TEST_F(UnreadableDrive, TheDriveTableSaysWhy) {
  const auto run = AsNobody(binary_, {"--list-drives", "--drive=C:" + image_});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find(image_ + ", 10,000 sectors (5.1 MB): cannot be opened, " + Reason()), std::string::npos)
      << run.out;
}

// Go! and the Drive menu each say why, and the menu comes back: Q at it ends
// the program as usual, with nothing measured or logged.
TEST_F(UnreadableDrive, GoAndTheDriveMenuSayWhyAndTheMenuComesBack) {
  const struct {
    const char* keys;
    std::vector<std::string> tail;
    const char* what;
  } cases[] = {{"G", {}, "Go!"}, {"DC<Enter>", {}, "the Drive menu"}, {"GG", {"y"}, "Go! twice, with the log on"}};
  for (const auto& c : cases) {
    fs::remove_all(work_ + "/snaps");
    std::vector<std::string> arguments = c.tail;
    arguments.push_back(std::string("--keys=") + c.keys + "Q");
    const auto run = Ratebox(arguments);
    EXPECT_EQ(run.exit_code, 0) << c.what << ": " << run.err;
    bool menu_with_reason = false;
    for (const std::string& snap : testsupport::SnapFiles(work_ + "/snaps")) {
      if (!snap.ends_with(".txt")) continue;
      std::string screen;
      for (const std::string& row : testsupport::SnapRows(snap)) screen += row + " ";
      std::string words;
      for (const char ch : screen)
        if (ch != ' ' || (!words.empty() && words.back() != ' ')) words += ch;
      if (words.find("Go! Drive Passes") != std::string::npos && words.find(Reason()) != std::string::npos)
        menu_with_reason = true;
    }
    EXPECT_TRUE(menu_with_reason) << c.what;
    EXPECT_FALSE(testsupport::AnySnapShows(work_ + "/snaps", "Runtime error")) << c.what;
    EXPECT_TRUE(NoRecord()) << c.what;
  }
}

}  // namespace
