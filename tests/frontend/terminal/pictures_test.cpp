// The terminal front-end on a pseudo-terminal whose far end plays a
// terminal: it answers the questions as an xterm with sixels, a kitty
// terminal or a multiplexer would, and what the front-end then sends for a
// graphics screen shows which way it chose.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/frontend.h"
#include "pc/virtual_pc.h"

namespace {

namespace fs = std::filesystem;

struct PlayedTerminal {
  const char* name;
  std::string first_answer;   // to the first device attributes query
  std::string second_answer;  // to the second, after the kitty query
};

// Shows a graphics screen (left half colour 4, right half 14) on the
// pseudo-terminal's near end, in a child, and returns all it sent.
std::string ShowGraphics(const PlayedTerminal& played, int& exit_status) {
  int master = -1;
  winsize size{};
  size.ws_col = 100;
  size.ws_row = 30;
  size.ws_xpixel = 1000;  // cells of 10 x 20 pixels
  size.ws_ypixel = 600;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    using pc::machine;
    pc::ResetVideoToTextMode();  // the standard colours, whatever ran before
    std::string why_not;
    const std::unique_ptr<frontend::FrontEnd> terminal = frontend::MakeTerminal();
    if (!terminal->Open(why_not)) _exit(3);
    machine.mode = pc::VideoMode::Graphics640x480;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) machine.frame[y * 640 + x] = x < 320 ? 4 : 14;
    ++machine.frame_generation;
    terminal->Present(true);
    terminal->Close();
    _exit(0);
  }
  std::string sent;
  int answered = 0;
  exit_status = -1;
  for (int round = 0; round < 2000; ++round) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 10) > 0) {
      char buffer[65536];
      const ssize_t got = read(master, buffer, sizeof buffer);
      if (got > 0) sent.append(buffer, static_cast<size_t>(got));
      if (got <= 0) break;  // the child has gone
    }
    // Each device attributes question gets its answer once it is asked.
    size_t asked = 0, at = 0;
    while ((at = sent.find("\x1b[c", at)) != std::string::npos) ++asked, at += 3;
    for (; answered < static_cast<int>(asked); ++answered) {
      const std::string& answer = answered == 0 ? played.first_answer : played.second_answer;
      EXPECT_EQ(write(master, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
    }
  }
  int status = 0;
  if (waitpid(child, &status, 0) == child) exit_status = status;
  close(master);
  return sent;
}

// The colours of a sixel picture's left and right halves, through libsixel.
bool SixelHalves(const std::string& sixel, std::string& left, std::string& right) {
  const fs::path dir = fs::temp_directory_path() / ("terminal_pictures_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "picture.six", std::ios::binary) << sixel;
  const std::string base = "/usr/bin/convert " + (dir / "picture.png").string();
  const bool decoded = std::system(("/usr/bin/sixel2png -i " + (dir / "picture.six").string() + " -o " +
                                    (dir / "picture.png").string())
                                       .c_str()) == 0;
  auto colour_at = [&base, &dir](int x, int y) {
    const std::string out = (dir / "pixel.txt").string();
    const std::string command =
        base + " -crop 1x1+" + std::to_string(x) + "+" + std::to_string(y) + " -depth 8 txt:" + out;
    if (std::system(command.c_str()) != 0) return std::string();
    std::ifstream in(out);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    const size_t hash = last.find('#');
    return hash == std::string::npos ? std::string() : last.substr(hash, 7);
  };
  if (decoded) {
    left = colour_at(100, 240);
    right = colour_at(540, 240);
  }
  fs::remove_all(dir);
  return decoded;
}

TEST(TerminalPictures, TheTerminalsOwnAnswerChoosesHowGraphicsAreShown) {
  const PlayedTerminal xterm{"xterm as a VT340", "\x1b[?63;1;2;4;6;9;15;16;22;28c", "\x1b[?63;1;2;4;6;9;15;16;22;28c"};
  const PlayedTerminal kitty{"kitty", "\x1b[?62;c", "\x1b_Gi=31;OK\x1b\\\x1b[?62;c"};
  const PlayedTerminal multiplexer{"a multiplexer", "\x1b[?1;2c", ""};

  int status = 0;
  std::string sent = ShowGraphics(xterm, status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const size_t sixel_at = sent.find("\x1bP0;1;0q\"1;1;640;480");
  ASSERT_NE(sixel_at, std::string::npos);
  EXPECT_EQ(sent.find("\x1b_G"), sent.find("\x1b_Gi=31"));  // asked, but no kitty picture
  if (fs::exists("/usr/bin/sixel2png") && fs::exists("/usr/bin/convert")) {
    const std::string sixel = sent.substr(sixel_at, sent.find("\x1b\\", sixel_at) + 2 - sixel_at);
    std::string left, right;
    ASSERT_TRUE(SixelHalves(sixel, left, right));
    // Red and yellow, within the sixel colours' percent steps.
    const std::pair<std::string, std::string> halves[] = {{left, "#AA0000"}, {right, "#FFFF55"}};
    for (const auto& [seen, want] : halves) {
      ASSERT_EQ(seen.size(), 7u) << seen;
      for (size_t i = 1; i < 7; i += 2)
        EXPECT_NEAR(std::stoi(seen.substr(i, 2), nullptr, 16), std::stoi(want.substr(i, 2), nullptr, 16), 2) << seen;
    }
  }

  sent = ShowGraphics(kitty, status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The cells' pixels are known and the frame fits once: shown pixel for pixel.
  EXPECT_NE(sent.find("\x1b_Ga=T,f=24,s=640,v=480,o=z,i=1,p=1,C=1,q=2,"), std::string::npos);
  EXPECT_EQ(sent.find("\x1bP0;1;0q"), std::string::npos);
  EXPECT_NE(sent.find("\x1b_Ga=d,d=i,i=1"), std::string::npos);  // taken away at the end

  sent = ShowGraphics(multiplexer, status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(sent.find("\x1b_G"), std::string::npos);  // not even asked
  EXPECT_EQ(sent.find("\x1bP0;1;0q"), std::string::npos);
  EXPECT_NE(sent.find("\u2588"), std::string::npos);  // the character picture: the yellow half filled
}

}  // namespace
