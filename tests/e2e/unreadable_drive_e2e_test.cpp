// A drive the user may not read, as an ordinary user meets it: the program
// says why and what to do, the menu comes back, an unattended run ends with
// exit code 1 and writes no record. The program runs as nobody, from a copy
// nobody may run, on an image only root may read; and the remedy fits the
// cause: a group to join, a login older than the group, root only, or a
// drive the system refuses even to root.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <grp.h>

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
    return "permission denied: " + image_ +
           " belongs to root:root with mode 0600, so only root may read it: run as root (for example with sudo)";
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
  EXPECT_NE(run.out.find(image_ + ", 10,000 sectors (5.1 MB), transport: file: cannot be opened, " + Reason()), std::string::npos)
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

// The remedy names the cause. nobody runs with its groups set by setpriv
// (the group database is never changed): outside the image's group; in
// its own primary group by the database but not in this login, as after
// joining a group without logging in again.
TEST_F(UnreadableDrive, TheRemedyFitsWhoMayReadTheDrive) {
  const std::string setpriv = testsupport::FindTool({"/usr/bin/setpriv", "/bin/setpriv"});
  if (setpriv.empty()) GTEST_SKIP() << "setpriv is not installed (Debian package util-linux)";
  // getgrnam's answer lives until its next call: each id is taken at once.
  const auto group_id = [](const char* name) -> int {
    const group* entry = ::getgrnam(name);
    return entry != nullptr ? static_cast<int>(entry->gr_gid) : -1;
  };
  const int disk = group_id("disk"), nogroup = group_id("nogroup"), users = group_id("users");
  if (disk < 0 || nogroup < 0 || users < 0) GTEST_SKIP() << "groups disk, nogroup and users are needed";
  struct Case {
    const char* what;
    int image_group;
    mode_t image_mode;
    int login_group;
    std::vector<std::string> says, never_says;
  };
  const Case cases[] = {
      {"a user outside the group", disk, 0660, users,
       {"belongs to root:disk with mode 0660: join group disk to read it", "new login", "or run as root"},
       {"this login began"}},
      {"a user in the group whose login predates it", nogroup, 0640, users,
       {"you are in group nogroup, but this login began before you joined it: log out and in again"},
       {"join group", "sudo"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(::chown(image_.c_str(), 0, static_cast<gid_t>(c.image_group)), 0);
    ASSERT_EQ(::chmod(image_.c_str(), c.image_mode), 0);
    const auto run = testsupport::RunProgram(
        setpriv, {"--reuid=nobody", "--regid=" + std::to_string(c.login_group), "--clear-groups", "--", binary_,
                  "--list-drives", "--drive=C:" + image_},
        work_);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    for (const std::string& part : c.says) EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
    for (const std::string& part : c.never_says) EXPECT_EQ(run.out.find(part), std::string::npos) << part << "\n" << run.out;
  }
}

// Root is never told to use sudo: a drive whose every open the system
// answers "operation not permitted" (a FUSE file that refuses it, as a
// locked disk does) is refused even to root, and the run says so.
TEST(UnreadableDriveAsRoot, ADriveRefusedEvenToRootSaysSoAndNamesNoSudo) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "disk.img", 10'000);
  testsupport::FaultOptions refusal;
  refusal.refused_open = "EPERM";
  testsupport::FaultyMount mount(dir / "disk.img", dir / "mnt", dir / "failed_reads", refusal);
  if (!mount.mounted()) GTEST_SKIP() << mount.why();
  const auto run = testsupport::RunProgram(RATEBOX_BINARY, {"--pause-clock=virtual", "--display=headless",
                                                            "--drive=C:" + mount.served_file(), "y", "+"},
                                           dir.path());
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_NE(run.err.find("cannot be opened, refused even to root: the system does not let " + mount.served_file() +
                         " be opened"),
            std::string::npos)
      << run.err;
  for (const char* wrong : {"sudo", "group", "run as root"}) EXPECT_EQ(run.err.find(wrong), std::string::npos) << wrong;
  EXPECT_FALSE(fs::exists(dir / "ratebox.log"));
}

}  // namespace
