#include "host/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/fifo_guard.h"

namespace {

namespace files = host::files;
namespace fs = std::filesystem;

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("ratebox_files_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Sub");
    std::ofstream(dir_ / "Ratebox.pcx") << "x";
    std::ofstream(dir_ / "TEST.LOG") << "x";
    std::ofstream(dir_ / "test.log") << "x";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string At(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(Files, NamesAreFoundWithoutRegardToCase) {
  EXPECT_EQ(files::MatchName(At("ratebox.PCX")), At("Ratebox.pcx"));
  EXPECT_EQ(files::MatchName(At("sub/none")), At("Sub/none"));
  EXPECT_TRUE(files::Exists(At("RATEBOX.pcx")));
  EXPECT_FALSE(files::Exists(At("other.pcx")));
}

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
  ASSERT_EQ(files::FindDirectories(dir_.string(), entries), files::kOk);
  ASSERT_EQ(entries.size(), 2u);  // ".." and Sub
  EXPECT_EQ(entries[0].name, "..");
}

TEST_F(Files, DosErrorCodesForMissingFilesAndPaths) {
  files::File f;
  EXPECT_EQ(files::Open(At("missing.txt"), files::OpenMode::Read, f), files::kFileNotFound);
  EXPECT_EQ(files::Open(At("nodir/x.log"), files::OpenMode::CreateTruncate, f), files::kPathNotFound);
  EXPECT_EQ(files::Open(At("Sub"), files::OpenMode::Read, f), files::kAccessDenied);
}

TEST_F(Files, RenameRefusesAnExistingNameInAnyCase) {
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
  EXPECT_EQ(files::Open(At("TEST.LOG"), files::OpenMode::Append, file), files::kOk);
  EXPECT_EQ(files::WriteBytes(file, "y", 1), files::kOk);
  files::Close(file);
  EXPECT_EQ(files::ReadWhole(At("TEST.LOG"), contents), files::kOk);
  EXPECT_EQ(contents, "xy");
}

}  // namespace
