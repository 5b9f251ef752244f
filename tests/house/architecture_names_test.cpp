// The architecture page stays true to the code: every name it writes in
// backticks as code (a record, a function, a seam, a member, a test suite,
// a path) is found in the sources, so that a rename or a removal that
// leaves the page behind fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/house/source_text.h"

namespace {

namespace fs = std::filesystem;

// Every word of the code of the sources (comments and literals left out).
std::set<std::string> CodeWords(const std::vector<house::SourceFile>& sources) {
  std::set<std::string> words;
  static const std::regex word(R"re([A-Za-z_~]\w*)re");
  for (const house::SourceFile& source : sources) {
    const std::string code = house::CodeOnly(source.text);
    for (auto it = std::sregex_iterator(code.begin(), code.end(), word); it != std::sregex_iterator(); ++it)
      words.insert(it->str());
  }
  return words;
}

// The names of the page's backticked texts that the code does not have: a
// qualified name (a::b::C, a.b, F(), Suite.*) must have each of its words
// in the code; a path (with "/") must name a file or folder below root.
// Options, key-script words and code snippets are not names.
std::vector<std::string> MissingNames(const std::string& page, const std::set<std::string>& words,
                                      const fs::path& root) {
  static const std::regex backticked(R"re(`([^`]+)`)re");
  static const std::regex code_name(R"re(^[A-Za-z_~][\w]*((::|\.)[A-Za-z_~][\w]*)*(\(\)|\.\*)?$)re");
  static const std::regex path(R"re(^[\w./-]+/[\w./-]*$)re");
  static const std::regex word(R"re([A-Za-z_~]\w*)re");
  std::vector<std::string> missing;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), backticked); it != std::sregex_iterator(); ++it) {
    const std::string text = (*it)[1].str();
    if (std::regex_match(text, path)) {
      if (!fs::exists(root / text)) missing.push_back(text);
      continue;
    }
    if (!std::regex_match(text, code_name)) continue;
    for (auto w = std::sregex_iterator(text.begin(), text.end(), word); w != std::sregex_iterator(); ++w) {
      if (words.count(w->str()) != 0) continue;
      missing.push_back(text);
      break;
    }
  }
  return missing;
}

TEST(ArchitectureNames, TheCheckFindsANameTheCodeLacks) {
  const std::set<std::string> words = {"app", "Program", "settings", "TestSettings", "log_on", "StaticStorage"};
  const struct {
    const char* page;
    std::vector<std::string> missing;
  } cases[] = {
      {"the record `app::Program` and `settings::TestSettings`", {}},
      {"its member `settings::TestSettings`'s `log_on`, held by `StaticStorage.*`", {}},
      {"a renamed `app::Programme` and a removed `graph::state`", {"app::Programme", "graph::state"}},
      {"a call `app::Program()`, a lost `Gone()` and a lost suite `Gone.*`", {"Gone()", "Gone.*"}},
      {"options `--json`, keys `<Wait:MS>`, a snippet `if (x) F(y);` are no names", {}},
      {"a folder `tests/house/` and a file `no/such/file.cpp`", {"no/such/file.cpp"}},
  };
  for (const auto& c : cases) EXPECT_EQ(MissingNames(c.page, words, RATEBOX_SOURCE_DIR), c.missing) << c.page;
}

TEST(ArchitectureNames, EveryNameOfThePageIsFoundInTheCode) {
  const fs::path root = RATEBOX_SOURCE_DIR;
  std::ifstream in(root / "docs/architecture.md");
  ASSERT_TRUE(in) << "docs/architecture.md was not found under " << root;
  std::ostringstream page;
  page << in.rdbuf();
  std::vector<std::string> folders = house::kProgramFolders;
  for (const char* beside : {"tests", "tonmap", "tools", "bench"}) folders.push_back(beside);
  const std::vector<std::string> missing = MissingNames(page.str(), CodeWords(house::SourcesOf(root, folders)), root);
  std::string list;
  for (const std::string& name : missing) list += "  " + name + "\n";
  EXPECT_TRUE(missing.empty()) << "docs/architecture.md names what the code does not have:\n" << list;
}

}  // namespace
