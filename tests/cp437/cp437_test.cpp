/*
 * Checks both directions of the code page conversion, from a one-byte code to its Unicode
 * character or shown UTF-8 text and back, and the helpers that measure and convert UTF-8 text. The
 * expected texts are written out in tables here, so an error in the tested conversion cannot also
 * alter what it is compared with. The round trip likewise decodes UTF-8 with a small decoder of
 * its own. The tests share only these constants, so they can run in any order.
 */
#include "cp437/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace cp437 {
namespace {

// The text of every code as the terminal and the snaps have always shown
// it, written out byte by byte: the shown text must never drift.
constexpr const char* kShownPlain[256] = {
    "\x20", "\xe2\x98\xba", "\xe2\x98\xbb", "\xe2\x99\xa5", "\xe2\x99\xa6", "\xe2\x99\xa3", "\xe2\x99\xa0", "\xe2\x80\xa2",
    "\xe2\x97\x98", "\xe2\x97\x8b", "\xe2\x97\x99", "\xe2\x99\x82", "\xe2\x99\x80", "\xe2\x99\xaa", "\xe2\x99\xab", "\xe2\x98\xbc",
    "\xe2\x96\xba", "\xe2\x97\x84", "\xe2\x86\x95", "\xe2\x80\xbc", "\xc2\xb6", "\xc2\xa7", "\xe2\x96\xac", "\xe2\x86\xa8",
    "\xe2\x86\x91", "\xe2\x86\x93", "\xe2\x86\x92", "\xe2\x86\x90", "\xe2\x88\x9f", "\xe2\x86\x94", "\xe2\x96\xb2", "\xe2\x96\xbc",
    "\x20", "\x21", "\x22", "\x23", "\x24", "\x25", "\x26", "\x27",
    "\x28", "\x29", "\x2a", "\x2b", "\x2c", "\x2d", "\x2e", "\x2f",
    "\x30", "\x31", "\x32", "\x33", "\x34", "\x35", "\x36", "\x37",
    "\x38", "\x39", "\x3a", "\x3b", "\x3c", "\x3d", "\x3e", "\x3f",
    "\x40", "\x41", "\x42", "\x43", "\x44", "\x45", "\x46", "\x47",
    "\x48", "\x49", "\x4a", "\x4b", "\x4c", "\x4d", "\x4e", "\x4f",
    "\x50", "\x51", "\x52", "\x53", "\x54", "\x55", "\x56", "\x57",
    "\x58", "\x59", "\x5a", "\x5b", "\x5c", "\x5d", "\x5e", "\x5f",
    "\x60", "\x61", "\x62", "\x63", "\x64", "\x65", "\x66", "\x67",
    "\x68", "\x69", "\x6a", "\x6b", "\x6c", "\x6d", "\x6e", "\x6f",
    "\x70", "\x71", "\x72", "\x73", "\x74", "\x75", "\x76", "\x77",
    "\x78", "\x79", "\x7a", "\x7b", "\x7c", "\x7d", "\x7e", "\xe2\x8c\x82",
    "\xc3\x87", "\xc3\xbc", "\xc3\xa9", "\xc3\xa2", "\xc3\xa4", "\xc3\xa0", "\xc3\xa5", "\xc3\xa7",
    "\xc3\xaa", "\xc3\xab", "\xc3\xa8", "\xc3\xaf", "\xc3\xae", "\xc3\xac", "\xc3\x84", "\xc3\x85",
    "\xc3\x89", "\xc3\xa6", "\xc3\x86", "\xc3\xb4", "\xc3\xb6", "\xc3\xb2", "\xc3\xbb", "\xc3\xb9",
    "\xc3\xbf", "\xc3\x96", "\xc3\x9c", "\xc2\xa2", "\xc2\xa3", "\xc2\xa5", "\xe2\x82\xa7", "\xc6\x92",
    "\xc3\xa1", "\xc3\xad", "\xc3\xb3", "\xc3\xba", "\xc3\xb1", "\xc3\x91", "\xc2\xaa", "\xc2\xba",
    "\xc2\xbf", "\xe2\x8c\x90", "\xc2\xac", "\xc2\xbd", "\xc2\xbc", "\xc2\xa1", "\xc2\xab", "\xc2\xbb",
    "\xe2\x96\x91", "\xe2\x96\x92", "\xe2\x96\x93", "\xe2\x94\x82", "\xe2\x94\xa4", "\xe2\x95\xa1", "\xe2\x95\xa2", "\xe2\x95\x96",
    "\xe2\x95\x95", "\xe2\x95\xa3", "\xe2\x95\x91", "\xe2\x95\x97", "\xe2\x95\x9d", "\xe2\x95\x9c", "\xe2\x95\x9b", "\xe2\x94\x90",
    "\xe2\x94\x94", "\xe2\x94\xb4", "\xe2\x94\xac", "\xe2\x94\x9c", "\xe2\x94\x80", "\xe2\x94\xbc", "\xe2\x95\x9e", "\xe2\x95\x9f",
    "\xe2\x95\x9a", "\xe2\x95\x94", "\xe2\x95\xa9", "\xe2\x95\xa6", "\xe2\x95\xa0", "\xe2\x95\x90", "\xe2\x95\xac", "\xe2\x95\xa7",
    "\xe2\x95\xa8", "\xe2\x95\xa4", "\xe2\x95\xa5", "\xe2\x95\x99", "\xe2\x95\x98", "\xe2\x95\x92", "\xe2\x95\x93", "\xe2\x95\xab",
    "\xe2\x95\xaa", "\xe2\x94\x98", "\xe2\x94\x8c", "\xe2\x96\x88", "\xe2\x96\x84", "\xe2\x96\x8c", "\xe2\x96\x90", "\xe2\x96\x80",
    "\xce\xb1", "\xc3\x9f", "\xce\x93", "\xcf\x80", "\xce\xa3", "\xcf\x83", "\xc2\xb5", "\xcf\x84",
    "\xce\xa6", "\xce\x98", "\xce\xa9", "\xce\xb4", "\xe2\x88\x9e", "\xcf\x86", "\xce\xb5", "\xe2\x88\xa9",
    "\xe2\x89\xa1", "\xc2\xb1", "\xe2\x89\xa5", "\xe2\x89\xa4", "\xe2\x8c\xa0", "\xe2\x8c\xa1", "\xc3\xb7", "\xe2\x89\x88",
    "\xc2\xb0", "\xe2\x88\x99", "\xc2\xb7", "\xe2\x88\x9a", "\xe2\x81\xbf", "\xc2\xb2", "\xe2\x96\xa0", "\x20"};

// While the program's own shapes are loaded, codes 128 to 175 and 224 to
// 235 show as these stand-ins; every other code as in kShownPlain.
constexpr const char* kShownAsShapes128[48] = {
    "\xe2\xa7\x97", "\xe2\xa7\x97", "\xe2\xa7\x96", "\xe2\xa7\x96", "\xe2\xa7\x97", "\xe2\x97\xa2", "\xe2\x97\xa3", "\xe2\x96\x96",
    "\xe2\x96\x97", "\xe2\x96\x98", "\xe2\x96\x9d", "\xe2\x96\x9a", "\xe2\x96\x9e", "\xe2\x96\x99", "\xe2\x96\x9f", "\xe2\x96\xa1",
    "\xe2\x94\x82", "\xe2\x95\xb1", "\xe2\x94\x80", "\xe2\x95\xb2", "\xe2\x96\xac", "\xe2\x96\xac", "\xe2\x96\xac", "\xe2\x96\x84",
    "\xe2\x96\x85", "\xe2\x96\x86", "\xe2\x96\x87", "\xe2\x96\x88", "\xe2\x96\x81", "\xe2\x96\x82", "\xe2\x96\x83", "\xe2\x96\x84",
    "\xe2\x96\x85", "\xe2\x96\x86", "\xe2\x96\x87", "\xe2\x96\x88", "\xe2\x96\x81", "\xe2\x96\x82", "\xe2\x96\x83", "\xe2\x96\x84",
    "\xe2\x96\x85", "\xe2\x96\x86", "\xe2\x96\x87", "\xe2\x96\x88", "\xe2\x97\xb4", "\xe2\x97\xb7", "\xe2\x97\xb6", "\xe2\x97\xb5"};
constexpr const char* kShownAsShapes224[12] = {
    "\xe2\x97\x8b", "\xe2\x97\x8e", "\xe2\x97\x8f", "\xc2\xb7", "\xe2\x88\x99", "\xe2\x80\xa2", "\xe2\x97\xa6", "\xe2\x97\x8b",
    "\xe2\x97\x8e", "\xe2\x97\x89", "\xe2\x97\x8f", "\xe2\xac\xa4"};

// Expected text while the program's shapes are loaded, for a code from 0 to 255. Both ranges
// include their ends: 175 reads index 47, the last of 48, and 235 reads index 11, the last of 12.
// Code 200 lies in neither range and keeps its plain text.
const char* ShownWithProgramGlyphs(int code) {
  if (code >= 128 && code <= 175) return kShownAsShapes128[code - 128];
  if (code >= 224 && code <= 235) return kShownAsShapes224[code - 224];
  return kShownPlain[code];
}

TEST(Cp437, EveryCodeShowsItsFixedText) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<uint8_t>(code);
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
    // addresses.
    EXPECT_STREQ(Utf8(c, false), kShownPlain[code]) << "code " << code;
    EXPECT_STREQ(Utf8(c, true), ShownWithProgramGlyphs(code)) << "code " << code << " (program's glyphs)";
  }
}

// One UTF-8 character back to its code point; -1 when the text is not one.
char32_t DecodeOne(const std::string& text) {
  // The cast matters where char is signed: a lead byte such as 0xC3 would be negative and pass for
  // ASCII. An empty text reads as NUL here, gets length 1 and is refused by the size check.
  const auto lead = static_cast<uint8_t>(text[0]);
  const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  // char32_t is unsigned, so -1 becomes 0xFFFFFFFF, far above the last code point, U+10FFFF.
  if (text.size() != length) return static_cast<char32_t>(-1);
  // The mask strips the length marker from the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
  // for four. ASCII is taken whole, since 0x7F >> 1 would cut 'A' (0x41) down to 1.
  char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
  // Each further byte adds six bits. For C3 A9 the lead leaves 3, and 3 << 6 | 0x29 gives 0xE9, e
  // acute.
  for (size_t i = 1; i < length; ++i) code_point = code_point << 6 | (static_cast<uint8_t>(text[i]) & 0x3F);
  return code_point;
}

// Only the blank cells (NUL, space, no-break space) share a text.
TEST(Cp437, EveryCodeWithItsOwnTextComesBack) {
  // Code 0 is left out because it maps to U+0000, which has no way back.
  for (int code = 1; code < 256; ++code) {
    const auto c = static_cast<uint8_t>(code);
    EXPECT_EQ(CodeOfUnicode(Unicode(c)), code) << "code " << code;
    // The shown text of 255 is an ordinary space, which would come back as 32. The check above
    // still covers both codes, as their Unicode characters differ.
    if (code == 32 || code == 255) continue;
    EXPECT_EQ(CodeOfUnicode(DecodeOne(Utf8(c, false))), code) << "code " << code;
    // Below 128 the typed-text lookup answers 0, so only the upper half can come back through it.
    if (code >= 128) {
      EXPECT_EQ(UpperCodeOfUtf8(Utf8(c, false)), code) << "code " << code;
    }
  }
}

TEST(Cp437, TheBlankCellsAreSpaces) {
  EXPECT_EQ(Unicode(0), U'\0');
  EXPECT_EQ(Unicode(255), U'\u00A0');
  EXPECT_EQ(CodeOfUnicode(U' '), 32);
  EXPECT_EQ(CodeOfUnicode(U'\u00A0'), 255);
}

// "No code" is -1 here, as 0 is itself a code. U+00C0 is a near miss: the code page has the small
// a grave (133) but not the capital.
TEST(Cp437, CharactersOutsideTheCodePageHaveNoCode) {
  for (char32_t code_point : {U'\0', U'\u20AC', U'\u00C0', U'\U0001F600'}) {
    // The cast makes the message print a number, since C++20 streams do not accept a char32_t.
    EXPECT_EQ(CodeOfUnicode(code_point), -1) << std::hex << static_cast<uint32_t>(code_point);
  }
}

TEST(Cp437, TypedTextFindsOnlyTheUpperHalf) {
  struct Case {
    const char* utf8;
    // 0 means no match, which cannot be confused with a code from 128 to 255.
    uint8_t code;
  };
  const Case cases[] = {
      {"\xc3\xa9", 130},          // e acute
      {"\xe2\x96\x91", 176},      // light shade
      {"\xc2\xa0", 0},            // the no-break space shows as a space
      {"\xe2\x98\xba", 0},        // a smiling face is code 1, a control key
      {"\xe2\x82\xac", 0},        // the euro sign is not in the code page
      {"\xe2\xa7\x97", 0},        // a stand-in for the program's shapes
      {"\xc3\xa9x", 0},           // more than one character
      {"\xc3", 0},                // a character cut short
      {"\xe0\x83\xa9", 0},        // e acute spelt too long
  };
  for (const Case& c : cases) EXPECT_EQ(UpperCodeOfUtf8(c.utf8), c.code) << c.utf8;
}

TEST(Cp437, Utf8LengthOfLeadKnowsEveryFirstByte) {
  struct Case {
    int first, last;  // a range of lead bytes
    size_t length;
  };
  // The ranges join without gap or overlap, so all 256 byte values are tested. 0xC0 and 0xC1 could
  // only spell values below 0x80, which one byte already holds.
  const Case cases[] = {
      {0x00, 0x7F, 1}, {0x80, 0xBF, 0},  // ASCII; continuation bytes begin nothing
      {0xC0, 0xC1, 0}, {0xC2, 0xDF, 2},  // overlong two-byte leads begin nothing
      {0xE0, 0xEF, 3}, {0xF0, 0xF4, 4}, {0xF5, 0xFF, 0},  // past U+10FFFF
  };
  for (const Case& c : cases)
    for (int lead = c.first; lead <= c.last; ++lead) EXPECT_EQ(Utf8LengthOfLead(uint8_t(lead)), c.length) << lead;
}

// Only the first character is measured, whatever follows it; 0 means that the text does not begin
// with a whole one.
TEST(Cp437, Utf8CharacterLengthTakesOnlyWholeCharacters) {
  struct Case {
    const char* text;
    size_t length;
  };
  // The literal "\xc3\xa9" "a" is split because a hex escape takes every hex digit after it, and
  // 'a' is one. In "\xe9t\xe9" the lead 0xE9 calls for two continuation bytes, but 't' is none.
  const Case cases[] = {
      {"a\xc3\xa9", 1},           {"\xc3\xa9" "a", 2},     {"\xe2\x82\xac", 3}, {"\xf0\x9f\x98\x80", 4},
      {"", 0},                    {"\xc3", 0},           {"\xe2\x82", 0},      {"\xa9", 0},  // cut short, a stray tail
      {"\xe9t\xe9", 0},           {"\xc0\xa9", 0},       {"\xff", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8CharacterLength(c.text), c.length) << c.text;
}

TEST(Cp437, Utf8TextBecomesCodesWithTheMissingOnesMarked) {
  struct Case {
    const char* utf8;
    const char* codes;
  };
  // A whole character without a usable code gives one mark, not one for each byte: the three bytes
  // of the euro sign become a single '?'. A broken lead costs only itself, so the 'x' after 0xC3
  // is kept.
  const Case cases[] = {
      {"MD-123_with_cache", "MD-123_with_cache"},
      {"caf\xc3\xa9 \xc3\x9c", "caf\x82 \x9a"},
      {"\xe2\x96\x91\xc2\xb0", "\xb0\xf8"},
      {"\xe2\x82\xac" "5\xe2\x98\xba", "?5?"},  // no code, and code 1 a control
      {"\xc3x\xff", "?x?"},                   // no whole characters
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CodesOfUtf8Text(c.utf8, '?'), c.codes) << c.utf8;
}

}  // namespace
}  // namespace cp437
