// The program's files on file systems that have neither unnamed files nor
// hard links (FAT on a USB stick, exFAT), mounted through FUSE: a new log,
// a second run's append with pictures and the results file, the deletion
// of the last test, and F2/F4 all work, and no work file is left.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/whole_file.h"
#include "tests/support/logged_drives.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// A FAT or exFAT image mounted through FUSE for one test, unmounted at its end.
class MountedImage {
 public:
  MountedImage(const std::string& kind, const testsupport::TempDir& dir) : mount_(dir / "mounted") {
    const std::string image = dir / "stick.img";
    fs::create_directory(mount_);
    if (Shell("truncate -s 64M '" + image + "'") != 0) return;
    if (kind == "fat") {
      mounted_ = Shell("mkfs.vfat '" + image + "'") == 0 && Shell("fusefat -o rw+ '" + image + "' '" + mount_ + "'") == 0;
    } else {
      // exfat-fuse wants a block device: the image through a loop device.
      loop_ = testsupport::ShellOutput("losetup -f --show '" + image + "' 2>/dev/null");
      while (!loop_.empty() && loop_.back() == '\n') loop_.pop_back();
      mounted_ = !loop_.empty() && Shell("mkfs.exfat '" + loop_ + "'") == 0 &&
                 Shell("mount.exfat-fuse '" + loop_ + "' '" + mount_ + "'") == 0;
    }
  }
  ~MountedImage() {
    if (mounted_) Shell("fusermount -u '" + mount_ + "'");
    if (!loop_.empty()) Shell("losetup -d '" + loop_ + "'");
  }
  MountedImage(const MountedImage&) = delete;
  MountedImage& operator=(const MountedImage&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& folder() const { return mount_; }

 private:
  std::string mount_, loop_;
  bool mounted_ = false;
};

bool WorkFileLeft(const std::string& folder) {
  for (const auto& entry : fs::directory_iterator(folder))
    if (host::files::IsWorkFileName(entry.path().filename().string())) return true;
  return false;
}

class FatFolder : public ::testing::TestWithParam<const char*> {};

TEST_P(FatFolder, LogPicturesResultsAndTheDeletionWorkWithoutHardLinks) {
  const std::string kind = GetParam();
  const std::string tool = kind == std::string("fat") ? "fusefat" : "mount.exfat-fuse";
  if (::geteuid() != 0 || !fs::exists("/dev/fuse")) GTEST_SKIP() << "needs root and /dev/fuse";
  if (!testsupport::Installed(tool)) GTEST_SKIP() << tool << " is not installed";
  testsupport::TempDir dir;
  const std::string image = dir / "disk.img";
  testsupport::MakeImage(image, 4000);
  MountedImage stick(kind, dir);
  if (!stick.mounted()) GTEST_SKIP() << "the " << kind << " image does not mount here";
  const std::string here = stick.folder();
  auto run = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--display=headless", "--drive=C:" + image, "--snap=" + (dir / "snaps")});
    return testsupport::RunRatebox(arguments, here);
  };

  const auto first = run({"/c1:first", "y", "+"});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  ASSERT_EQ(testsupport::ReadLoggedRun(here + "/ratebox.log").drives.size(), 1u);

  const auto second =
      run({"--picture=g.png", "--picture=g.pcx", "--json=r.json", "/c1:second", "y", "+"});
  ASSERT_EQ(second.exit_code, 0) << second.err;
  const std::string log_of_two = FileBytes(here + "/ratebox.log");
  EXPECT_EQ(testsupport::ReadLoggedRun(here + "/ratebox.log").drives.size(), 2u);
  EXPECT_EQ(testsupport::ShellOutput("identify -format '%m %wx%h' '" + here + "/g.png' 2>&1"), "PNG 640x480");
  EXPECT_EQ(testsupport::ShellOutput("identify -format '%m %wx%h' '" + here + "/g.pcx' 2>&1"), "PCX 640x480");
  EXPECT_EQ(testsupport::ShellOutput("jq -r .comment '" + here + "/r.json' 2>&1"), "(R) second\n");

  const auto deletion = run({"--keys=<Right><Right><Right><Right><Right><Right><Enter><Enter>g1<Enter><Enter>"
                             "d<Enter><Esc><Esc>"});
  ASSERT_EQ(deletion.exit_code, 0) << deletion.err;
  EXPECT_EQ(FileBytes(here + "/ratebox.log"), log_of_two.substr(0, log_of_two.rfind("Test Date:")));
  EXPECT_EQ(FileBytes(here + "/ratebox.BAK"), log_of_two);

  // F2 and F4 save the graph of an interactive run under their own names.
  const auto saved = run({"--keys=<F2><F4><Esc><Enter><Enter>q", "/c1:saved"});
  EXPECT_EQ(saved.exit_code, 0) << saved.err;
  EXPECT_EQ(testsupport::ShellOutput("identify -format '%m' '" + here + "/Ratebox.pcx' 2>&1"), "PCX");
  EXPECT_EQ(FileBytes(here + "/Ratebox.eps").rfind("%!PS-Adobe", 0), 0u);
  EXPECT_FALSE(WorkFileLeft(here));
}

INSTANTIATE_TEST_SUITE_P(Kinds, FatFolder, ::testing::Values("fat", "exfat"));

}  // namespace
