// The window front-end on a real X server (Xvfb), looked at through
// screenshots of the whole screen (read from the server as xwd reads it;
// with xwd and ImageMagick where Xlib's header is missing) and driven by
// xdotool, as a person would. Skipped where Xvfb or xdotool (or, without
// Xlib, xwd or ImageMagick) is not installed, or where the program was
// built without SDL2.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frontend/frontend.h"
#include "frontend/picture/app_icon.h"
#include "pc/virtual_pc.h"
#include "tests/support/logged_drives.h"
#include "tests/support/run_program.h"
#include "tests/testlog/analysis_test_support.h"

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#define RATEBOX_TEST_HAS_XLIB 1
#endif

namespace {

// Repeats step until the condition holds; the minute's bound only keeps a
// broken window from hanging the test.
template <typename Condition, typename Step>
bool PollUntil(Condition holds, Step step) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!holds()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    step();
  }
  return true;
}
void Nap() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

namespace fs = std::filesystem;
using pc::machine;

using testsupport::Installed;
using testsupport::ShellOutput;

struct Rgb {
  int r, g, b;
};

// The whole X screen as 8-bit RGB.
struct Screenshot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  int Count(Rgb c) const {
    int n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) n += rgb[i] == c.r && rgb[i + 1] == c.g && rgb[i + 2] == c.b;
    return n;
  }
};

#ifdef RATEBOX_TEST_HAS_XLIB
// The 8 bits of a colour under its mask in a pixel.
uint8_t Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = __builtin_ctzl(mask);
  const unsigned long top = mask >> shift;
  return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / top);
}

// The root window's pixels as the server holds them, one request (what xwd
// asks for, without the round trip through its file format); false where
// Xlib or the display cannot be had.
bool ServerShot(const std::string& display, Screenshot& shot) {
  void* xlib = dlopen("libX11.so.6", RTLD_NOW);
  if (xlib == nullptr) return false;
  auto open = reinterpret_cast<Display* (*)(const char*)>(dlsym(xlib, "XOpenDisplay"));
  auto get = reinterpret_cast<XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int)>(
      dlsym(xlib, "XGetImage"));
  auto shut = reinterpret_cast<int (*)(Display*)>(dlsym(xlib, "XCloseDisplay"));
  Display* x = open != nullptr && get != nullptr && shut != nullptr ? open(display.c_str()) : nullptr;
  if (x == nullptr) {
    dlclose(xlib);
    return false;
  }
  const int screen = DefaultScreen(x);
  XImage* image = get(x, RootWindow(x, screen), 0, 0, static_cast<unsigned>(DisplayWidth(x, screen)),
                      static_cast<unsigned>(DisplayHeight(x, screen)), AllPlanes, ZPixmap);
  if (image != nullptr) {
    shot.width = image->width;
    shot.height = image->height;
    shot.rgb.resize(static_cast<size_t>(shot.width) * shot.height * 3);
    uint8_t* out = shot.rgb.data();
    for (int y = 0; y < image->height; ++y)
      for (int x_at = 0; x_at < image->width; ++x_at) {
        const unsigned long pixel = XGetPixel(image, x_at, y);
        *out++ = Channel(pixel, image->red_mask);
        *out++ = Channel(pixel, image->green_mask);
        *out++ = Channel(pixel, image->blue_mask);
      }
    XDestroyImage(image);
  }
  shut(x);
  dlclose(xlib);
  return image != nullptr;
}
#endif

class WindowOnXvfb : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!Installed("Xvfb") || !Installed("xdotool")) return;
#ifndef RATEBOX_TEST_HAS_XLIB
    if (!Installed("xwd") || !fs::exists("/usr/bin/convert")) return;
#endif
    int ready[2];
    if (pipe(ready) != 0) return;
    server = fork();
    if (server == 0) {
      close(ready[0]);
      // Ends with the test, and holds none of the test's output open.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
      const std::string fd = std::to_string(ready[1]);
      // -noreset: a server left by its last client resets and turns away
      // the next one meanwhile (the next test's window, or the program's).
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "2000x1500x24", "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ready[1]);
    // The display's number and a new line, once the server is up (the pipe
    // stays open until the line is whole: a server whose line cannot be
    // written stops).
    std::string number;
    char ch = 0;
    while (read(ready[0], &ch, 1) == 1 && ch != '\n') number += ch;
    close(ready[0]);
    if (ch == '\n' && !number.empty()) display = ":" + number;
  }
  static void TearDownTestSuite() {
    if (server > 0) {
      kill(server, SIGTERM);
      waitpid(server, nullptr, 0);
    }
    server = -1;
    display.clear();
  }
  void SetUp() override {
    if (display.empty()) GTEST_SKIP() << "Xvfb, xdotool, xwd or ImageMagick is not installed";
    setenv("DISPLAY", display.c_str(), 1);
    std::string why_not;
    window_ = frontend::MakeWindow();
    if (!Window().Open(why_not)) {
      if (why_not == "built without SDL2") GTEST_SKIP() << why_not;
      FAIL() << why_not;
    }
    opened = true;
    pc::ResetVideoToTextMode();
    machine.keys.clear();
  }
  void TearDown() override {
    if (opened) Window().Close();
    window_.reset();
    unsetenv("DISPLAY");
  }
  frontend::FrontEnd& Window() { return *window_; }
  std::unique_ptr<frontend::FrontEnd> window_;

  Screenshot Shot() {
    Screenshot shot;
#ifdef RATEBOX_TEST_HAS_XLIB
    if (ServerShot(display, shot)) return shot;
#endif
    const std::string ppm = ShellOutput("xwd -root -silent -display " + display + " | /usr/bin/convert xwd:- -depth 8 ppm:-");
    // P6, width, height, maximum, each after blanks and # comments, then
    // one blank and the pixels.
    size_t at = 0;
    auto number = [&ppm, &at]() {
      while (at < ppm.size() && (std::isspace(static_cast<unsigned char>(ppm[at])) || ppm[at] == '#'))
        at = ppm[at] == '#' ? ppm.find('\n', at) : at + 1;
      int value = 0;
      for (; at < ppm.size() && std::isdigit(static_cast<unsigned char>(ppm[at])); ++at) value = value * 10 + (ppm[at] - '0');
      return value;
    };
    if (ppm.rfind("P6", 0) != 0) return shot;
    at = 2;
    shot.width = number();
    shot.height = number();
    number();
    shot.rgb.assign(ppm.begin() + static_cast<std::ptrdiff_t>(std::min(at + 1, ppm.size())), ppm.end());
    return shot;
  }
  void Xdotool(const std::string& arguments) {
    ASSERT_EQ(std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()), 0) << arguments;
  }
  // The window's X id, once it is on the screen.
  std::string WindowId() {
    std::string id;
    PollUntil([&] {
      id = ShellOutput("DISPLAY=" + display + " xdotool search --onlyvisible --name '^Ratebox$' 2>/dev/null");
      return !id.empty();
    }, [this] { Window().Poll(20); });
    return id.substr(0, id.find('\n'));
  }
  // Lets the window take its events and draw, as the program's key waits do.
  void Settle() {
    Window().Poll(20);
    Window().Present(true);
  }
  // The screen once it shows what the test waits for (or the last one taken
  // when it never does), the window taking its events and drawing between.
  template <typename Condition>
  Screenshot ShotOnceShown(Condition shown) {
    Settle();
    Screenshot shot = Shot();
    PollUntil([&] { return shown(shot); }, [&] {
      Settle();
      shot = Shot();
    });
    return shot;
  }

  static inline pid_t server = -1;
  static inline std::string display;
  bool opened = false;
};

constexpr Rgb kRed{170, 0, 0}, kGreen{0, 170, 0}, kYellow{255, 255, 85}, kMagenta{255, 0, 255};

TEST_F(WindowOnXvfb, ShowsTextAndGraphicsPixelForPixelInThePaletteAsSet) {
  for (auto& cell : machine.text[0]) cell = pc::TextCell{' ', 0x4F};  // white on red
  machine.cursor.start_line = 0x20;
  ++machine.text_generation;
  const int scale = 2;  // the largest whole size within nine tenths of 2000 x 1500
  Screenshot shot = ShotOnceShown([](const Screenshot& s) { return s.Count(kRed) == 640 * 16 * scale * scale; });
  ASSERT_EQ(shot.width, 2000);
  EXPECT_EQ(shot.Count(kRed), 640 * 16 * scale * scale);

  machine.mode = pc::VideoMode::Graphics640x480;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) machine.frame[y * 640 + x] = x < 320 ? 2 : 14;
  ++machine.frame_generation;
  const int half = 320 * 480 * scale * scale;
  shot = ShotOnceShown([](const Screenshot& s) {
    return s.Count(kRed) == 0 && s.Count(kGreen) == half && s.Count(kYellow) == half;
  });
  EXPECT_EQ(shot.Count(kRed), 0);
  EXPECT_EQ(shot.Count(kGreen), 320 * 480 * scale * scale);
  EXPECT_EQ(shot.Count(kYellow), 320 * 480 * scale * scale);

  machine.dac[machine.palette_registers[2]] = pc::DacEntry{63, 0, 63};
  ++machine.palette_generation;
  shot = ShotOnceShown([](const Screenshot& s) { return s.Count(kGreen) == 0 && s.Count(kMagenta) == half; });
  EXPECT_EQ(shot.Count(kGreen), 0);
  EXPECT_EQ(shot.Count(kMagenta), 320 * 480 * scale * scale);
}

TEST_F(WindowOnXvfb, PictureGrowsByWholeMultiplesWithTheWindow) {
  machine.mode = pc::VideoMode::Graphics640x480;
  machine.frame.fill(14);
  ++machine.frame_generation;
  Settle();
  const std::string id = WindowId();
  ASSERT_FALSE(id.empty());
  Xdotool("windowmove " + id + " 0 0");  // all of it on the screen
  struct Case {
    int width, height, scale;
  };
  for (const Case c : {Case{700, 500, 1}, Case{1950, 1450, 3}, Case{1279, 1500, 1}, Case{1280, 960, 2}}) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    Xdotool("windowsize " + id + " " + std::to_string(c.width) + " " + std::to_string(c.height));
    const int yellow = 640 * 480 * c.scale * c.scale;
    EXPECT_EQ(ShotOnceShown([&](const Screenshot& s) { return s.Count(kYellow) == yellow; }).Count(kYellow), yellow);
  }
}

TEST_F(WindowOnXvfb, KeysArriveAsThePcsCodes) {
  Settle();
  const std::string id = WindowId();
  ASSERT_FALSE(id.empty());
  Xdotool("mousemove --window " + id + " 100 100");
  Xdotool("key --delay 5 F1 F10 shift+F1 shift+F10 Up Down Left Right Home End Prior Next Insert Delete");
  Xdotool("key --delay 5 Return Escape BackSpace Tab shift+Tab a Z 7 comma space eacute ctrl+a");
  std::vector<uint8_t> want = {0, 59, 0, 68, 0, 84, 0, 93, 0, 72, 0, 80, 0, 75, 0, 77, 0,   71,  0,   79,  0,   73,
                               0, 81, 0, 82, 0, 83, 13, 27, 8, 9, 0, 15, 'a', 'Z', '7', ',', ' ', 130, 1};
  // Until the last key typed (Ctrl-A, code 1) has come through.
  PollUntil([] { return !machine.keys.empty() && machine.keys.back() == 1; }, [this] { Window().Poll(20); });
  EXPECT_EQ(::testing::PrintToString(std::vector<int>(machine.keys.begin(), machine.keys.end())),
            ::testing::PrintToString(std::vector<int>(want.begin(), want.end())));
}

// The beep: a tone where there is a sound device, silence (and no
// complaint on the screen) where there is none; the window goes on.
TEST_F(WindowOnXvfb, BeepIsQuietWithoutASoundDevice) {
  const fs::path errors = fs::temp_directory_path() / ("window_beep_" + std::to_string(getpid()));
  const int saved = dup(STDERR_FILENO);
  FILE* file = std::fopen(errors.c_str(), "w");
  ASSERT_NE(file, nullptr);
  dup2(fileno(file), STDERR_FILENO);
  Window().Tone(1760, 50);
  Window().Tone(1760, 50);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::fclose(file);
  EXPECT_EQ(fs::file_size(errors), 0u);
  fs::remove(errors);
  machine.mode = pc::VideoMode::Graphics640x480;
  machine.frame.fill(14);
  ++machine.frame_generation;
  const int yellow = 640 * 480 * 4;
  EXPECT_EQ(ShotOnceShown([&](const Screenshot& s) { return s.Count(kYellow) == yellow; }).Count(kYellow), yellow);
}

// The window hands the window manager the program's icon (_NET_WM_ICON:
// width, height, then the pixels as ARGB).
TEST_F(WindowOnXvfb, TheWindowCarriesTheProgramsIcon) {
  if (!Installed("xprop")) GTEST_SKIP() << "xprop (x11-utils) is not installed";
  const std::string id = WindowId();
  ASSERT_FALSE(id.empty());
  std::string numbers = ShellOutput("xprop -display " + display + " -id " + id +
                               " -notype -f _NET_WM_ICON 32c '=$0+\\n' _NET_WM_ICON");
  ASSERT_TRUE(numbers.starts_with("_NET_WM_ICON=")) << numbers;
  std::replace(numbers.begin(), numbers.end(), ',', ' ');
  std::istringstream in(numbers.substr(numbers.find('=') + 1));
  std::vector<uint32_t> values;
  for (unsigned long value = 0; in >> value;) values.push_back(static_cast<uint32_t>(value));
  const frontend::picture::Icon pixels = frontend::picture::IconPixels();
  ASSERT_EQ(values.size(), 2 + pixels.size());
  EXPECT_EQ(values[0], static_cast<uint32_t>(frontend::picture::kIconSize));
  EXPECT_EQ(values[1], static_cast<uint32_t>(frontend::picture::kIconSize));
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), values.begin() + 2));
}

#ifdef RATEBOX_TEST_HAS_XLIB
// Whether the server refused a request since it was last cleared; Xlib's
// own handler would end the test's process instead.
bool x_request_refused = false;
int NoteRefusedRequest(Display*, XErrorEvent*) {
  x_request_refused = true;
  return 0;
}

// Asks the window to close as a window manager's close button does; false
// when the window is no longer there (a window the program replaced by
// another of the same name since it was found).
bool SendClose(const std::string& display, unsigned long window) {
  void* xlib = dlopen("libX11.so.6", RTLD_NOW);
  if (xlib == nullptr) return false;
  auto open = reinterpret_cast<Display* (*)(const char*)>(dlsym(xlib, "XOpenDisplay"));
  auto atom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(xlib, "XInternAtom"));
  auto send = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(dlsym(xlib, "XSendEvent"));
  auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(xlib, "XSync"));
  auto on_error = reinterpret_cast<XErrorHandler (*)(XErrorHandler)>(dlsym(xlib, "XSetErrorHandler"));
  auto shut = reinterpret_cast<int (*)(Display*)>(dlsym(xlib, "XCloseDisplay"));
  Display* x = open(display.c_str());
  if (x == nullptr) return false;
  x_request_refused = false;
  const XErrorHandler before = on_error(NoteRefusedRequest);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = atom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(atom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = send(x, window, False, NoEventMask, &event) != 0;
  sync(x, False);  // the server's answer, a refusal included, is in
  on_error(before);
  shut(x);
  dlclose(xlib);
  return sent && !x_request_refused;
}

// The X id of the program's window on the screen now, or empty.
std::string VisibleWindowId(const std::string& display) {
  const std::string ids =
      ShellOutput("DISPLAY=" + display + " xdotool search --onlyvisible --name '^Ratebox$' 2>/dev/null");
  return ids.substr(0, ids.find('\n'));
}

// The X id of a window another process opens, once it is open.
std::string OtherProcessWindowId(const std::string& display) {
  std::string id;
  PollUntil([&] {
    id = VisibleWindowId(display);
    return !id.empty();
  }, Nap);
  return id;
}

// The program itself on the display: it opens its window (auto picks the
// window when a display is reachable), draws its first screen there and
// ends as Ctrl-C does when the window is closed: the shutdown chain runs
// (its last step takes the final snap) and the end is SIGINT's.
TEST_F(WindowOnXvfb, TheProgramShowsItsWindowAndEndsWhenItIsClosed) {
  Window().Close();
  opened = false;
  const fs::path dir = fs::temp_directory_path() / ("window_program_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path image = dir / "drive.img";
  fs::resize_file((std::ofstream(image), image), 1 << 20);
  auto snaps = [&dir]() {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir / "snaps")) count += entry.is_regular_file();
    return count;
  };
  for (const char* display_option : {"--display=window", "--display=auto"}) {
    SCOPED_TRACE(display_option);
    fs::remove_all(dir / "snaps");
    fs::create_directories(dir / "snaps");
    const pid_t child = fork();
    if (child == 0) {
      // No terminal: only the window can show it.
      if (!freopen("/dev/null", "r", stdin) || !freopen((dir / "stderr.txt").c_str(), "w", stderr)) _exit(127);
      const std::string drive = "--drive=C:" + image.string(), snap = "--snap=" + (dir / "snaps").string();
      execl(RATEBOX_BINARY, RATEBOX_BINARY, display_option, drive.c_str(), snap.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    const std::string id = OtherProcessWindowId(display);
    ASSERT_FALSE(id.empty());
    // Something other than black appears once the first screen is drawn.
    int lit = 0;
    PollUntil([&] {
      const Screenshot shot = Shot();
      for (size_t p = 0; p + 2 < shot.rgb.size(); p += 3) lit += (shot.rgb[p] | shot.rgb[p + 1] | shot.rgb[p + 2]) != 0;
      return lit > 0;
    }, Nap);
    EXPECT_GT(lit, 0);
    // The program waits for a key in its menu, its screen snapped (after
    // the snap of the screen it faded from); then the window is closed.
    EXPECT_TRUE(PollUntil([&] { return testsupport::AnySnapShows(dir / "snaps", "Go!  Drive  Passes"); }, Nap));
    const int snaps_before = snaps();
    EXPECT_GT(snaps_before, 0);
    // Closed as it is now: the window found first may have been replaced.
    int status = 0;
    pid_t ended = 0;
    bool close_asked = false;
    const bool closed = PollUntil([&] {
      ended = waitpid(child, &status, WNOHANG);
      return ended != 0 || close_asked;
    }, [&] {
      const std::string now_id = VisibleWindowId(display);
      close_asked = !now_id.empty() && SendClose(display, std::stoul(now_id));
      if (!close_asked) Nap();
    });
    if (!closed) kill(child, SIGKILL);
    if (ended == 0) ended = waitpid(child, &status, 0);
    ASSERT_EQ(ended, child);
    ASSERT_TRUE(closed) << "the window could not be closed";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
    EXPECT_EQ(snaps(), snaps_before + 1);  // the shutdown chain's final snap
  }
  fs::remove_all(dir);
}

// Keys typed in one burst into the program's window are all taken, across
// the menu's picks, the prompts' echo and drawing and the fades between:
// the analysis' test list, passes and drives, a log name.
TEST_F(WindowOnXvfb, KeysTypedInOneBurstAreAllTaken) {
  Window().Close();
  opened = false;
  const testsupport::TempDir dir;
  testsupport::MakeImage(dir / "c.img", 20000);
  testsupport::MakeImage(dir / "d.img", 20000);
  analysis_test::WriteLog(dir / "Ratebox.log", 4);
  const std::string snaps = dir / "snaps";
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.path().c_str()) != 0 || freopen("/dev/null", "r", stdin) == nullptr ||
        freopen((dir / "stderr.txt").c_str(), "w", stderr) == nullptr)
      _exit(127);
    const std::string c = "--drive=C:" + (dir / "c.img"), d = "--drive=D:" + (dir / "d.img"), snap = "--snap=" + snaps;
    // On the virtual pause clock: the measurement's pauses take no time;
    // the fades are still drawn step by step as the keys come in.
    execl(RATEBOX_BINARY, RATEBOX_BINARY, "--display=window", "--pause-clock=virtual", c.c_str(), d.c_str(),
          snap.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const std::string id = OtherProcessWindowId(display);
  ASSERT_FALSE(id.empty());
  Xdotool("mousemove --window " + id + " 100 100");
  // Whether a text snap taken since the last key burst shows the text, once
  // one does.
  size_t seen = 0;
  const auto shown = [&](const std::string& text) {
    return PollUntil([&] {
      const std::vector<std::string> files = testsupport::SnapFiles(snaps);
      for (size_t k = seen; k < files.size(); ++k) {
        if (!files[k].ends_with(".txt")) continue;
        for (const std::string& row : testsupport::SnapRows(files[k]))
          if (row.find(text) != std::string::npos) return true;
      }
      return false;
    }, Nap);
  };
  const auto burst = [&](const std::string& keys) {
    seen = testsupport::SnapFiles(snaps).size();
    Xdotool("key --delay 0 " + keys);
  };
  ASSERT_TRUE(shown("Go!  Drive  Passes"));
  burst("a");
  ASSERT_TRUE(shown("Ratebox .log"));
  burst("Return");
  ASSERT_TRUE(shown("Graph or Read from the log? G/R: G"));
  burst("Return");
  ASSERT_TRUE(shown("Select test(s)"));
  burst("1 2 3 4");
  EXPECT_TRUE(shown("1,2,3,4,"));
  burst("Return");  // the graph of the four, left with Esc; the next pass's question, left with Esc
  ASSERT_TRUE(PollUntil([&] { return testsupport::SnapFiles(snaps).back().ends_with(".png"); }, Nap));
  burst("Escape");
  ASSERT_TRUE(shown("G/R/D: G"));
  burst("Escape");
  ASSERT_TRUE(shown("Go!  Drive  Passes"));

  burst("p 3 Return d c d Return");
  ASSERT_TRUE(shown("(R-3)"));
  burst("c Return");
  EXPECT_TRUE(shown("Comment for drive C:"));
  EXPECT_TRUE(shown("Comment for drive D:"));
  burst("Return l y t o u r period l o g Return p 1 Return d c Return g");
  testsupport::LoggedRun log;
  ASSERT_TRUE(PollUntil([&] {
    log = testsupport::ReadLoggedRun(dir / "tour.log");
    return log.drives.size() >= 1;
  }, Nap));
  EXPECT_EQ(log.drives[0].drive_line.substr(0, 24), "Testing drive volume C: ");
  kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
}
#endif

TEST_F(WindowOnXvfb, AWindowThatCannotOpenSaysWhy) {
  Window().Close();
  opened = false;
  struct Case {
    const char* environment;  // for env(1)
    const char* reason;
  };
  for (const Case c : {Case{"DISPLAY=:9999", "cannot open a window on display :9999 ("},
                       Case{"-u DISPLAY -u WAYLAND_DISPLAY", "no graphical display"}}) {
    SCOPED_TRACE(c.environment);
    const std::string out = ShellOutput("env " + std::string(c.environment) + " " + RATEBOX_BINARY +
                                   " --display=window </dev/null 2>&1; echo \"rc=$?\"");
    EXPECT_NE(out.find("ratebox: " + std::string(c.reason)), std::string::npos) << out;
    EXPECT_NE(out.find("rc=1"), std::string::npos) << out;
  }
}

}  // namespace
