// The measurement tells, the graph draws: measure/ reports what happened,
// and how it looks (each curve's colour, the legend's texts) is chosen in
// graph/. Checked on the sources: measure/'s code names no colour and no
// legend, and none of its string literals holds a legend's text.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/house/source_text.h"

namespace {

// Names a colour: anything called a colour, or one of the PC's sixteen.
const std::regex kColourName(
    R"re(\b(\w*[Cc]olou?r\w*|Black|Blue|Green|Cyan|Red|Magenta|Brown|LightGrey|DarkGrey|LightBlue|LightGreen|LightCyan|LightRed|LightMagenta|Yellow|White)\b)re");
// Names the legend, or draws: the graph's own words for its parts.
const std::regex kLegendName(R"re(\b\w*(Legend|legend|Draw|Plot)\w*\b)re");
// What the legend row says of a drive with no result.
const std::vector<std::string> kLegendTexts = {"no result", " SPB"};

// The string literals of text: what stands between the quotes that CodeOnly
// keeps (it blanks the literals' insides, comments and directives).
std::vector<std::string> StringLiterals(const std::string& text) {
  const std::string code = house::CodeOnly(text);
  std::vector<std::string> literals;
  for (size_t open = code.find('"'); open != std::string::npos; open = code.find('"', open + 1)) {
    const size_t close = code.find('"', open + 1);
    if (close == std::string::npos) break;
    literals.push_back(text.substr(open + 1, close - open - 1));
    open = close;
  }
  return literals;
}

// What in one file of measure/ is the graph's to choose, one line each;
// empty when nothing is.
std::string GraphsChoices(const std::string& path, const std::string& text) {
  std::string report;
  const std::string code = house::CodeOnly(text);
  for (const std::regex* rule : {&kColourName, &kLegendName})
    for (std::sregex_iterator it(code.begin(), code.end(), *rule), end; it != end; ++it)
      report += path + ": names " + it->str() + "\n";
  for (const std::string& literal : StringLiterals(text))
    for (const std::string& legend : kLegendTexts)
      if (literal.find(legend) != std::string::npos) report += path + ": says \"" + literal + "\"\n";
  return report;
}

TEST(MeasureTells, TheCheckSeesAColourOrALegendTextAndLetsCommentsBe) {
  struct Case {
    const char* text;
    bool graphs;
  };
  const Case cases[] = {
      {"int colour = CurveColour(row);", true},
      {"constexpr int kFirstCurveColour = 10;", true},
      {"con::SetTextAttr(con::LightGreen);", true},
      {"curves.DrawLegendText(row, letter, comment);", true},
      {"std::string why = tag + \"no result: reads failed at \" + std::to_string(spb) + \" SPB\";", true},
      {"// the graph chooses each drive's colour and its legend's text\nint row = 1;", false},
      {"/* no result: reads failed at 40 SPB */ events.ReadsFailed(result);", false},
      {"#include \"graph/legend_texts.h\"\nconst char* kStep = \"GetMaxRate1\";", false},
      {"events.DriveDone(result);", false},
  };
  for (const Case& c : cases) EXPECT_EQ(GraphsChoices("measure/x.cpp", c.text).empty(), !c.graphs) << c.text;
}

TEST(MeasureTells, MeasureNamesNoColourAndNoLegendText) {
  const std::vector<house::SourceFile> sources = house::ProgramSources(RATEBOX_SOURCE_DIR);
  std::string report;
  size_t measure_files = 0;
  for (const house::SourceFile& file : sources) {
    if (file.path.rfind("measure/", 0) != 0) continue;
    ++measure_files;
    report += GraphsChoices(file.path, file.text);
  }
  ASSERT_GT(measure_files, 10u) << "measure/ was not found under " << RATEBOX_SOURCE_DIR;
  EXPECT_EQ(report, "");
}

}  // namespace
