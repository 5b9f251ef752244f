#include "frontend/terminal/input.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace frontend::terminal {
namespace {

using Codes = std::vector<uint8_t>;

Codes Parse(std::string_view bytes, KeyDialect dialect = KeyDialect::Xterm) {
  InputParser parser;
  parser.dialect = dialect;
  Codes codes;
  FeedInput(parser, bytes, 0, codes);
  SettleInput(parser, 1000, codes);
  return codes;
}

Codes Ext(uint8_t scan_code) { return Codes{0, scan_code}; }

struct Case {
  const char* bytes;
  Codes expected;
  KeyDialect dialect = KeyDialect::Xterm;
};

TEST(TerminalInput, SequencesOfEveryTerminalGiveThePcCodes) {
  const std::vector<Case> cases = {
      // plain keys
      {"a", {'a'}}, {"Z9 ", {'Z', '9', ' '}}, {"\r", {13}}, {"\t", {9}},
      {"\x7f", {8}}, {"\x08", {8}}, {"\x03", {3}},
      // xterm cursor keys, normal and application mode
      {"\x1b[A", Ext(72)}, {"\x1b[B", Ext(80)}, {"\x1b[C", Ext(77)}, {"\x1b[D", Ext(75)},
      {"\x1bOA", Ext(72)}, {"\x1bOD", Ext(75)},
      {"\x1b[H", Ext(71)}, {"\x1b[F", Ext(79)}, {"\x1bOH", Ext(71)}, {"\x1bOF", Ext(79)},
      // VT220 editing keys
      {"\x1b[1~", Ext(71)}, {"\x1b[2~", Ext(82)}, {"\x1b[3~", Ext(83)}, {"\x1b[4~", Ext(79)},
      {"\x1b[5~", Ext(73)}, {"\x1b[6~", Ext(81)},
      // function keys: SS3, VT220, xterm, linux console
      {"\x1bOP", Ext(59)}, {"\x1bOQ", Ext(60)}, {"\x1bOR", Ext(61)}, {"\x1bOS", Ext(62)},
      {"\x1b[11~", Ext(59)}, {"\x1b[12~", Ext(60)}, {"\x1b[13~", Ext(61)}, {"\x1b[14~", Ext(62)},
      {"\x1b[15~", Ext(63)}, {"\x1b[17~", Ext(64)}, {"\x1b[18~", Ext(65)}, {"\x1b[19~", Ext(66)},
      {"\x1b[20~", Ext(67)}, {"\x1b[21~", Ext(68)},
      {"\x1b[[A", Ext(59), KeyDialect::LinuxConsole}, {"\x1b[[E", Ext(63), KeyDialect::LinuxConsole},
      // shifted function keys, with xterm's modifier parameter
      {"\x1b[1;2P", Ext(84)}, {"\x1b[1;2Q", Ext(85)}, {"\x1b[1;2R", Ext(86)}, {"\x1b[1;2S", Ext(87)},
      {"\x1b[15;2~", Ext(88)}, {"\x1b[17;2~", Ext(89)}, {"\x1b[21;2~", Ext(93)},
      {"\x1bO2P", Ext(84)},
      // Ctrl and Alt function keys, Ctrl cursor keys; Shift alone leaves arrows plain
      {"\x1b[1;5P", Ext(94)}, {"\x1b[21;5~", Ext(103)}, {"\x1b[1;3P", Ext(104)}, {"\x1b[1;7P", Ext(104)},
      {"\x1b[1;5D", Ext(115)}, {"\x1b[1;5C", Ext(116)}, {"\x1b[1;2A", Ext(72)}, {"\x1b[5;5~", Ext(132)},
      // rxvt: Home/End numbers, shifted F-keys as F11.., $ and ^ modifiers
      {"\x1b[7~", Ext(71), KeyDialect::Rxvt}, {"\x1b[8~", Ext(79), KeyDialect::Rxvt},
      {"\x1b[23~", Ext(84), KeyDialect::Rxvt}, {"\x1b[24~", Ext(85), KeyDialect::Rxvt},
      {"\x1b[25~", Ext(86), KeyDialect::Rxvt}, {"\x1b[34~", Ext(93), KeyDialect::Rxvt},
      {"\x1b[11^", Ext(94), KeyDialect::Rxvt}, {"\x1b[2$", Ext(82), KeyDialect::Rxvt},
      {"\x1b[a", Ext(72), KeyDialect::Rxvt}, {"\x1bOd", Ext(115), KeyDialect::Rxvt},
      // linux console: F13.. are the shifted F1..
      {"\x1b[25~", Ext(84), KeyDialect::LinuxConsole}, {"\x1b[34~", Ext(91), KeyDialect::LinuxConsole},
      // xterm's F11/F12 have no PC code here; Shift+Tab
      {"\x1b[23~", {}}, {"\x1b[24~", {}}, {"\x1b[Z", Ext(15)},
      // reports and unknown sequences vanish without a trace
      {"\x1b[?62;4c", {}}, {"\x1b[<0;3;4M", {}}, {"\x1b[99~", {}}, {"\x1b[2;3x", {}}, {"\x1bOx", {}},
      {"\x1b[1;2Px", {0, 84, 'x'}}, {"a\x1b[99~b", {'a', 'b'}},
      // typed UTF-8 back to code page 437; what it lacks, and broken UTF-8, vanish
      {"\xc3\xa9", {130}}, {"\xc3\xbc\xc2\xa3", {129, 156}}, {"\xe2\x96\x91", {176}},
      {"\xe2\x82\xac", {}}, {"\xa9x", {'x'}}, {"\xc3x", {'x'}}, {"\xff\xfe", {}},
      // the terminal's answers to queries, however they end
      {"\x1b_Gi=31;OK\x1b\\x", {'x'}}, {"\x1bP>|xterm(380)\x1b\\", {}},
      {"\x1b]11;rgb:0000/0000/0000\x07" "a", {'a'}}, {"\x1bP1$r0m\x1b[A", Ext(72)},
      // an Esc straight before another key, two Escs
      {"\x1bq", {27, 'q'}}, {"\x1b\x1b[A", {27, 0, 72}},
      // a sequence broken off by a control byte: dropped, the byte kept
      {"\x1b[1\r", {13}},
      // keys one after another in one read
      {"\x1b[A\x1b[B\x1bOPx", {0, 72, 0, 80, 0, 59, 'x'}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.bytes, c.dialect), c.expected) << "bytes: " << c.bytes + 1;
  }
  // Ctrl+@ sends a NUL; a bare 0 would start an extended key.
  EXPECT_EQ(Parse(std::string_view("\0", 1)), Ext(3));
}

TEST(TerminalInput, LoneEscFiresAfterTheTimeoutAndNotBefore) {
  InputParser parser;
  Codes codes;
  FeedInput(parser, "\x1b", 1000, codes);
  EXPECT_EQ(MsUntilSettled(parser, 1000), 50);
  SettleInput(parser, 1049, codes);
  EXPECT_TRUE(codes.empty());
  EXPECT_EQ(MsUntilSettled(parser, 1049), 1);
  SettleInput(parser, 1050, codes);
  EXPECT_EQ(codes, Codes{27});
  EXPECT_EQ(MsUntilSettled(parser, 1050), -1);
}

TEST(TerminalInput, SequenceSplitAcrossReadsWithinTheTimeoutIsOneKey) {
  InputParser parser;
  Codes codes;
  FeedInput(parser, "\x1b[1", 0, codes);
  FeedInput(parser, "5;2", 20, codes);
  EXPECT_TRUE(codes.empty());
  FeedInput(parser, "~", 49, codes);
  EXPECT_EQ(codes, Ext(88));
}

// A bracketed paste gives its characters as keys; the parser says how many
// of the codes it gave are the paste's (keys typed before it count in).
TEST(TerminalInput, BracketedPasteIsMarkedAsAPaste) {
  const struct {
    const char* bytes;
    Codes codes;
    size_t pasted;
    bool still_pasting;
  } cases[] = {
      {"\x1b[200~first_graph\x1b[201~", Codes{'f', 'i', 'r', 's', 't', '_', 'g', 'r', 'a', 'p', 'h'}, 11, false},
      {"a\x1b[200~bc\x1b[201~d", Codes{'a', 'b', 'c', 'd'}, 3, false},
      {"\x1b[200~x\ry", Codes{'x', 13, 'y'}, 3, true},
      {"plain", Codes{'p', 'l', 'a', 'i', 'n'}, 0, false},
  };
  for (const auto& c : cases) {
    InputParser parser;
    Codes codes;
    FeedInput(parser, c.bytes, 0, codes);
    EXPECT_EQ(codes, c.codes) << c.bytes;
    EXPECT_EQ(parser.pasted_codes, c.pasted) << c.bytes;
    EXPECT_EQ(parser.in_paste, c.still_pasting) << c.bytes;
  }
  // A paste that comes in several reads is a paste in each of them.
  InputParser parser;
  Codes codes;
  FeedInput(parser, "\x1b[200~ab", 0, codes);
  codes.clear();
  FeedInput(parser, "cd\x1b[20", 5, codes);
  EXPECT_EQ(parser.pasted_codes, 2u);
  codes.clear();
  FeedInput(parser, "1~e", 10, codes);
  EXPECT_EQ(codes, (Codes{'e'}));
  EXPECT_EQ(parser.pasted_codes, 0u);
}

TEST(TerminalInput, EscFollowedLateByBracketIsEscThenBracket) {
  InputParser parser;
  Codes codes;
  FeedInput(parser, "\x1b", 0, codes);
  FeedInput(parser, "[A", 80, codes);  // the Esc had settled before these came
  EXPECT_EQ(codes, (Codes{27, '[', 'A'}));
}

TEST(TerminalInput, UnfinishedSequenceIsDroppedAtTimeout) {
  InputParser parser;
  Codes codes;
  FeedInput(parser, "\x1b[15;", 0, codes);
  SettleInput(parser, 50, codes);
  EXPECT_TRUE(codes.empty());
  EXPECT_TRUE(parser.pending.empty());
  FeedInput(parser, "k", 60, codes);
  EXPECT_EQ(codes, Codes{'k'});
}

TEST(TerminalInput, ReportThatStopsComingIsGivenUp) {
  InputParser parser;
  Codes codes;
  FeedInput(parser, "\x1bP", 0, codes);  // Alt+Shift+P, or a report begun
  FeedInput(parser, "12", 30, codes);
  EXPECT_EQ(MsUntilSettled(parser, 40), 40);  // counted from its latest byte
  FeedInput(parser, "k", 79, codes);
  EXPECT_TRUE(codes.empty());                // still within the report
  FeedInput(parser, "k", 130, codes);
  EXPECT_EQ(codes, Codes{'k'});
}

TEST(TerminalInput, DialectFollowsTerm) {
  EXPECT_EQ(DialectOfTerm("rxvt-unicode-256color"), KeyDialect::Rxvt);
  EXPECT_EQ(DialectOfTerm("linux"), KeyDialect::LinuxConsole);
  EXPECT_EQ(DialectOfTerm("xterm-256color"), KeyDialect::Xterm);
  EXPECT_EQ(DialectOfTerm("tmux-256color"), KeyDialect::Xterm);
  EXPECT_EQ(DialectOfTerm(""), KeyDialect::Xterm);
}

// Random bytes, fed in random pieces: the parser never emits a lone 0 that
// is not followed by a scan code, never keeps more than a sequence's worth
// pending, and after a timeout always reads a plain key as itself again.
TEST(TerminalInput, RandomBytesLeaveTheParserSound) {
  std::mt19937 random(20261220);
  for (int round = 0; round < 2000; ++round) {
    InputParser parser;
    parser.dialect = static_cast<KeyDialect>(round % 3);
    Codes codes;
    int64_t now_ms = 0;
    const int length = static_cast<int>(random() % 64);
    std::string bytes;
    for (int i = 0; i < length; ++i) {
      const uint32_t pick = random() % 8;
      // lean towards the bytes sequences are made of
      const char byte = pick < 2 ? '\x1b' : pick < 4 ? "[O;~123456789ABCDPQRS$^@"[random() % 24]
                                                     : static_cast<char>(random() % 256);
      bytes.push_back(byte);
    }
    size_t at = 0;
    while (at < bytes.size()) {
      const size_t piece = 1 + random() % 8;
      FeedInput(parser, std::string_view(bytes).substr(at, piece), now_ms, codes);
      ASSERT_LE(parser.pending.size(), kMaxSequenceBytes);
      at += piece;
      now_ms += random() % 30;
    }
    SettleInput(parser, now_ms + kLoneEscapeMs, codes);
    ASSERT_TRUE(parser.pending.empty());
    for (size_t i = 0; i < codes.size(); ++i) {
      if (codes[i] == 0) {
        ASSERT_LT(i + 1, codes.size()) << "a 0 without its scan code, round " << round;
        ASSERT_NE(codes[i + 1], 0);
        ++i;
      }
    }
    Codes after;
    FeedInput(parser, "x", now_ms + 100, after);
    ASSERT_EQ(after, Codes{'x'});
  }
}

}  // namespace
}  // namespace frontend::terminal
