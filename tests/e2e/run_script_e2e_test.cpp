// scripts/run.sh on a small stand-in tree: it runs the build tools only
// when something of the program's sources or the commit changed since its
// last build, and then starts the program with the arguments given.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ProgramRun;
using testsupport::RunProgram;
using testsupport::TempDir;

// A tree with the real run.sh, a stand-in setup.sh, cmake and program that
// write what they were asked to the file "calls", and the stamp of a last
// build at time 2000 with every file older.
class RunScript : public ::testing::Test {
 public:
  void SetUp() override { MakeTree(); }

  // The tree as it is after a build, made again from nothing.
  void MakeTree() {
    fs::remove_all(top.path());
    for (const char* dir : {"scripts", "app/sub", "tests", "docs", "build", "bin", ".git/logs"})
      fs::create_directories(top / dir);
    fs::copy_file(std::string(RATEBOX_SOURCE_DIR) + "/scripts/run.sh", top / "scripts/run.sh");
    Script("scripts/setup.sh", "echo setup \"$@\" >>'" + top / "calls" + "'");
    // The build tools talk on standard output, the program too.
    Script("bin/cmake", "echo cmake \"$@\" >>'" + top / "calls" + "'\necho \"[cmake $1]\"\n[ -z \"${FAIL_BUILD:-}\" ]");
    Script("build/ratebox", "echo program \"$@\" >>'" + top / "calls" + "'\necho menu");
    for (const char* file : {"CMakeLists.txt", "app/main.cpp", "app/sub/part.cpp", "README.md", "tests/t.cpp",
                             "docs/d.md", ".git/HEAD", ".git/logs/HEAD", "build/CMakeCache.txt"})
      std::ofstream(top / file) << "x\n";
    std::ofstream(top / "build/.run-stamp");
    Age(".", 1000);
    Age("build/.run-stamp", 2000);
  }

  void Script(const std::string& path, const std::string& body) {
    std::ofstream(top / path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(top / path, fs::perms::owner_all);
  }
  // Sets the modification time of a file (or of everything below a folder)
  // to a moment in seconds since 1970.
  void Age(const std::string& path, int seconds) {
    ASSERT_EQ(RunProgram("/bin/sh", {"-c", "find '" + top / path + "' -exec touch -h -d @" +
                                               std::to_string(seconds) + " {} +"}).exit_code,
              0);
  }
  ProgramRun Run(const std::string& environment = "") {
    fs::remove(top / "calls");
    return RunProgram("/bin/sh", {"-c", environment + " PATH='" + top / "bin" + "':$PATH '" + top /
                                            "scripts/run.sh' --drive=C:disk.img /c +"});
  }
  std::string Calls() {
    std::ifstream in(top / "calls");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  TempDir top;
};

constexpr const char* kProgram = "program --drive=C:disk.img /c +\n";

TEST_F(RunScript, WithNothingChangedStartsTheProgramWithoutTheBuildTools) {
  const ProgramRun run = Run();
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Calls(), kProgram);
  EXPECT_EQ(run.out, "menu\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(RunScript, BuildsWhenTheSourcesOrTheCommitChanged) {
  const std::string build = "setup build\ncmake --build " + top / "scripts/../build" + " --target ratebox tonmap -j";
  struct Case {
    const char* what;
    std::function<void(RunScript&)> change;
    bool builds;
  } cases[] = {
      {"an edited source", [](RunScript& t) { t.Age("app/main.cpp", 3000); }, true},
      {"a file in a folder below", [](RunScript& t) { t.Age("app/sub/part.cpp", 3000); }, true},
      {"a removed file", [](RunScript& t) { fs::remove(t.top / "app/sub/part.cpp"); }, true},
      {"the top CMakeLists.txt", [](RunScript& t) { t.Age("CMakeLists.txt", 3000); }, true},
      {"a commit", [](RunScript& t) { t.Age(".git/logs/HEAD", 3000); }, true},
      {"a new folder of sources", [](RunScript& t) { fs::create_directory(t.top / "newpart"); }, true},
      {"the README", [](RunScript& t) { t.Age("README.md", 3000); }, false},
      {"what a run leaves at the top", [](RunScript& t) { std::ofstream(t.top / "ratebox.log") << "x"; }, false},
      {"a test", [](RunScript& t) { t.Age("tests/t.cpp", 3000); }, false},
      {"a document", [](RunScript& t) { t.Age("docs/d.md", 3000); }, false},
  };
  for (const Case& c : cases) {
    MakeTree();
    c.change(*this);
    const ProgramRun run = Run();
    EXPECT_EQ(run.exit_code, 0) << c.what << run.err;
    const std::string calls = Calls();
    if (c.builds) {
      EXPECT_TRUE(calls.starts_with(build)) << c.what << "\n" << calls;
      EXPECT_TRUE(calls.ends_with(kProgram)) << c.what << "\n" << calls;
      // Built: the next start finds nothing changed.
      Run();
      EXPECT_EQ(Calls(), kProgram) << c.what;
    } else {
      EXPECT_EQ(calls, kProgram) << c.what;
    }
  }
}

TEST_F(RunScript, AFirstStartConfiguresTheProgramAloneAndShowsTheBuildOnStandardError) {
  fs::remove(top / "build/.run-stamp");
  fs::remove(top / "build/CMakeCache.txt");
  const ProgramRun run = Run();
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const std::string calls = Calls();
  EXPECT_NE(calls.find("cmake -S " + top / "scripts/.. -B " + top / "scripts/../build" +
                       " -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRATEBOX_TESTS=OFF -DRATEBOX_BENCH=OFF\n"),
            std::string::npos)
      << calls;
  EXPECT_NE(calls.find("--target ratebox tonmap"), std::string::npos) << calls;
  EXPECT_TRUE(calls.ends_with(kProgram)) << calls;
  EXPECT_TRUE(fs::exists(top / "build/.run-stamp"));
  // Standard output is the program's alone.
  EXPECT_EQ(run.out, "menu\n");
  EXPECT_EQ(run.err, "[cmake -S]\n[cmake --build]\n");
}

TEST_F(RunScript, AFailedBuildDoesNotStartTheProgramAndIsTriedAgain) {
  Age("app/main.cpp", 3000);
  const ProgramRun failed = Run("FAIL_BUILD=1");
  EXPECT_NE(failed.exit_code, 0);
  EXPECT_EQ(Calls().find("program"), std::string::npos) << Calls();
  const ProgramRun again = Run();
  EXPECT_EQ(again.exit_code, 0);
  EXPECT_NE(Calls().find("cmake --build"), std::string::npos) << Calls();
}

}  // namespace
