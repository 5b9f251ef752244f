#include "frontend/terminal/image.h"

#include "frontend/picture/kitty_encoder.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/base64.h"

namespace frontend::terminal {
namespace {

TEST(TerminalImageAnswers, ProtocolComesFromTheTerminalsOwnAnswer) {
  struct Case {
    const char* name;
    std::string reply;
    Protocol protocol;
  };
  const Case cases[] = {
      {"xterm as a VT340", "\x1b[?63;1;2;4;6;9;15;16;22;28c", Protocol::Sixel},
      {"tmux without images", "\x1b[?1;2c", Protocol::None},
      {"64 is not feature 4", "\x1b[?64;1;2;6;9;15;18;21;22c", Protocol::None},
      {"class 4 alone is no feature", "\x1b[?4c", Protocol::None},
      {"features with 44 but not 4", "\x1b[?62;44;14c", Protocol::None},
      {"kitty answers OK", "\x1b_Gi=31;OK\x1b\\\x1b[?62;c", Protocol::Kitty},
      {"kitty and sixel: kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;4c", Protocol::Kitty},
      {"kitty refuses", "\x1b_Gi=31;EINVAL:bad\x1b\\\x1b[?62;4c", Protocol::Sixel},
      {"someone else's image id", "\x1b_Gi=7;OK\x1b\\\x1b[?62c", Protocol::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answers answers;
    std::string pending;
    ParseAnswers(c.reply, answers, pending);
    EXPECT_TRUE(answers.device_attributes_seen);
    EXPECT_EQ(ChooseProtocol(answers), c.protocol);
    EXPECT_EQ(answers.stray, "");
    EXPECT_EQ(pending, "");
  }
}

TEST(TerminalImageAnswers, SizesAreReadAndKeysPassedOn) {
  Answers answers;
  std::string pending;
  ParseAnswers("x\x1b[6;20;10t\x1b[A\x1b[4;480;800t\x1b\x1b[?62;4c", answers, pending);
  EXPECT_EQ(answers.cell_height_px, 20);
  EXPECT_EQ(answers.cell_width_px, 10);
  EXPECT_EQ(answers.window_height_px, 480);
  EXPECT_EQ(answers.window_width_px, 800);
  EXPECT_EQ(answers.stray, "x\x1b[A\x1b");  // a typed x, an arrow, a lone Esc
  EXPECT_TRUE(answers.sixel);
}

// Sizes no real terminal has are taken as no answer (and are no keys).
TEST(TerminalImageAnswers, SizesBeyondARealTerminalsAreNoAnswer) {
  struct Case {
    const char* reply;
    int cell_width, cell_height, window_width, window_height;
  } cases[] = {
      {"\x1b[6;512;512t\x1b[4;16384;16384t", 512, 512, 16384, 16384},  // the largest there are
      {"\x1b[6;513;10t\x1b[4;480;16385t", 0, 0, 0, 0},
      {"\x1b[6;20;513t\x1b[4;16385;640t", 0, 0, 0, 0},
      {"\x1b[6;99999999;99999999t\x1b[4;99999999;99999999t", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply + 1);
    Answers answers;
    std::string pending;
    ParseAnswers(c.reply, answers, pending);
    EXPECT_EQ(answers.cell_width_px, c.cell_width);
    EXPECT_EQ(answers.cell_height_px, c.cell_height);
    EXPECT_EQ(answers.window_width_px, c.window_width);
    EXPECT_EQ(answers.window_height_px, c.window_height);
    EXPECT_EQ(answers.stray, "");
  }
}

TEST(TerminalImageAnswers, AnAnswerSplitAcrossReadsIsJoined) {
  const std::string whole = "\x1b_Gi=31;OK\x1b\\\x1b[6;16;8t\x1b[?63;4c";
  for (size_t cut = 1; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    Answers answers;
    std::string pending;
    ParseAnswers(whole.substr(0, cut), answers, pending);
    ParseAnswers(whole.substr(cut), answers, pending);
    EXPECT_TRUE(answers.kitty_ok);
    EXPECT_TRUE(answers.sixel);
    EXPECT_EQ(answers.cell_width_px, 8);
    EXPECT_EQ(pending, "");
    EXPECT_EQ(answers.stray, "");
  }
}

// A terminal played by a pipe: its answers are there before the queries.
struct FakeTerminal {
  int answers[2] = {-1, -1};
  int queries[2] = {-1, -1};
  FakeTerminal(const std::string& reply) {
    EXPECT_EQ(pipe(answers), 0);
    EXPECT_EQ(pipe(queries), 0);
    EXPECT_EQ(write(answers[1], reply.data(), reply.size()), static_cast<ssize_t>(reply.size()));
  }
  ~FakeTerminal() {
    for (int fd : {answers[0], answers[1], queries[0], queries[1]}) close(fd);
  }
  std::string Queries() {
    char buffer[256];
    const ssize_t got = read(queries[0], buffer, sizeof buffer);
    return std::string(buffer, got > 0 ? static_cast<size_t>(got) : 0);
  }
};

TEST(TerminalImageDetect, AsksAndReadsUntilTheDeviceAttributes) {
  struct Case {
    const char* name;
    std::string reply;  // both rounds, when there are two
    Protocol protocol;
    bool kitty_asked;
    std::string stray;
  };
  const Case cases[] = {
      {"xterm as a VT340", "\x1b[6;18;9tq\x1b[?63;1;4c" "\x1b[?63;1;4c", Protocol::Sixel, true, "kq"},
      {"a multiplexer answering as a VT100", "\x1b[?1;2c", Protocol::None, false, "k"},
      {"a kitty terminal", "\x1b[6;18;9t\x1b[?62;c" "\x1b_Gi=31;OK\x1b\\\x1b[?62;c", Protocol::Kitty, true, "k"},
      {"a VT220 without pictures", "\x1b[6;18;9t\x1b[?62;1;6c" "\x1b[?62;1;6c", Protocol::None, true, "k"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTerminal terminal(c.reply);
    std::string stray = "k";
    const Support support = Detect(terminal.answers[0], terminal.queries[1], 2000, stray);
    EXPECT_EQ(support.protocol, c.protocol);
    EXPECT_EQ(stray, c.stray);
    const std::string asked = terminal.Queries();
    EXPECT_EQ(asked.find(kKittyQuery) != std::string::npos, c.kitty_asked);
    EXPECT_EQ(asked.substr(asked.size() - kDeviceAttributesQuery.size()), kDeviceAttributesQuery);
    if (c.protocol != Protocol::None) {
      EXPECT_EQ(support.cell_width_px, 9);  // a pipe has no window size: the answer's
      EXPECT_EQ(support.cell_height_px, 18);
    }
  }
}

TEST(TerminalImageDetect, ASilentTerminalHasNoImages) {
  FakeTerminal terminal("");
  std::string stray;
  const Support support = Detect(terminal.answers[0], terminal.queries[1], 30, stray);
  EXPECT_EQ(support.protocol, Protocol::None);
  EXPECT_EQ(stray, "");
}

TEST(TerminalImageFit, FrameFitsTheTerminalLeavingTheLastRow) {
  struct Case {
    int columns, rows, cell_width, cell_height;
    Fit fit;
  };
  const Case cases[] = {
      {80, 25, 10, 20, {640, 480, 64, 24}},    // exactly one whole size
      {80, 25, 8, 16, {512, 384, 64, 24}},     // too small: reduced, shape kept
      {200, 60, 10, 20, {1280, 960, 128, 48}}, // twice, the height limits
      {80, 25, 0, 0, {512, 384, 64, 24}},      // unknown cell: the VGA's 8 x 16
      {300, 25, 10, 20, {640, 480, 64, 24}},   // wide: the height limits
      // The largest cells on the widest terminal: never more than an 8K
      // screen's picture; a cell beyond a real one counts as the largest.
      {65535, 65535, 512, 512, {5760, 4320, 12, 9}},
      {80, 25, 99999999, 99999999, {5760, 4320, 12, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.columns << "x" << c.rows << " @" << c.cell_width << "x" << c.cell_height);
    const Fit fit = FitFrame(c.columns, c.rows, c.cell_width, c.cell_height);
    EXPECT_EQ(fit.width_px, c.fit.width_px);
    EXPECT_EQ(fit.height_px, c.fit.height_px);
    EXPECT_EQ(fit.columns, c.fit.columns);
    EXPECT_EQ(fit.rows, c.fit.rows);
  }
}

TEST(TerminalImagePacer, SendsOnlyChangesAndAtMostFourTimesASecond) {
  pc::VirtualPc machine;
  Pacer pacer;
  EXPECT_TRUE(ImageDue(pacer, machine, 80, 25, 0, false));
  MarkSent(pacer, machine, 80, 25, 1000);
  EXPECT_FALSE(ImageDue(pacer, machine, 80, 25, 5000, false));  // nothing new
  EXPECT_FALSE(ImageDue(pacer, machine, 80, 25, 5000, true));
  ++machine.frame_generation;
  EXPECT_FALSE(ImageDue(pacer, machine, 80, 25, 1000 + kMinIntervalMs - 1, false));
  EXPECT_TRUE(ImageDue(pacer, machine, 80, 25, 1000 + kMinIntervalMs - 1, true));
  EXPECT_TRUE(ImageDue(pacer, machine, 80, 25, 1000 + kMinIntervalMs, false));
  MarkSent(pacer, machine, 80, 25, 2000);
  ++machine.palette_generation;  // a fade step
  EXPECT_TRUE(ImageDue(pacer, machine, 80, 25, 2000 + kMinIntervalMs, false));
  MarkSent(pacer, machine, 80, 25, 3000);
  EXPECT_TRUE(ImageDue(pacer, machine, 100, 30, 3000 + kMinIntervalMs, false));  // resized
}

// The picture's pixel size in each protocol for a few terminal sizes in
// pixels (cells of 10 x 20, the last row left free). A kitty picture is
// the same picture filled out to its whole cells, and never has a cell
// count, so the terminal never resamples it.
TEST(TerminalImageFrame, EnlargedByWholeFactorsAndReducedOnlyWhenItMust) {
  struct Case {
    int width_px, height_px;  // the terminal's text area
    int width, height;        // the sixel picture
    int kitty_width, kitty_height;
  };
  const Case cases[] = {
      {640, 500, 640, 480, 640, 480},        // 1x
      {1280, 980, 1280, 960, 1280, 960},     // 2x
      {2000, 1220, 1280, 960, 1280, 960},    // 2x: the height limits
      {1940, 1460, 1920, 1440, 1920, 1440},  // 3x
      {600, 420, 533, 399, 540, 400},        // reduced, shape kept
      {640, 420, 533, 399, 540, 400},        // reduced to the rows
  };
  pc::VirtualPc machine;
  machine.mode = pc::VideoMode::Graphics640x480;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width_px << "x" << c.height_px);
    const int columns = c.width_px / 10, rows = c.height_px / 20;
    const std::string sixel = FrameImage(Support{Protocol::Sixel, 10, 20}, machine, columns, rows);
    EXPECT_EQ(sixel.rfind("\x1b[H\x1bP0;1;0q\"1;1;" + std::to_string(c.width) + ";" + std::to_string(c.height) + "#", 0),
              0u)
        << sixel.substr(0, 40);
    const std::string kitty = FrameImage(Support{Protocol::Kitty, 10, 20}, machine, columns, rows);
    EXPECT_EQ(kitty.rfind("\x1b[H\x1b_Ga=T,f=24,s=" + std::to_string(c.kitty_width) + ",v=" +
                              std::to_string(c.kitty_height) + ",",
                          0),
              0u)
        << kitty.substr(0, 60);
    EXPECT_EQ(kitty.substr(0, 200).find(",c="), std::string::npos);
    EXPECT_EQ(kitty.substr(0, 200).find(",r="), std::string::npos);
  }
}

// Shrunk for kitty, a picture is averaged into the PC's colours and their
// blends, as for a sixel one: a frame half one colour and half another
// keeps both colours whole and blends only where the halves meet. The
// cells' part past the picture is the background's colour.
TEST(TerminalImageFrame, AKittyPictureIsShrunkByAveraging) {
  pc::ResetVideoToTextMode();
  pc::VirtualPc machine = pc::machine;
  machine.mode = pc::VideoMode::Graphics640x480;
  for (int y = 0; y < pc::kGraphicsHeight; ++y)
    for (int x = 0; x < pc::kGraphicsWidth; ++x) machine.frame[static_cast<size_t>(y * pc::kGraphicsWidth + x)] = x < 320 ? 4 : 14;
  const std::string kitty = FrameImage(Support{Protocol::Kitty, 10, 20}, machine, 60, 21);  // 600 x 400 pixels
  std::string payload;
  for (size_t at = kitty.find("\x1b_G"); at != std::string::npos; at = kitty.find("\x1b_G", at + 1)) {
    const size_t semicolon = kitty.find(';', at), end = kitty.find("\x1b\\", at);
    payload += kitty.substr(semicolon + 1, end - semicolon - 1);
  }
  ASSERT_EQ(kitty.find("\x1b_Ga=T,f=24,s=540,v=400,o=z"), 3u) << kitty.substr(0, 60);
  const int width = 540, height = 400;
  const std::vector<uint8_t> packed = testsupport::FromBase64(payload);
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  uLongf size = static_cast<uLongf>(rgb.size());
  ASSERT_EQ(uncompress(rgb.data(), &size, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
  ASSERT_EQ(size, rgb.size());
  auto at = [&](int x, int y) {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2];
  };
  std::set<uint32_t> seen;
  for (int y = 0; y < 399; ++y)
    for (int x = 0; x < 533; ++x) seen.insert(at(x, y));
  const uint32_t red = 0xAA0000, yellow = 0xFFFF55, black = 0;
  EXPECT_TRUE(seen.count(red));
  EXPECT_TRUE(seen.count(yellow));
  EXPECT_LE(seen.size(), 3u);  // the two colours and the one blend where they meet
  EXPECT_EQ(at(10, 100), red);
  EXPECT_EQ(at(520, 100), yellow);
  EXPECT_EQ(at(535, 100), black);  // past the picture, in its last cells
  EXPECT_EQ(at(100, 399), black);
}

TEST(TerminalImageFrame, EachProtocolGetsItsOwnSequence) {
  pc::VirtualPc machine;
  machine.mode = pc::VideoMode::Graphics640x480;
  Support support{Protocol::None, 10, 20};
  EXPECT_EQ(FrameImage(support, machine, 80, 25), "");
  EXPECT_EQ(ImageRemoval(support), "");
  support.protocol = Protocol::Sixel;
  std::string s = FrameImage(support, machine, 80, 25);
  EXPECT_EQ(s.rfind("\x1b[H\x1bP0;1;0q\"1;1;640;480", 0), 0u);
  EXPECT_EQ(ImageRemoval(support), "");
  support = Support{Protocol::Kitty, 0, 0};  // cells unknown: the VGA's own 8 x 16, reduced to 64 x 24 of them
  s = FrameImage(support, machine, 80, 25);
  EXPECT_EQ(s.rfind("\x1b[H\x1b_Ga=T,f=24,s=512,v=384", 0), 0u);
  EXPECT_EQ(s.substr(0, 200).find(",c="), std::string::npos);
  EXPECT_NE(ImageRemoval(support), "");
}

TEST(TerminalImageHook, ClearsOnceSendsChangesAndOwesWhatThePacerHoldsBack) {
  pc::VirtualPc machine;
  machine.mode = pc::VideoMode::Graphics640x480;
  ImageState state;
  state.support = Support{Protocol::Sixel, 10, 20};
  std::string out;
  EXPECT_FALSE(AppendGraphics(state, machine, 80, 25, 1000, false, out));
  // entering: cleared in the border colour (black), then the picture
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[40m\x1b[2J\x1b[H\x1bP", 0), 0u);

  out.clear();
  EXPECT_FALSE(AppendGraphics(state, machine, 80, 25, 5000, false, out));
  EXPECT_EQ(out, "");  // nothing changed
  MarkSent(state.pacer, machine, 80, 25, 2000);
  ++machine.frame_generation;
  EXPECT_TRUE(AppendGraphics(state, machine, 80, 25, 2100, false, out));  // held back: owed
  EXPECT_EQ(out, "");
  EXPECT_FALSE(AppendGraphics(state, machine, 80, 25, 2000 + kMinIntervalMs, false, out));
  EXPECT_EQ(out.rfind("\x1b[H\x1bP", 0), 0u);  // the same size: no clearing

  out.clear();
  EXPECT_FALSE(AppendGraphics(state, machine, 100, 30, 2000 + kMinIntervalMs, true, out));
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[40m\x1b[2J", 0), 0u);  // resized: cleared again

  // A new border colour clears again in it, in the terminal's depth.
  out.clear();
  state.depth = ColourDepth::TrueColour;
  machine.dac[0] = pc::DacEntry{0, 0, 42};
  ++machine.palette_generation;
  EXPECT_FALSE(AppendGraphics(state, machine, 100, 30, 9000, true, out));
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[48;2;0;0;170m\x1b[2J\x1b[H\x1bP", 0), 0u);

  out.clear();
  AppendLeaveGraphics(state, out);
  EXPECT_EQ(out, "\x1b[0m\x1b[2J");
  out.clear();
  AppendLeaveGraphics(state, out);
  EXPECT_EQ(out, "");  // only once

  state.support.protocol = Protocol::Kitty;
  AppendGraphics(state, machine, 80, 25, 9000, false, out);
  out.clear();
  AppendLeaveGraphics(state, out);
  EXPECT_EQ(out, picture::KittyRemoval() + "\x1b[0m\x1b[2J");
}

}  // namespace
}  // namespace frontend::terminal
