// A file the program commits (a new log, a deletion's backup, a picture,
// the results file it creates) has its folder flushed after the link,
// rename or exclusive creation that gives it its name, so that the name
// outlasts a power cut as the bytes do. Seen in the system calls, by strace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "host/whole_file.h"
#include "tests/support/host_devices.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

struct Commit {
  std::string name;
  bool folder_flushed = false;
};

// The names committed in the trace, each with whether a directory's fsync
// followed before the next commit.
std::vector<Commit> CommitsOf(const std::string& trace_path) {
  std::ifstream trace(trace_path);
  const std::regex open_call(R"re(openat\(AT_FDCWD, "([^"]*)", ([A-Z_|]*)[^)]*\)\s+= (\d+))re");
  const std::regex name_call(R"re((?:link|linkat|rename|renameat|renameat2)\((?:AT_FDCWD, )?"[^"]*", (?:AT_FDCWD, )?"([^"]*)"[^)]*\)\s+= 0)re");
  const std::regex sync_call(R"re(fsync\((\d+)\)\s+= 0)re");
  std::map<std::string, bool> directory_fds;
  std::vector<Commit> commits;
  std::smatch m;
  for (std::string line; std::getline(trace, line);) {
    if (std::regex_search(line, m, open_call)) {
      const std::string flags = m[2];
      directory_fds[m[3]] = flags.find("O_DIRECTORY") != std::string::npos;
      if (flags.find("O_EXCL") != std::string::npos && !host::files::IsWorkFileName(fs::path(m[1].str()).filename()))
        commits.push_back({m[1], false});
    } else if (std::regex_search(line, m, name_call)) {
      if (!host::files::IsWorkFileName(fs::path(m[1].str()).filename())) commits.push_back({m[1], false});
    } else if (std::regex_search(line, m, sync_call) && directory_fds[m[1]] && !commits.empty()) {
      commits.back().folder_flushed = true;
    }
  }
  return commits;
}

TEST(FolderSync, EveryCommittedNameHasItsFolderFlushed) {
  const std::string strace = testsupport::FindTool({"/usr/bin/strace", "/bin/strace"});
  if (strace.empty()) GTEST_SKIP() << "strace is not installed";
  testsupport::TempDir dir;
  const std::string image = dir / "disk.img";
  testsupport::MakeImage(image, 4000);
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    std::vector<std::string> committed;   // the names that must be among the commits
  } cases[] = {
      {"a new log and the results file", {"--json=r.json", "/c1:first", "y", "+"}, {"ratebox.log", "r.json"}},
      {"a picture", {"--picture=g.png", "/c1:second", "y", "+"}, {"g.png"}},
      {"the deletion's backup",
       {"--keys=<Right><Right><Right><Right><Right><Right><Enter><Enter>g1<Enter><Enter>d<Enter><Esc><Esc>"},
       {"ratebox.BAK"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string trace = dir / "trace.txt";
    // The leak checker of a sanitizer build cannot run under ptrace; the
    // other checks still do.
    std::vector<std::string> arguments = {"-f", "-o", trace, "-e", "trace=openat,link,linkat,rename,renameat,renameat2,fsync",
                                          "-E", "ASAN_OPTIONS=detect_leaks=0", RATEBOX_BINARY, "--pause-clock=virtual", "--display=headless",
                                          "--drive=C:" + image};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto run = testsupport::RunProgram(strace, arguments, dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::vector<Commit> commits = CommitsOf(trace);
    for (const std::string& name : c.committed) {
      bool seen = false;
      for (const Commit& commit : commits) seen = seen || fs::path(commit.name).filename() == name;
      EXPECT_TRUE(seen) << name << " was never committed";
    }
    for (const Commit& commit : commits) EXPECT_TRUE(commit.folder_flushed) << commit.name << ": its folder was not flushed";
  }
}

}  // namespace
