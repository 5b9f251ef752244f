/*
 * Checks how a key script, plain characters mixed with names in angle brackets, is parsed into
 * keys. Each parse gives a list of keys, with their code bytes and any wait before them, and an
 * error text that is empty on success. Fixed scripts pin the codes, the waits and the errors, and
 * random ones check that whatever parses is well formed.
 */
#include "pc/key_script.h"

#include <gtest/gtest.h>
#include "tests/support/random_text.h"

namespace {

using pc::keys::ParseKeyScript;
using Codes = std::vector<std::vector<uint8_t>>;

// Drops the parse's error text, so a script wrongly refused shows up here only through codes that
// differ.
Codes CodesOf(const std::string& script) {
  Codes codes;
  for (const auto& key : ParseKeyScript(script).keys) codes.push_back(key.codes);
  return codes;
}

// An extended key is two bytes, 0 and then its scan code, so F1 is 0, 59. A "<" that no ">" closes
// stands for itself, as in "a<b".
TEST(KeyScript, NamesAndPlainCharactersBecomePcCodes) {
  struct Case {
    std::string script;
    Codes codes;
  } cases[] = {
      {"ab", {{'a'}, {'b'}}},
      {"<Enter><Esc><Tab><BS><Space>", {{13}, {27}, {9}, {8}, {32}}},
      {"<F1><F10><S-F1><S-F3><S-F10>", {{0, 59}, {0, 68}, {0, 84}, {0, 86}, {0, 93}}},
      {"<Up><Down><Left><Right>", {{0, 72}, {0, 80}, {0, 75}, {0, 77}}},
      {"<Home><End><PgUp><PgDn><Ins><Del>", {{0, 71}, {0, 79}, {0, 73}, {0, 81}, {0, 82}, {0, 83}}},
      {"a<b", {{'a'}, {'<'}, {'b'}}},
      // "<<" is a "<" however the text behind it goes on.
      {"<<", {{'<'}}},
      {"<<b>", {{'<'}, {'b'}, {'>'}}},
      {"<<<Enter>", {{'<'}, {13}}},
      {"a<<<<b", {{'a'}, {'<'}, {'<'}, {'b'}}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(CodesOf(c.script), c.codes) << c.script;
}

TEST(KeyScript, WaitMakesTheNextKeyTimedAndAddsUp) {
  const auto parse = ParseKeyScript("a<Wait:100><Wait:50>b c");
  ASSERT_TRUE(parse.error.empty());
  ASSERT_EQ(parse.keys.size(), 4u);
  EXPECT_FALSE(parse.keys[0].timed);
  EXPECT_TRUE(parse.keys[1].timed);
  EXPECT_EQ(parse.keys[1].wait_ms, 150);
  EXPECT_FALSE(parse.keys[2].timed);  // the blank after b is typed when asked for
}

// Names are case-sensitive, so "<enter>" fails. In the last script each wait fits a 32-bit int but
// their sum, 4,000,000,000, does not.
TEST(KeyScript, UnknownNamesAndBadWaitsAreErrors) {
  for (const char* bad : {"<F11>", "<Wait:x>", "<Wait:-5>", "<enter>", "<Wait:99999999999>a",
                          "<Wait:2000000000><Wait:2000000000>a"})
    EXPECT_FALSE(ParseKeyScript(bad).error.empty()) << bad;
}

// The limit of 3,600,000 ms is on the sum over the script, not on one key: 1,800,000 + 1,000,000 +
// 1,000,000 is refused though each wait is allowed alone.
TEST(KeyScript, AllTheWaitsOfAScriptComeToAnHourAtMost) {
  struct Case {
    const char* script;
    bool good;
  } cases[] = {
      {"<Wait:3600000>a", true},
      {"a<Wait:1800000>b<Wait:1800000>c", true},
      {"<Wait:3600001>a", false},
      {"<Wait:86400000>a", false},
      {"a<Wait:1800000>b<Wait:1800001>c", false},
      {"<Wait:1800000>a<Wait:1000000>b<Wait:1000000>c", false},
      {"a<Wait:3600000><Wait:1>", false},  // a wait at the end counts too
  };
  for (const Case& c : cases) {
    const auto parse = ParseKeyScript(c.script);
    EXPECT_EQ(parse.error.empty(), c.good) << c.script << ": " << parse.error;
    if (!c.good) {
      EXPECT_NE(parse.error.find("hour"), std::string::npos) << parse.error;
    }
  }
}

TEST(KeyScript, RandomScriptsGiveKeysOrAnErrorNeverBadCodes) {
  const std::string alphabet = "<>Wait:0123456789EnterF1S-ab ";
  testsupport::RandomText random(777);
  for (int round = 0; round < 5000; ++round) {
    const std::string script = random.Next(alphabet, 40);
    const auto parse = ParseKeyScript(script);
    // A random script may well be refused; only the keys of accepted ones are checked.
    if (!parse.error.empty()) continue;
    for (const auto& key : parse.keys) {
      ASSERT_TRUE(key.codes.size() == 1 || (key.codes.size() == 2 && key.codes[0] == 0)) << script;
      EXPECT_GE(key.wait_ms, 0) << script;
    }
  }
}

}  // namespace

