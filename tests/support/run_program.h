#pragma once
// Runs the real program for end-to-end tests: its exit code, what it wrote
// to standard output and error, and the snaps it left.
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct ProgramRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs binary with the arguments (no shell), standard input empty, in
// working_directory when given.
ProgramRun RunProgram(const std::string& binary, const std::vector<std::string>& arguments,
                      const std::string& working_directory = "");
// Ratebox with its waits on the virtual pause clock: the pauses between
// timed reads take no time, the reads are still timed for real.
ProgramRun RunRatebox(const std::vector<std::string>& arguments, const std::string& working_directory = "");
// Ratebox with its waits on the real clock, for runs where real time is the
// point.
ProgramRun RunRateboxOnRealClock(const std::vector<std::string>& arguments,
                                 const std::string& working_directory = "");

// A fresh empty folder for one test, removed by the caller's TempDir.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The snaps in a folder, in order (full paths).
std::vector<std::string> SnapFiles(const std::string& directory);
// The 25 text rows of a NNNN.txt snap.
std::vector<std::string> SnapRows(const std::string& snap_path);
// Whether any row of any text snap in the folder holds the text.
bool AnySnapShows(const std::string& directory, const std::string& text);

// A sparse image of size_sectors sectors; with a FAT boot sector when
// total16 or total32 is given.
void MakeImage(const std::string& path, uint64_t size_sectors, uint16_t total16 = 0, uint32_t total32 = 0,
               bool boot_sector = false);

// Whether a program of that name is on the PATH.
bool Installed(const std::string& program);
// What a shell command line writes on its standard output.
std::string ShellOutput(const std::string& command);

}  // namespace testsupport
