// Each long option's name stands once in the program's sources, as a
// string literal of its own in its row of the options' table; every other
// place takes the name from the row, so that renaming an option, or adding
// one, is a change of one row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/platform_options.h"
#include "tests/house/source_text.h"

namespace {

constexpr const char* kTableFile = "app/platform_options.cpp";

// For each name, where its literal stands when that is anywhere but once
// in the table's file.
std::vector<std::string> LiteralProblems(const std::vector<std::string>& names,
                                         const std::vector<house::SourceFile>& sources) {
  std::vector<std::string> problems;
  for (const std::string& name : names) {
    const std::string literal = "\"" + name + "\"";
    std::string places;
    size_t count = 0, in_table = 0;
    for (const house::SourceFile& source : sources)
      for (size_t at = source.text.find(literal); at != std::string::npos; at = source.text.find(literal, at + 1)) {
        ++count;
        if (source.path == kTableFile) ++in_table;
        places += (places.empty() ? "" : ", ") + source.path;
      }
    if (count != 1 || in_table != 1) problems.push_back(name + ": " + std::to_string(count) + " literals (" + places + ")");
  }
  return problems;
}

std::vector<std::string> TableNames() {
  std::vector<std::string> names;
  for (const app::OptionRow& row : app::OptionTable()) names.emplace_back(row.name);
  return names;
}

TEST(OptionNames, TheCheckSeesANameWrittenOutsideItsRow) {
  const std::vector<house::SourceFile> sources = {
      {kTableFile, R"(.name = "--snap", .name = "--keys",)"},
      {"app/main.cpp", R"(if (word == "--keys") return; // "--snap=" and "--snapper" are other literals)"},
      {"app/other.cpp", R"(x = "--json";)"},
  };
  EXPECT_EQ(LiteralProblems({"--snap", "--keys", "--json"}, sources),
            (std::vector<std::string>{"--keys: 2 literals (app/platform_options.cpp, app/main.cpp)",
                                      "--json: 1 literals (app/other.cpp)"}));
}

// The program's sources and those beside it that are not tests.
std::vector<house::SourceFile> SourcesOutsideTests() {
  std::vector<std::string> folders = house::kProgramFolders;
  folders.insert(folders.end(), {"bench", "tools", "tonmap"});
  return house::SourcesOf(RATEBOX_SOURCE_DIR, folders);
}

TEST(OptionNames, EachStandsOnceInTheSourcesInItsRowOfTheTable) {
  const std::vector<house::SourceFile> sources = SourcesOutsideTests();
  ASSERT_GT(sources.size(), 100u) << "the sources were not found under " << RATEBOX_SOURCE_DIR;
  const std::vector<std::string> names = TableNames();
  ASSERT_GE(names.size(), 10u);
  EXPECT_EQ(LiteralProblems(names, sources), std::vector<std::string>{});
}

}  // namespace
