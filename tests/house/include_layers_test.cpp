// The house's floor plan, checked on the sources themselves: every include
// between top-level folders points down the layers, and no two units (a
// header with its source) reach each other through includes. The map in
// docs/architecture.md draws the same layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/house/source_text.h"

namespace {

namespace fs = std::filesystem;

// Top first. A folder may include its own files and those of folders
// further down; never one further up.
const std::vector<std::string> kLayers = {
    "app", "compare", "testlog", "graph", "export", "measure", "settings", "console", "data", "frontend", "pc", "host", "cp437",
};

// The programs and tools beside Ratebox, with the only folders they may use.
const std::map<std::string, std::set<std::string>> kBesideTheLayers = {
    {"tonmap", {"export", "cp437"}},
    {"tools", {"console", "frontend", "cp437"}},  // frontend: the icon's pixels
};

struct Include {
  std::string from;   // path of the including file, from the source root
  std::string to;     // the included path, as written
  int line = 0;
};

std::string TopFolder(const std::string& path) { return path.substr(0, path.find('/')); }

// A unit is a header and its sources: "pc/keyboard" for pc/keyboard.h and
// pc/keyboard.cpp (and a name_linux.cpp beside a name.h goes with it too).
std::string UnitOf(const std::string& path) { return path.substr(0, path.rfind('.')); }

std::vector<Include> ProgramIncludes(const fs::path& root) {
  std::vector<Include> includes;
  const std::regex quoted_include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> tops = kLayers;
  for (const auto& [folder, allowed] : kBesideTheLayers) tops.push_back(folder);
  for (const std::string& top : tops) {
    if (!fs::exists(root / top)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".h" && extension != ".cpp") continue;
      const std::string from = fs::relative(entry.path(), root).generic_string();
      std::ifstream in(entry.path());
      std::string text;
      for (int line = 1; std::getline(in, text); ++line) {
        std::smatch match;
        if (std::regex_search(text, match, quoted_include)) includes.push_back({from, match[1].str(), line});
      }
    }
  }
  return includes;
}

int Rank(const std::string& folder) {
  const auto it = std::find(kLayers.begin(), kLayers.end(), folder);
  return it == kLayers.end() ? -1 : static_cast<int>(kLayers.end() - it);
}

// Why the include may not stand, or empty when it may.
std::string Violation(const Include& include) {
  const std::string from = TopFolder(include.from);
  const std::string to = TopFolder(include.to);
  if (from == to) return {};
  if (const auto beside = kBesideTheLayers.find(from); beside != kBesideTheLayers.end())
    return beside->second.count(to) ? std::string{} : from + "/ may use only its own folders";
  if (Rank(to) < 0) return to + "/ is no layer of the program";
  if (Rank(to) > Rank(from)) return to + "/ stands above " + from + "/";
  return {};
}

// The cycles among units, each as its chain of units.
std::vector<std::vector<std::string>> UnitCycles(const std::vector<Include>& includes) {
  std::map<std::string, std::set<std::string>> edges;
  for (const Include& include : includes) {
    const std::string from = UnitOf(include.from), to = UnitOf(include.to);
    if (from != to) edges[from].insert(to);
  }
  std::vector<std::vector<std::string>> cycles;
  std::map<std::string, int> state;   // 0 unseen, 1 on the path, 2 done
  std::vector<std::string> path;
  std::function<void(const std::string&)> visit = [&](const std::string& unit) {
    state[unit] = 1;
    path.push_back(unit);
    for (const std::string& next : edges[unit]) {
      if (state[next] == 1) {
        auto start = std::find(path.begin(), path.end(), next);
        std::vector<std::string> cycle(start, path.end());
        cycle.push_back(next);
        cycles.push_back(cycle);
      } else if (state[next] == 0) {
        visit(next);
      }
    }
    path.pop_back();
    state[unit] = 2;
  };
  for (const auto& [unit, targets] : edges)
    if (state[unit] == 0) visit(unit);
  return cycles;
}

TEST(IncludeLayers, TheCheckSeesAnUpwardIncludeAndACycle) {
  EXPECT_NE(Violation({"measure/calibration.cpp", "graph/graph_screen.h", 1}), "");
  EXPECT_NE(Violation({"host/shutdown.cpp", "pc/text_console.h", 1}), "");
  EXPECT_NE(Violation({"tonmap/tonmap.cpp", "graph/palette.h", 1}), "");
  EXPECT_EQ(Violation({"graph/palette.cpp", "pc/display.h", 1}), "");
  EXPECT_EQ(Violation({"tonmap/tonmap.cpp", "export/pcx_format.h", 1}), "");
  const std::vector<Include> knot = {{"testlog/a.cpp", "testlog/b.h", 1}, {"testlog/b.cpp", "testlog/a.h", 1}};
  EXPECT_EQ(UnitCycles(knot).size(), 1u);
  const std::vector<Include> chain = {{"testlog/a.cpp", "testlog/b.h", 1}, {"testlog/b.cpp", "testlog/c.h", 1}};
  EXPECT_TRUE(UnitCycles(chain).empty());
}

TEST(IncludeLayers, EveryIncludeBetweenFoldersPointsDown) {
  const std::vector<Include> includes = ProgramIncludes(RATEBOX_SOURCE_DIR);
  ASSERT_GT(includes.size(), 100u) << "the sources were not found under " << RATEBOX_SOURCE_DIR;
  std::string report;
  for (const Include& include : includes)
    if (const std::string why = Violation(include); !why.empty())
      report += include.from + ":" + std::to_string(include.line) + " includes " + include.to + ": " + why + "\n";
  EXPECT_EQ(report, "");
}

TEST(IncludeLayers, NoTwoUnitsIncludeEachOther) {
  std::string report;
  for (const auto& cycle : UnitCycles(ProgramIncludes(RATEBOX_SOURCE_DIR))) {
    for (size_t k = 0; k < cycle.size(); ++k) report += (k ? " -> " : "") + cycle[k];
    report += "\n";
  }
  EXPECT_EQ(report, "");
}

// measure/ measures and returns records: what it shows goes through its
// observer, so it reaches none of the folders that draw, though they are
// below it.
const std::set<std::string> kNotFromMeasure = {"console", "graph", "frontend"};

// Why a file of measure/ may not include this, or empty when it may.
std::string MeasureViolation(const Include& include) {
  if (TopFolder(include.from) != "measure") return {};
  const std::string to = TopFolder(include.to);
  return kNotFromMeasure.count(to) ? "measure/ draws nothing: " + to + "/ is not for it" : std::string{};
}

TEST(IncludeLayers, TheCheckSeesMeasureReachForTheScreen) {
  EXPECT_NE(MeasureViolation({"measure/calibration.cpp", "console/text_utils.h", 1}), "");
  EXPECT_NE(MeasureViolation({"measure/drive_measurement.h", "frontend/snap.h", 1}), "");
  EXPECT_NE(MeasureViolation({"measure/sector_reader.cpp", "graph/graph_screen.h", 1}), "");
  EXPECT_EQ(MeasureViolation({"measure/sector_reader.cpp", "host/disk.h", 1}), "");
  EXPECT_EQ(MeasureViolation({"measure/stop_key.cpp", "pc/text_console.h", 1}), "");
  EXPECT_EQ(MeasureViolation({"app/run_screen.cpp", "console/text_utils.h", 1}), "");
}

TEST(IncludeLayers, MeasureIncludesNothingThatDraws) {
  std::string report;
  for (const Include& include : ProgramIncludes(RATEBOX_SOURCE_DIR))
    if (const std::string why = MeasureViolation(include); !why.empty())
      report += include.from + ":" + std::to_string(include.line) + " includes " + include.to + ": " + why + "\n";
  EXPECT_EQ(report, "");
}

// Who may end the process. An end is decided where it is found and thrown
// up to main (host::ProgramEnd), which runs the shutdown chain; only app/
// and the shutdown module (host/shutdown, host/stop_signals) may end the
// process, throw that end, or call what does. Everywhere else an ending
// call is a breach: the process functions (exit, _exit, _Exit, abort,
// quick_exit, std::terminate, raise, kill) and the program's own enders
// (EndProgram, RuntimeError, a ProgramEnd made, and the enders that ended
// at once before every end went up to main: EndAsSignal, EndBySignal,
// EndIfPending, EndKeysExhausted). Comments and literals do not count. The
// one exception is named with its reason.
struct EndingException {
  const char* file;
  const char* call;
  const char* why;
};
const EndingException kEndingExceptions[] = {
    {"host/printer.cpp", "_exit", "the forked child of a printer command ends when its exec fails"},
    {"host/printer.cpp", "kill", "the printer command's own process group is ended, never the program"},
};

bool MayEndTheProcess(const std::string& path) {
  return TopFolder(path) == "app" || UnitOf(path) == "host/shutdown" || UnitOf(path) == "host/stop_signals";
}

// "file:line: call" for every ending call the file may not hold.
std::string EndingBreaches(const std::string& path, const std::string& text) {
  if (MayEndTheProcess(path)) return {};
  static const std::regex ending_call(
      R"re((?:^|[^\w])(exit|_exit|_Exit|abort|quick_exit|terminate|raise|kill|EndProgram|RuntimeError|EndAsSignal|EndBySignal|EndIfPending|EndKeysExhausted)\s*\(|\b(ProgramEnd)\s*\{)re");
  const std::string code = house::CodeOnly(text);
  std::string report;
  int line = 1;
  size_t line_begin = 0;
  for (auto it = std::sregex_iterator(code.begin(), code.end(), ending_call); it != std::sregex_iterator(); ++it) {
    const std::string call = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
    const bool excepted = std::any_of(std::begin(kEndingExceptions), std::end(kEndingExceptions),
                                      [&](const EndingException& e) { return path == e.file && call == e.call; });
    if (excepted) continue;
    const size_t at = static_cast<size_t>(it->position());
    line += static_cast<int>(std::count(code.begin() + static_cast<std::ptrdiff_t>(line_begin),
                                        code.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    line_begin = at;
    report += path + ":" + std::to_string(line) + ": " + call + "\n";
  }
  return report;
}

TEST(EndingRule, TheCheckSeesAnEndingCallOutsideAppAndTheShutdownModule) {
  const struct {
    const char* path;
    const char* text;
    bool breach;
  } cases[] = {
      {"frontend/headless.cpp", "void F() { host::EndProgram(1); }", true},
      {"pc/keyboard.cpp", "void F() { throw host::ProgramEnd{255, 0, {}}; }", true},
      {"frontend/terminal/restore.cpp", "void F(int s) { std::raise(s); }", true},
      {"testlog/log_writer.cpp", "if (bad) std::exit(1);", true},
      {"graph/graph_screen.cpp", "  _exit(3);", true},
      {"measure/calibration.cpp", "host::RuntimeError(code);", true},
      {"frontend/headless.cpp", "void NoRetrace() { host::stop_signals::EndIfPending(); }", true},
      {"pc/keyboard.cpp", "if (done) host::EndKeysExhausted();", true},
      {"frontend/headless.cpp", "void NoRetrace() { host::stop_signals::StopIfDue(); }", false},
      {"frontend/x.cpp", "// the exit(1) of a comment\nconst char* t = \"abort()\";", false},
      {"frontend/terminal/restore.cpp", "std::atexit(GiveBack); on_exit_hook(); Shutdown(1);", false},
      {"app/program_stops.cpp", "host::EndProgram(1);", false},
      {"host/shutdown.cpp", "throw ProgramEnd{exit_code, 0, {}};", false},
      {"host/stop_signals.cpp", "raise(signal_number);", false},
      {"host/printer.cpp", "_exit(127);", false},
      {"host/printer.cpp", "exit(1);", true},
  };
  for (const auto& c : cases) EXPECT_EQ(!EndingBreaches(c.path, c.text).empty(), c.breach) << c.path << ": " << c.text;
  EXPECT_EQ(EndingBreaches("pc/a.cpp", "int a;\nvoid F() {\n  abort();\n}\n"), "pc/a.cpp:3: abort\n");
}

TEST(EndingRule, OnlyAppAndTheShutdownModuleEndTheProcess) {
  const std::vector<house::SourceFile> sources = house::ProgramSources(RATEBOX_SOURCE_DIR);
  ASSERT_GT(sources.size(), 100u) << "the sources were not found under " << RATEBOX_SOURCE_DIR;
  std::string report;
  for (const house::SourceFile& source : sources) report += EndingBreaches(source.path, source.text);
  EXPECT_EQ(report, "");
}

}  // namespace
