// No code draws from the C library's generator, a state shared by the whole
// process that any call reseeds: what needs chance takes a generator it is
// handed (the busy animation, from its run), and the work files' names take
// the system's random source, so that a name in a shared folder cannot be
// guessed.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/house/source_text.h"

namespace {

// Its draws take no arguments; its seeding and rand_r take some.
const std::regex kHiddenGenerator(R"re(\b(rand|random|[dlm]rand48)\s*\(\s*\)|\b(srand|srandom|srand48|rand_r)\s*\()re");

std::string HiddenGeneratorCalls(const std::string& path, const std::string& text) {
  std::string report;
  const std::string code = house::CodeOnly(text);
  for (std::sregex_iterator it(code.begin(), code.end(), kHiddenGenerator), end; it != end; ++it)
    report += path + ": " + it->str() + "\n";
  return report;
}

TEST(HiddenGenerator, TheCheckSeesTheCLibrarysGeneratorAndNothingElse) {
  struct Case {
    const char* text;
    bool hidden;
  };
  const Case cases[] = {
      {"kind = 1 + std::rand() % 6;", true},
      {"std::srand(static_cast<unsigned>(std::time(nullptr)));", true},
      {"const long r = random();", true},
      {"x = drand48();", true},
      {"AnimationRandom random(std::random_device{}());", false},
      {"std::uniform_int_distribution<int> any_kind(1, 6); kind = any_kind(random);", false},
      {"getrandom(bytes, sizeof bytes, 0);", false},
      {"// std::rand() is not used\nint x = 0;", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HiddenGeneratorCalls("app/x.cpp", c.text).empty(), !c.hidden) << c.text;
}

TEST(HiddenGenerator, NoProgramCodeCallsTheCLibrarysGenerator) {
  const std::vector<house::SourceFile> sources = house::ProgramSources(RATEBOX_SOURCE_DIR);
  ASSERT_GT(sources.size(), 100u) << "the sources were not found under " << RATEBOX_SOURCE_DIR;
  std::string report;
  for (const house::SourceFile& file : sources) report += HiddenGeneratorCalls(file.path, file.text);
  EXPECT_EQ(report, "");
}

}  // namespace
