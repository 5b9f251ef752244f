/*
 * Checks the file functions of host::files on real files: names and masks that ignore case,
 * listings, drive paths, folders, error codes, and the refusal of pipes and devices. The Files
 * fixture gives a test its own temporary folder, filled with names that differ only in case, and
 * removes it afterwards. Functions that report a code are compared with constants such as kOk,
 * while DriveFileRefusal and MakeFolders return a text that is empty on success. The path
 * functions work on text alone and are tested without the fixture.
 */
#include "host/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>
#include <fstream>

#include "tests/support/fifo_guard.h"

namespace {

namespace files = host::files;
namespace fs = std::filesystem;

// The process number and the test's name are both part of the folder's name, so tests run side by
// side in several processes do not touch each other's files.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("ratebox_files_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed may have left a folder of the same name; it is removed first so that
    // listings count only the files made here.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Sub");
    std::ofstream(dir_ / "Ratebox.pcx") << "x";
    // This and the next name are two files only where the file system tells case apart, and the
    // counts of two below rely on that.
    std::ofstream(dir_ / "TEST.LOG") << "x";
    std::ofstream(dir_ / "test.log") << "x";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string At(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

// Parts that exist take their spelling from the disk, and a last part that does not exist stays as
// given: "sub/none" becomes "Sub/none", so a new file can be made under the name asked for.
TEST_F(Files, NamesAreFoundWithoutRegardToCase) {
  EXPECT_EQ(files::MatchName(At("ratebox.PCX")), At("Ratebox.pcx"));
  EXPECT_EQ(files::MatchName(At("sub/none")), At("Sub/none"));
  EXPECT_TRUE(files::Exists(At("RATEBOX.pcx")));
  EXPECT_FALSE(files::Exists(At("other.pcx")));
}

// The table fixes the DOS rules: "*.*" also takes a name without a dot, "?" stands for one
// character here, so "a?.c" takes ab.c but not abc.c, and a mask must reach the end of the name,
// so "*.log" leaves x.log.bak out.
TEST_F(Files, MasksMatchWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* mask;
    bool matches;
  } cases[] = {{"TEST.LOG", "*.log", true}, {"a.pcx", "*.log", false}, {"README", "*.*", true},
               {"ab.c", "a?.c", true},       {"abc.c", "a?.c", false},  {"x.log.bak", "*.log", false}};
  for (const Case& c : cases) EXPECT_EQ(files::MatchesMask(c.name, c.mask), c.matches) << c.name << " " << c.mask;
  std::vector<files::DirEntry> entries;
  ASSERT_EQ(files::FindFiles(dir_.string(), "*.log", files::HiddenFiles::Skipped, entries), files::kOk);
  EXPECT_EQ(entries.size(), 2u);
  // The same vector is passed again and must be replaced, not added to: with the two files left in
  // it there would be four entries.
  ASSERT_EQ(files::FindDirectories(dir_.string(), entries), files::kOk);
  ASSERT_EQ(entries.size(), 2u);  // ".." and Sub
  EXPECT_EQ(entries[0].name, "..");
}

// Files and folders are listed apart; a hidden file only when asked for,
// a hidden folder never.
TEST_F(Files, FilesAndFoldersAreFoundApartAndHiddenFilesOnlyWhenAsked) {
  // A leading dot is what makes a name hidden.
  std::ofstream(dir_ / ".old.log") << "x";
  fs::create_directories(dir_ / ".cache");
  const struct {
    files::HiddenFiles hidden;
    std::vector<std::string> names;
  } cases[] = {
      {files::HiddenFiles::Skipped, {"TEST.LOG", "test.log"}},
      {files::HiddenFiles::Listed, {".old.log", "TEST.LOG", "test.log"}},
  };
  std::vector<files::DirEntry> entries;
  for (const auto& c : cases) {
    ASSERT_EQ(files::FindFiles(dir_.string(), "*.log", c.hidden, entries), files::kOk);
    std::vector<std::string> names;
    for (const files::DirEntry& entry : entries) names.push_back(entry.name);
    // A folder is read in no fixed order, so the names are sorted first. The sort is by character
    // code, which puts "." before "T" and "T" before "t".
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names);
  }
  ASSERT_EQ(files::FindDirectories(dir_.string(), entries), files::kOk);
  std::vector<std::string> folders;
  for (const files::DirEntry& entry : entries) folders.push_back(entry.name);
  EXPECT_EQ(folders, (std::vector<std::string>{"..", "Sub"}));
  EXPECT_EQ(files::FindFiles(At("missing"), "*.log", files::HiddenFiles::Skipped, entries), files::kPathNotFound);
  // A folder that exists but holds no match gives another code than a folder that is missing.
  EXPECT_EQ(files::FindFiles(At("Sub"), "*.log", files::HiddenFiles::Listed, entries), files::kNoMoreFiles);
}

// A drive's path is looked at, never opened: the system's word when it is
// missing, a plain refusal for what is neither an image nor a device.
TEST_F(Files, ADrivePathIsAnImageFileOrABlockDevice) {
  // An ordinary file passes whatever its ending, as Ratebox.pcx shows. /dev/null is a device but a
  // character device, so it is refused like the folder.
  const struct {
    std::string path;
    std::string refusal;
  } cases[] = {
      {At("Ratebox.pcx"), ""},
      {At("missing.img"), "No such file or directory"},
      {At("Sub"), "not a block device or an image file"},
      {"/dev/null", "not a block device or an image file"},
  };
  for (const auto& c : cases) EXPECT_EQ(files::DriveFileRefusal(c.path), c.refusal) << c.path;
}

TEST_F(Files, FoldersAreMadeWithThoseAboveThemOrTheSystemSaysWhyNot) {
  EXPECT_EQ(files::MakeFolders(At("a/b/c")), "");
  EXPECT_TRUE(fs::is_directory(dir_ / "a" / "b" / "c"));
  EXPECT_EQ(files::MakeFolders(At("a/b/c")), "");  // there already
  EXPECT_NE(files::MakeFolders(At("Ratebox.pcx/d")), "");
}

// A slash at the end is kept, doubled slashes become one, and ".." at the root stays at the root:
// "/a/../.." gives "/".
TEST(FilePaths, PathsAreMadePlainWithoutLookingAtTheDisk) {
  const struct {
    const char* path;
    const char* plain;
  } cases[] = {
      {"/a/b/../c/./d", "/a/c/d"}, {"/a//b/", "/a/b/"}, {"/a/../..", "/"}, {"/x/y/../", "/x/"}, {"/", "/"},
  };
  for (const auto& c : cases) EXPECT_EQ(files::NormalPath(c.path), c.plain) << c.path;
  const std::string here = fs::current_path().string();
  EXPECT_EQ(files::AbsoluteNormalPath("*.log"), here + "/*.log");
  EXPECT_EQ(files::AbsoluteNormalPath("sub/../x.pcx"), here + "/x.pcx");
  EXPECT_EQ(files::AbsoluteNormalPath("/tmp/./a"), "/tmp/a");
}

TEST_F(Files, DosErrorCodesForMissingFilesAndPaths) {
  // One File serves for all three calls because each of them fails. A missing folder on the way is
  // told apart from a missing file, even when the file was to be created.
  files::File f;
  EXPECT_EQ(files::Open(At("missing.txt"), files::OpenMode::Read, f), files::kFileNotFound);
  EXPECT_EQ(files::Open(At("nodir/x.log"), files::OpenMode::CreateTruncate, f), files::kPathNotFound);
  EXPECT_EQ(files::Open(At("Sub"), files::OpenMode::Read, f), files::kAccessDenied);
}

TEST_F(Files, RenameRefusesAnExistingNameInAnyCase) {
  // The target exists as Ratebox.pcx, in another case. The refusal must leave that file in place,
  // since the next line renames it.
  EXPECT_NE(files::Rename(At("test.log"), At("ratebox.pcx")), files::kOk);
  EXPECT_EQ(files::Rename(At("RATEBOX.PCX"), At("TEST1.pcx")), files::kOk);
  EXPECT_TRUE(files::Exists(At("test1.pcx")));
  EXPECT_EQ(files::Rename(At("gone.pcx"), At("new.pcx")), files::kFileNotFound);
}

}  // namespace

namespace {

// Only plain files are opened: a pipe or a device is refused at once with
// its own code, in every mode, and never waited on.
TEST_F(Files, APipeOrADeviceIsRefusedWithoutWaiting) {
  testsupport::FifoGuard pipe(At("pipe.log"));
  ASSERT_TRUE(pipe.made());
  // The second spelling reaches the same pipe through the matching of names without case. Three
  // paths in four modes make twelve opens.
  for (const std::string& path : {At("pipe.log"), At("PIPE.LOG"), std::string("/dev/null")}) {
    for (const files::OpenMode mode : {files::OpenMode::Read, files::OpenMode::ReadWrite, files::OpenMode::Append,
                                       files::OpenMode::CreateTruncate}) {
      SCOPED_TRACE(path + " mode " + std::to_string(int(mode)));
      files::File file;
      EXPECT_EQ(files::Open(path, mode, file), files::kNotARegularFile);
      EXPECT_LT(file.fd, 0);
    }
  }
  std::string contents;
  EXPECT_EQ(files::ReadWhole(At("pipe.log"), contents), files::kNotARegularFile);
  EXPECT_FALSE(pipe.held_up()) << "an open waited on the pipe";
  // Plain files open as before.
  files::File file;
  // The file holds the "x" from SetUp, so appending "y" gives "xy"; an open that truncated it
  // would leave "y". It is closed before it is read back.
  EXPECT_EQ(files::Open(At("TEST.LOG"), files::OpenMode::Append, file), files::kOk);
  EXPECT_EQ(files::WriteBytes(file, "y", 1), files::kOk);
  files::Close(file);
  EXPECT_EQ(files::ReadWhole(At("TEST.LOG"), contents), files::kOk);
  EXPECT_EQ(contents, "xy");
}

}  // namespace
