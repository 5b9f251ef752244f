// The program among other users' files: links a second user planted in a
// shared sticky folder (as /tmp) are never followed, a log shared in a
// group keeps its owner, group and permissions when another user removes
// its last test, and a picture another user owns is refused with the real
// reason. The second user is nobody (and daemon), by runuser.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/host_devices.h"
#include "tests/support/logged_drives.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Whether a text snap of the folder shows the text, read on across the
// rows a long line wraps onto.
bool AnySnapSays(const std::string& folder, const std::string& text) {
  for (const std::string& snap : testsupport::SnapFiles(folder)) {
    if (!snap.ends_with(".txt")) continue;
    std::string screen;
    for (const std::string& row : testsupport::SnapRows(snap)) screen += row;
    if (screen.find(text) != std::string::npos) return true;
  }
  return false;
}

// The keys that pick the only log of the folder in Analyze, graph its first
// test, then ask for the deletion of its last test.
constexpr char kDeleteLastTestKeys[] =
    "--keys=<Right><Right><Right><Right><Right><Right><Enter><Enter>g1<Enter><Enter>d<Enter><Esc><Esc>";

class OtherUsers : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as a second user";
    runuser_ = testsupport::FindTool({"/usr/sbin/runuser", "/sbin/runuser", "/usr/bin/runuser"});
    if (runuser_.empty()) GTEST_SKIP() << "runuser is not installed";
    binary_ = dir_ / "ratebox";
    image_ = dir_ / "disk.img";
    fs::copy_file(RATEBOX_BINARY, binary_);
    testsupport::MakeImage(image_, 4000);
    ::chmod(binary_.c_str(), 0755);
    ::chmod(image_.c_str(), 0644);
    ::chmod(dir_.path().c_str(), 0755);
    if (As("nobody", "/usr/bin/test", {"-x", binary_}, "/").exit_code != 0)
      GTEST_SKIP() << "nobody cannot reach the temporary folder " << dir_.path();
  }

  testsupport::ProgramRun As(const std::string& user, const std::string& program,
                             const std::vector<std::string>& arguments, const std::string& folder) {
    std::vector<std::string> all = {"-u", user, "--", program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return testsupport::RunProgram(runuser_, all, folder);
  }

  // The program as root in folder, unattended unless keys are given.
  testsupport::ProgramRun Ratebox(const std::vector<std::string>& arguments, const std::string& folder) {
    std::vector<std::string> all = {"--display=headless", "--drive=C:" + image_, "--snap=" + (dir_ / "snaps")};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return testsupport::RunRatebox(all, folder);
  }

  // A folder as /tmp is: everyone may write in it, the sticky bit set.
  std::string SharedFolder(const std::string& name) {
    const std::string folder = dir_ / name;
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 01777);
    return folder;
  }

  testsupport::TempDir dir_;
  std::string runuser_, binary_, image_;
};

bool KernelFollowsPlantedLinks() {
  std::ifstream setting("/proc/sys/fs/protected_symlinks");
  int value = 1;
  return (setting >> value) && value == 0;
}

// With the kernel's own protection off, a link nobody plants in a shared
// folder, under the log's name (in any case of letters), as the results
// file, or as the log to delete from, leaves root's own files byte for byte
// as they were; each run says why.
TEST_F(OtherUsers, PlantedLinksInASharedFolderAreNotFollowed) {
  if (!KernelFollowsPlantedLinks()) GTEST_SKIP() << "fs.protected_symlinks is on: the rule is tested through the resolver";
  const std::string mine = dir_ / "mine";
  fs::create_directory(mine);
  ASSERT_EQ(Ratebox({"/c1:own", "y", "+"}, mine).exit_code, 0);
  ASSERT_EQ(Ratebox({"/c1:own two", "y", "+"}, mine).exit_code, 0);
  WriteBytes(mine + "/own.json", "{\"kept\": true}\n");
  const std::string own_log = FileBytes(mine + "/ratebox.log"), own_json = FileBytes(mine + "/own.json");
  const std::string why = "is a link that another user (nobody) made in the shared folder";
  const struct {
    const char* what;
    const char* planted;
    const char* target;
    std::vector<std::string> arguments;
    bool on_screen;   // the reason is said on the screen (else on standard error)
  } cases[] = {
      {"the log", "ratebox.log", "ratebox.log", {"/c1:planted", "y", "+"}, false},
      {"the log, in capitals", "RATEBOX.LOG", "ratebox.log", {"/c1:planted", "y", "+"}, false},
      {"the results file", "r.json", "own.json", {"--json=r.json", "/c1:planted", "y", "+"}, false},
      {"the log to delete from", "ratebox.log", "ratebox.log", {kDeleteLastTestKeys}, true},
  };
  int folders = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string shared = SharedFolder("shared-" + std::to_string(++folders));
    ASSERT_EQ(As("nobody", "/bin/ln", {"-s", mine + "/" + c.target, shared + "/" + c.planted}, shared).exit_code, 0);
    fs::remove_all(dir_ / "snaps");
    const auto run = Ratebox(c.arguments, shared);
    EXPECT_EQ(FileBytes(mine + "/ratebox.log"), own_log);
    EXPECT_EQ(FileBytes(mine + "/own.json"), own_json);
    if (c.on_screen) {
      EXPECT_TRUE(AnySnapSays(dir_ / "snaps", why)) << run.err;
      EXPECT_FALSE(fs::exists(shared + "/ratebox.BAK"));
    } else {
      EXPECT_EQ(run.exit_code, 1) << run.err;
      EXPECT_NE(run.err.find(why), std::string::npos) << run.err;
    }
    EXPECT_TRUE(fs::is_symlink(shared + "/" + c.planted));
  }
}

// A log of nobody's, shared with group users (0664), from which root removes
// the last test: it is the same file, cut in place, with its owner, group,
// permissions, extended attribute and second name; nobody's next run
// appends to it.
TEST_F(OtherUsers, AGroupSharedLogCutByAnotherUserKeepsItsOwnerAndTakesTheNextRun) {
  const group* users = ::getgrnam("users");
  const passwd* nobody = ::getpwnam("nobody");
  if (users == nullptr || nobody == nullptr) GTEST_SKIP() << "no user nobody or group users";
  const uid_t nobody_uid = nobody->pw_uid;
  const gid_t users_gid = users->gr_gid;
  const std::string folder = dir_ / "group";
  fs::create_directory(folder);
  ASSERT_EQ(Ratebox({"/c1:first", "y", "+"}, folder).exit_code, 0);
  ASSERT_EQ(Ratebox({"/c1:second", "y", "+"}, folder).exit_code, 0);
  const std::string log = folder + "/ratebox.log";
  ASSERT_EQ(::chown(folder.c_str(), nobody_uid, users_gid), 0);
  ASSERT_EQ(::chown(log.c_str(), nobody_uid, users_gid), 0);
  ASSERT_EQ(::chmod(log.c_str(), 0664), 0);
  ASSERT_EQ(::link(log.c_str(), (folder + "/second.name").c_str()), 0);
  const bool has_xattr = ::setxattr(log.c_str(), "user.note", "kept", 4, 0) == 0;
  const std::string before = FileBytes(log);

  const auto cut = Ratebox({kDeleteLastTestKeys}, folder);
  ASSERT_EQ(cut.exit_code, 0) << cut.err;
  EXPECT_EQ(FileBytes(log), before.substr(0, before.rfind("Test Date:"))) << "the kept bytes are the same";
  EXPECT_EQ(FileBytes(folder + "/ratebox.BAK"), before);
  struct stat st {};
  ASSERT_EQ(::stat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, nobody_uid);
  EXPECT_EQ(st.st_gid, users_gid);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(st.st_nlink, 2u);
  EXPECT_EQ(FileBytes(folder + "/second.name"), FileBytes(log));
  if (has_xattr) {
    char value[8] = {};
    EXPECT_EQ(::getxattr(log.c_str(), "user.note", value, sizeof value), 4);
    EXPECT_EQ(std::string(value), "kept");
  }

  const auto next = As("nobody", binary_,
                       {"--pause-clock=virtual", "--display=headless", "--drive=C:" + image_, "/c1:nobody", "y", "+"},
                       folder);
  EXPECT_EQ(next.exit_code, 0) << next.err;
  const testsupport::LoggedRun logged = testsupport::ReadLoggedRun(log);
  ASSERT_EQ(logged.drives.size(), 2u);
  EXPECT_EQ(logged.drives[1].comment, "(R) nobody");
}

// F2 over a picture daemon saved in a shared folder, by nobody: the folder
// refuses the replacement, and the message says whose file it is instead
// of a full disk; the picture stays daemon's.
TEST_F(OtherUsers, F2OverAnotherUsersPictureSaysWhoseItIs) {
  const std::string shared = SharedFolder("shared");
  ASSERT_EQ(As("daemon", "/bin/sh", {"-c", "echo daemon > Ratebox.pcx"}, shared).exit_code, 0);
  const std::string snaps = shared + "/snaps";
  const auto run = As("nobody", binary_,
                      {"--pause-clock=virtual", "--display=headless", "--drive=C:" + image_, "--snap=" + snaps,
                       "--keys=<F2><Enter>", "/c1:f2"},
                      shared);
  EXPECT_TRUE(AnySnapSays(snaps, "Ratebox.pcx belongs to another user in a shared folder")) << run.err;
  EXPECT_FALSE(AnySnapSays(snaps, "disk may be full"));
  EXPECT_EQ(FileBytes(shared + "/Ratebox.pcx"), "daemon\n");
}

}  // namespace
