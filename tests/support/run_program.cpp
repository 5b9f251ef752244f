/*
 * Runs a program as a child process with its output sent to two files in a throwaway folder, and
 * reads them back once it has ended, so no full pipe can block either side. The Ratebox runners
 * differ only in their clock option. The other helpers give tests scratch folders, read snaps
 * back, make disk images and ask the shell about tools.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace testsupport {

namespace {
// A file that cannot be opened reads as empty text, just like an empty one.
std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}
}  // namespace

ProgramRun RunProgram(const std::string& binary, const std::vector<std::string>& arguments,
                      const std::string& working_directory) {
  TempDir io;
  const std::string out_path = io / "stdout", err_path = io / "stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The child changes folder before the program starts, so the test's own current folder stays as
  // it was.
  if (!working_directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, working_directory.c_str());
  // The pointers lead into binary and arguments, which must outlive the spawn; the list ends with
  // a null.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(binary.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ProgramRun run;
  pid_t pid = 0;
  if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // An exit with 3 gives 3, a death by SIGKILL (9) gives 137; when the spawn fails, exit_code
    // stays -1.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  // Both files must be read before io goes out of scope and removes them.
  run.out = ReadAll(out_path);
  run.err = ReadAll(err_path);
  return run;
}

ProgramRun RunRatebox(const std::vector<std::string>& arguments, const std::string& working_directory) {
  std::vector<std::string> with_clock = {"--pause-clock=virtual"};
  with_clock.insert(with_clock.end(), arguments.begin(), arguments.end());
  return RunProgram(RATEBOX_BINARY, with_clock, working_directory);
}

ProgramRun RunRateboxOnRealClock(const std::vector<std::string>& arguments, const std::string& working_directory) {
  return RunProgram(RATEBOX_BINARY, arguments, working_directory);
}

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  // The process number keeps test programs running side by side apart, the counter the folders
  // within one process.
  path_ = (std::filesystem::temp_directory_path() /
           ("ratebox_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++)))
              .string();
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code remove_all reports instead of throwing, which in a destructor would end the
  // test program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> SnapFiles(const std::string& directory) {
  std::vector<std::string> files;
  std::error_code ec;
  // A folder that cannot be opened gives an empty list. The iterator's order is unspecified, hence
  // the sort.
  for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> SnapRows(const std::string& snap_path) {
  std::vector<std::string> rows;
  std::istringstream text(ReadAll(snap_path));
  std::string line;
  while (rows.size() < 25 && std::getline(text, line)) rows.push_back(line);
  return rows;
}

bool AnySnapShows(const std::string& directory, const std::string& text) {
  for (const std::string& file : SnapFiles(directory)) {
    // The size test comes first because size() - 4 would wrap round for a shorter path.
    if (file.size() < 4 || file.substr(file.size() - 4) != ".txt") continue;
    for (const std::string& row : SnapRows(file))
      if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

void MakeImage(const std::string& path, uint64_t size_sectors, uint16_t total16, uint32_t total32,
               bool boot_sector) {
  {
    // The block closes the new empty file before resize_file, which needs an existing one.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
  }
  std::filesystem::resize_file(path, size_sectors * 512);
  // boot_sector asks for the sector even when both totals are 0.
  if (!boot_sector && total16 == 0 && total32 == 0) return;
  uint8_t sector[512] = {};
  sector[0] = 0xEB;
  sector[1] = 0x3C;
  sector[2] = 0x90;
  sector[0x0B] = 0x00;  // 512 bytes per sector
  sector[0x0C] = 0x02;
  // Low byte first: 2880 (0x0B40) is stored as 0x40, 0x0B.
  sector[0x13] = static_cast<uint8_t>(total16);
  sector[0x14] = static_cast<uint8_t>(total16 >> 8);
  for (int i = 0; i < 4; ++i) sector[0x20 + i] = static_cast<uint8_t>(total32 >> (8 * i));
  sector[510] = 0x55;
  sector[511] = 0xAA;
  // Opening for reading as well keeps the contents; out alone would cut the image to nothing.
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.write(reinterpret_cast<const char*>(sector), 512);
}

bool Installed(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The command's exit status is dropped; a pipe that cannot be opened gives empty text.
std::string ShellOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[65536];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    pclose(pipe);
  }
  return out;
}

}  // namespace testsupport
