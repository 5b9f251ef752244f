// The finished graph in a real kitty terminal on an X server (Xvfb, kitty's
// software GL): the picture the program sends has the pixel size of the
// cells it covers, carries no cell count, and the screenshot of the window holds it
// pixel for pixel, so the terminal resampled nothing. What the program sent
// is read back from script(1)'s record of the terminal's bytes. Skipped
// where kitty, Xvfb, script, xdotool or ImageMagick are not installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/base64.h"
#include "tests/support/disk_images.h"
#include "tests/support/run_program.h"

namespace {

using testsupport::Installed;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The last whole kitty picture in the bytes: its keys and its RGB pixels.
struct SentPicture {
  std::string keys;
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

bool LastPicture(const std::string& bytes, SentPicture& picture) {
  const std::regex chunk("\x1b_G([^;\x1b]*);([^\x1b]*)\x1b\\\\");
  std::string keys, payload;
  bool found = false;
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), chunk); it != std::sregex_iterator(); ++it) {
    const std::string these = (*it)[1];
    if (these.find("a=T") != std::string::npos) {
      keys = these;
      payload.clear();
    }
    if (keys.empty()) continue;
    payload += (*it)[2];
    if (these.find("m=0") == std::string::npos) continue;
    std::smatch size;
    if (!std::regex_search(keys, size, std::regex("s=(\\d+),v=(\\d+)"))) continue;
    SentPicture whole{keys, std::stoi(size[1]), std::stoi(size[2]), {}};
    const std::vector<uint8_t> packed = testsupport::FromBase64(payload);
    whole.rgb.resize(static_cast<size_t>(whole.width) * whole.height * 3);
    uLongf unpacked = static_cast<uLongf>(whole.rgb.size());
    if (uncompress(whole.rgb.data(), &unpacked, packed.data(), static_cast<uLong>(packed.size())) == Z_OK &&
        unpacked == whole.rgb.size()) {
      picture = std::move(whole);
      found = true;
    }
    keys.clear();
  }
  return found;
}

// One kitty of its own size on an X server of its own, and the folder its
// program runs in.
struct KittyRun {
  int columns = 0, rows = 0;
  std::filesystem::path dir;
  pid_t server = -1, kitty = -1;
  std::string display;
};

class TerminalKitty : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"kitty", "Xvfb", "script", "xdotool", "import", "convert"})
      if (!Installed(program)) GTEST_SKIP() << program << " is not installed";
  }
  void TearDown() override {
    for (const KittyRun& run : runs_) {
      // The program first: it outlives the terminal's hang-up under script(1).
      int program = 0;
      std::ifstream(run.dir / "program.pid") >> program;
      if (program > 0) kill(program, SIGTERM);
      for (pid_t pid : {run.kitty, run.server}) {
        if (pid <= 0) continue;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
      }
    }
  }
  // Starts the run's X server; false when it does not come up.
  static bool StartServer(KittyRun& run) {
    int ready[2];
    if (pipe(ready) != 0) return false;
    run.server = fork();
    if (run.server == 0) {
      close(ready[0]);
      if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
      const std::string fd = std::to_string(ready[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "2000x1200x24", "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ready[1]);
    std::string number;
    char ch = 0;
    while (read(ready[0], &ch, 1) == 1 && ch != '\n') number += ch;
    close(ready[0]);
    if (ch == '\n' && !number.empty()) run.display = ":" + number;
    return !run.display.empty();
  }
  // Runs the program in the run's kitty, recorded by script(1).
  static void StartKitty(KittyRun& run, const std::string& program_line) {
    const std::string script = run.dir / "run.sh";
    std::ofstream(script) << "cd " << run.dir.string() << "\nstty size > size.txt\n"
                          << "exec script -q -f -c 'echo $$ > program.pid; exec " << program_line << "' sent.bin\n";
    run.kitty = fork();
    if (run.kitty == 0) {
      if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
      setenv("DISPLAY", run.display.c_str(), 1);
      setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
      // kitty's cache, configuration and runtime folders in the test's own.
      const std::string home = run.dir / "home";
      setenv("HOME", home.c_str(), 1);
      for (const char* name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_STATE_HOME"})
        unsetenv(name);
      const std::string width = "initial_window_width=" + std::to_string(run.columns) + "c";
      const std::string height = "initial_window_height=" + std::to_string(run.rows) + "c";
      execlp("kitty", "kitty", "--config", "NONE", "-o", width.c_str(), "-o", height.c_str(), "-o",
             "remember_window_size=no", "-o", "window_padding_width=0", "sh", script.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  testsupport::TempDir dir;
  std::vector<KittyRun> runs_;
};

TEST_F(TerminalKitty, TheGraphIsSentAtItsPixelSizeAndShownPixelForPixel) {
  testsupport::MakeImage(dir / "disk.img", 20000);
  // Both sizes at once, each on its own server: kitty's start under the
  // software renderer is most of the time, and the two wait for it together.
  for (const auto& [columns, rows] : {std::pair{80, 25}, std::pair{200, 60}}) {
    KittyRun& run = runs_.emplace_back();
    run.columns = columns;
    run.rows = rows;
    run.dir = dir / (std::to_string(columns) + "x" + std::to_string(rows));
    std::filesystem::create_directories(run.dir);
    ASSERT_TRUE(StartServer(run)) << "Xvfb did not start";
    StartKitty(run, std::string(RATEBOX_BINARY) + " --display=terminal --pause-clock=virtual --drive=C:" +
                        (dir / "disk.img") + " --snap=" + (run.dir / "snaps").string() + " /c1:MyDisk");
  }
  for (const KittyRun& run : runs_) {
    SCOPED_TRACE(::testing::Message() << run.columns << " x " << run.rows);
    // kitty needs OpenGL 3.3; where the software renderer cannot give it,
    // the window never opens and its shell never runs.
    const auto window_by = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(run.dir / "size.txt") && std::chrono::steady_clock::now() < window_by)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!std::filesystem::exists(run.dir / "size.txt")) GTEST_SKIP() << "kitty did not open a window (no OpenGL 3.3?)";
    // The graph's texts are in the picture, not in the bytes: the run is
    // over when the program waits for a key under its finished graph (the
    // graph's snap is taken then, and the whole screen is sent at once
    // after it), and the bytes have then stood still for a moment.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    const auto graph_snapped = [&] {
      const std::vector<std::string> snaps = testsupport::SnapFiles(run.dir / "snaps");
      return std::any_of(snaps.begin(), snaps.end(), [](const std::string& f) { return f.ends_with(".png"); });
    };
    std::string sent;
    for (auto still_since = std::chrono::steady_clock::now();;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      std::string now_sent = ReadAll(run.dir / "sent.bin");
      const auto now = std::chrono::steady_clock::now();
      if (now_sent.size() != sent.size() || !graph_snapped()) still_since = now;
      sent = std::move(now_sent);
      if (now - still_since >= std::chrono::milliseconds(200) || now > give_up) break;
    }
    SentPicture picture;
    ASSERT_TRUE(LastPicture(sent, picture)) << "no whole kitty picture was sent";
    EXPECT_EQ(picture.keys.find("c="), std::string::npos) << picture.keys;
    EXPECT_EQ(picture.keys.find("r="), std::string::npos) << picture.keys;

    // The window's cells, from its size in pixels and the pty's in cells.
    int rows = 0, columns = 0;
    std::istringstream(ReadAll(run.dir / "size.txt")) >> rows >> columns;
    ASSERT_EQ(columns, run.columns);
    ASSERT_EQ(rows, run.rows);
    const std::string geometry =
        testsupport::ShellOutput("DISPLAY=" + run.display + " xdotool search --class kitty getwindowgeometry --shell 2>/dev/null");
    std::smatch size;
    ASSERT_TRUE(std::regex_search(geometry, size, std::regex("WIDTH=(\\d+)\\s+HEIGHT=(\\d+)"))) << geometry;
    const int cell_width = std::stoi(size[1]) / columns, cell_height = std::stoi(size[2]) / rows;
    // As large as the cells above the last row allow (a whole multiple of
    // 640 x 480 where it fits, else shrunk with the shape kept), filled out
    // to the whole cells it covers.
    const int room_width = columns * cell_width, room_height = (rows - 1) * cell_height;
    EXPECT_EQ(picture.width % cell_width, 0) << picture.width;
    EXPECT_EQ(picture.height % cell_height, 0) << picture.height;
    EXPECT_LE(picture.width, room_width);
    EXPECT_LE(picture.height, room_height);
    const int factor = std::min(room_width / 640, room_height / 480);
    auto cells_of = [](int pixels, int cell) { return (pixels + cell - 1) / cell * cell; };
    if (factor >= 1) {
      EXPECT_EQ(picture.width, cells_of(640 * factor, cell_width));
      EXPECT_EQ(picture.height, cells_of(480 * factor, cell_height));
    } else {
      EXPECT_TRUE(picture.width == room_width || picture.height == room_height)
          << picture.width << " x " << picture.height;
    }

    // The screen once kitty has drawn what it was sent (the last shot taken
    // when it never matches). Each look takes the last picture sent by then:
    // a slow build may still send the finished graph after the bytes stood
    // still for the moment above.
    const std::string crop = std::to_string(picture.width) + "x" + std::to_string(picture.height) + "+0+0";
    const auto drawn_by = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string shot;
    size_t differing = 0;
    for (;;) {
      SentPicture latest;
      if (LastPicture(ReadAll(run.dir / "sent.bin"), latest) && latest.width == picture.width &&
          latest.height == picture.height)
        picture = std::move(latest);
      shot = testsupport::ShellOutput("DISPLAY=" + run.display + " import -window root -crop " + crop +
                                      " -depth 8 rgb:- 2>/dev/null");
      differing = 0;
      if (shot.size() == picture.rgb.size())
        for (size_t i = 0; i < shot.size(); ++i) differing += static_cast<uint8_t>(shot[i]) != picture.rgb[i];
      if ((shot.size() == picture.rgb.size() && differing == 0) || std::chrono::steady_clock::now() > drawn_by) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(shot.size(), picture.rgb.size());
    EXPECT_EQ(differing, 0u) << "the terminal resampled the picture";
  }
}

}  // namespace
