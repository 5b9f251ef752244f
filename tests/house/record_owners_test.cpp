// Each record is its owner's: the test's settings are named only in app/
// (the program that keeps them) and settings/ (their owner); the graph's
// record is read and written only in graph/, and app/ names it only where
// the program keeps it, to hand it on. Checked on the code of the sources
// (comments and literals left out).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/house/source_text.h"

namespace {

struct OwnerRule {
  const char* what;
  std::regex names;                     // what only the owners may name
  std::vector<std::string> owners;      // folders, or files, that may
};

const std::vector<OwnerRule>& Rules() {
  static const std::vector<OwnerRule> rules = {
      {"the settings' record", std::regex(R"re(\bTestSettings\b)re"), {"app/", "settings/"}},
      // The record's type, where the program keeps it, and its members
      // wherever they would be reached.
      {"the graph's record", std::regex(R"re(\bGraphState\b)re"), {"graph/", "app/program_records.h"}},
      {"a member of the graph's record",
       std::regex(R"re(\.\s*graph\s*\.|\b(test_date_text|test_time_text|legend_text_x|replaced_curve_at)\b)re"),
       {"graph/"}},
  };
  return rules;
}

bool OwnedBy(const std::string& path, const std::vector<std::string>& owners) {
  for (const std::string& owner : owners)
    if (path == owner || (owner.back() == '/' && path.rfind(owner, 0) == 0)) return true;
  return false;
}

// One line for each name a file that is not the owner's uses.
std::string Trespasses(const std::string& path, const std::string& text) {
  std::string report;
  const std::string code = house::CodeOnly(text);
  for (const OwnerRule& rule : Rules()) {
    if (OwnedBy(path, rule.owners)) continue;
    for (std::sregex_iterator it(code.begin(), code.end(), rule.names), end; it != end; ++it)
      report += path + ": " + rule.what + " (" + it->str() + ")\n";
  }
  return report;
}

TEST(RecordOwners, TheCheckSeesARecordNamedOutsideItsOwners) {
  const struct {
    const char* path;
    const char* text;
    bool trespasses;
  } cases[] = {
      {"app/setup_dispatcher.cpp", "void TestSetup(settings::TestSettings& settings);", false},
      {"settings/run_settings.h", "struct TestSettings { bool log_on = false; };", false},
      {"measure/calibration.cpp", "const settings::TestSettings& s = Settings();", true},
      {"measure/calibration.cpp", "const settings::TestDrive& drive; // TestSettings in a comment", false},
      {"app/program_records.h", "graph::GraphState graph;", false},
      {"app/run_sequence.cpp", "graph::GraphState& state = program.graph;", true},
      {"app/run_sequence.cpp", "graph::ScreenCurves curves(program.graph, program.palettes);", false},
      {"app/program_stops.cpp", "program.graph.axis = {};", true},
      {"testlog/log_analysis.cpp", "const std::string date = state.test_date_text;", true},
      {"graph/screen_curves.cpp", "return graph::OpenGraph(state_, palettes_, peak, opened);", false},
  };
  for (const auto& c : cases) EXPECT_EQ(!Trespasses(c.path, c.text).empty(), c.trespasses) << c.path << ": " << c.text;
}

TEST(RecordOwners, TheSettingsAndTheGraphsRecordStayWithTheirOwners) {
  const std::vector<house::SourceFile> sources = house::ProgramSources(RATEBOX_SOURCE_DIR);
  ASSERT_GT(sources.size(), 100u) << "the sources were not found under " << RATEBOX_SOURCE_DIR;
  std::string report;
  for (const house::SourceFile& source : sources) report += Trespasses(source.path, source.text);
  EXPECT_EQ(report, "");
}

}  // namespace
