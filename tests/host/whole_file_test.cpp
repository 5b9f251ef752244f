/*
 * Exercises whole-file writing against a real temporary folder: new bytes must appear under their
 * final name complete, with no work file left beside them. Some tests go through WriteWholeFile in
 * one call. Others take the steps apart, with CreateNewFile first, then WriteBytes, then
 * PlaceNewFile or DiscardNewFile, so that they can look at the folder in between. Results are
 * judged from the disk, by reading contents back and comparing the folder's exact list of names.
 */
#include "host/whole_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/run_program.h"

namespace {

namespace files = host::files;
namespace fs = std::filesystem;

std::string Read(const std::string& path) {
  // A file that cannot be opened reads as an empty string, so a missing file shows up as a
  // mismatch against the expected bytes.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // Directory order is unspecified, so the names are sorted by byte value: capitals before small
  // letters, and "~" after both. Expected lists must be written in that order.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WholeFile, TakesTheNameOnlyWhole) {
  testsupport::TempDir dir;
  Write(dir / "target.dat", "planted target");
  const struct {
    const char* what;
    std::string earlier;   // what stood under the name: "" none, "=" the user's own link to target.dat
    const char* name_given, *name_kept;
    const char* written;   // the file that holds the new bytes
  } cases[] = {
      {"a new file", "", "new.pcx", "new.pcx", "new.pcx"},
      {"over an earlier file, whatever the case of its name", "earlier bytes", "ratebox.pcx", "Ratebox.pcx",
       "Ratebox.pcx"},
      {"through the user's own link, which is followed", "=", "ratebox.eps", "ratebox.eps", "target.dat"},
  };
  // The cases share one folder and run in order, so what one leaves is there for the next, and the
  // list after the loop holds the results of all three.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The link's target is relative, so it resolves within the temporary folder itself.
    if (c.earlier == "=") fs::create_symlink("target.dat", dir / c.name_kept);
    else if (!c.earlier.empty()) Write(dir / c.name_kept, c.earlier);
    const files::WholeFileResult result = files::WriteWholeFile(dir / c.name_given, "the new bytes");
    ASSERT_TRUE(result.Ok()) << result.Reason();
    EXPECT_EQ(fs::is_symlink(dir / c.name_kept), c.earlier == "=");
    EXPECT_EQ(Read(dir / c.written), "the new bytes");
    // In the link case target.dat is the file written, so only the other cases can expect its old
    // bytes.
    if (std::string(c.written) != "target.dat") {
      EXPECT_EQ(Read(dir / "target.dat"), "planted target");
    }
    for (const std::string& name : Names(dir.path())) EXPECT_FALSE(files::IsWorkFileName(name)) << name;
  }
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"Ratebox.pcx", "new.pcx", "ratebox.eps", "target.dat"}));
}

TEST(WholeFile, ReplacementKeepsThePermissions) {
  testsupport::TempDir dir;
  Write(dir / "kept.prn", "old");
  ::chmod((dir / "kept.prn").c_str(), 0600);
  ASSERT_TRUE(files::WriteWholeFile(dir / "kept.prn", "new").Ok());
  struct stat st {};
  ASSERT_EQ(::stat((dir / "kept.prn").c_str(), &st), 0);
  // st_mode also carries the file type, which the mask removes before the comparison with 0600.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(WholeFile, AFolderThatIsNotThereIsACreateFailure) {
  testsupport::TempDir dir;
  const files::WholeFileResult result = files::WriteWholeFile(dir / "missing/Ratebox.pcx", "bytes");
  EXPECT_EQ(result.failed_step, files::WholeFileStep::Create);
  EXPECT_EQ(result.dos_code, files::kPathNotFound);
  EXPECT_EQ(result.errno_value, ENOENT);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(WholeFile, OnlyIfFreeRefusesATakenNameInAnyCase) {
  testsupport::TempDir dir;
  Write(dir / "RATEBOX.LOG", "first run's log");
  files::NewFile file;
  ASSERT_EQ(files::CreateNewFile(dir.path(), file), files::kOk);
  ASSERT_EQ(files::WriteBytes(file.file, "second", 6), files::kOk);
  EXPECT_EQ(files::PlaceNewFile(file, dir / "ratebox.log", files::Placement::OnlyIfFree), files::kAccessDenied);
  EXPECT_EQ(Read(dir / "RATEBOX.LOG"), "first run's log");
  // The refused file leaves no name behind, even though the test never discards it.
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"RATEBOX.LOG"});
}

// Work files of processes that are gone are cleared; one whose creator is
// alive (it holds the lock), a link planted under a work file's name and
// files of other names stay.
TEST(WholeFile, StaleWorkFilesAreClearedLiveOnesKept) {
  testsupport::TempDir dir;
  Write(dir / "~RBDEAD1.$$$", "left by a killed run");
  Write(dir / "~rbdead2.$$$", "another");
  Write(dir / "ratebox.$$$", "not a work file of ours");
  Write(dir / "target.dat", "planted target");
  fs::create_symlink("target.dat", dir / "~RBLINK1.$$$");
  files::NewFile live;
  ASSERT_EQ(files::CreateNewFile(dir.path(), live), files::kOk);   // clears as it starts
  files::PlaceNewFile(live, dir / "placed.dat", files::Placement::Replace);
  // A live work file: named, its lock held by a NewFile of this process.
  files::NewFile held;
  ASSERT_EQ(files::CreateNewFile(dir.path(), held), files::kOk);
  const std::string fd_path = "/proc/self/fd/" + std::to_string(held.file.fd);
  // The held file has no name of its own until this call gives it one. The /proc entry is a
  // symbolic link, so AT_SYMLINK_FOLLOW is needed to link the open file instead of that entry.
  ASSERT_EQ(::linkat(AT_FDCWD, fd_path.c_str(), AT_FDCWD, (dir / "~RBLIVE1.$$$").c_str(), AT_SYMLINK_FOLLOW), 0);
  files::ClearStaleWorkFiles(dir.path());
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"placed.dat", "ratebox.$$$", "target.dat", "~RBLINK1.$$$",
                                                         "~RBLIVE1.$$$"}));
  files::DiscardNewFile(held);
  files::ClearStaleWorkFiles(dir.path());
  // The name that survived the first clear goes once its holder has been discarded: the lock
  // protected it, not the name.
  EXPECT_FALSE(fs::exists(dir / "~RBLIVE1.$$$"));
  EXPECT_EQ(Read(dir / "target.dat"), "planted target");
}

}  // namespace
