// The terminal front-end in a real terminal: tmux runs the program in a
// detached pane, types with send-keys and reads the pane back. After every
// kind of end the shell in the pane must find its terminal as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/text_utils.h"
#include "pc/virtual_pc.h"
#include "testlog/log_analysis.h"
#include "testlog/log_files.h"
#include "testlog/log_reading.h"
#include "tests/support/host_devices.h"
#include "tests/support/logged_drives.h"
#include "tests/support/run_program.h"
#include "tests/testlog/analysis_test_support.h"

namespace {

bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}

// One detached tmux session on a server of its own, killed when done.
class TmuxPane {
 public:
  // Runs the program line in a pane of the size; when it ends, the pane
  // shows its exit code, the terminal's line modes and "END".
  TmuxPane(const testsupport::TempDir& dir, const std::string& program_line, int columns, int rows,
           const std::string& environment = "", const std::string& after_program = "") {
    static std::atomic<int> counter{0};
    socket_ = "ratebox-term-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    pid_file_ = dir / "program.pid";
    const std::string script = dir / "run.sh";
    // The script's shell outlives a Ctrl-C typed at the program.
    std::ofstream(script) << "trap : INT\n"
                          << environment << "\n"
                          << "sh -c 'echo $$ > " << pid_file_ << "; exec " << program_line << "'\n"
                          << "echo \"EXIT=$?\"\n"
                          << "echo \"MODES: $(stty -a | tr ' ;' '\\n\\n' | grep -x -e icanon -e -icanon -e echo "
                             "-e -echo -e isig -e -isig | tr '\\n' ' ')\"\n"
                          << after_program << "\n"
                          << "echo END\n"
                          << "sleep 120\n";
    Tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " +
         Quote("sh " + script));
  }
  // The server and its socket go: a killed server leaves its socket file.
  ~TmuxPane() {
    std::string socket_path = Tmux("display-message -p '#{socket_path}'");
    while (!socket_path.empty() && socket_path.back() == '\n') socket_path.pop_back();
    Tmux("kill-server");
    if (socket_path.rfind('/', 0) == 0 && socket_path.find(socket_) != std::string::npos) ::unlink(socket_path.c_str());
  }

  std::string Tmux(const std::string& arguments) const {
    return testsupport::ShellOutput("env -u TMUX tmux -L " + socket_ + " -f /dev/null " + arguments + " 2>&1");
  }
  void SendKeys(const std::string& keys) const { Tmux("send-keys -t 0 " + keys); }
  std::string Capture(bool colours = false) const { return Tmux(std::string("capture-pane -p -t 0") + (colours ? " -e" : "")); }
  // With the lines the terminal wrapped joined again.
  std::string CaptureJoined() const { return Tmux("capture-pane -p -J -t 0"); }
  std::vector<std::string> Lines(bool colours = false) const {
    std::vector<std::string> lines;
    std::istringstream in(Capture(colours));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Polls the pane until the condition holds; the bound is only there so
  // that a broken program fails the test instead of hanging it (a busy
  // machine can take seconds over the farewell screen's fade).
  template <typename Condition>
  bool WaitUntil(Condition holds) const {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!holds()) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  bool WaitFor(const std::string& text) const {
    return WaitUntil([&] { return Capture().find(text) != std::string::npos; });
  }
  // Types the key until the text shows (a key each for a row of pages, or
  // a screen that flushed the key typed ahead): again once the pane has
  // changed and then held still, the next screen drawn and waiting, or
  // after a while with no change at all, the key taken by nothing.
  bool PressUntil(const std::string& key, const std::string& text) const {
    std::string shown = Capture();
    return WaitUntil([&] {
      if (shown.find(text) != std::string::npos) return true;
      SendKeys(key);
      const auto now = [] { return std::chrono::steady_clock::now(); };
      const auto type_again = now() + std::chrono::milliseconds(700);
      bool changed = false;
      auto still_since = now();
      while (now() < type_again) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::string next = Capture();
        if (next.find(text) != std::string::npos) return true;
        if (next != shown) {
          shown = std::move(next);
          changed = true;
          still_since = now();
        } else if (changed && now() - still_since >= std::chrono::milliseconds(250)) {
          break;
        }
      }
      return false;
    });
  }
  // From the menu to the analysis' question on the folder's Ratebox.log.
  ::testing::AssertionResult AskAboutTheFoldersLog() const {
    const std::pair<const char*, const char*> steps[] = {
        {"", "Go!  Drive  Passes"}, {"a", "\u2502 Ratebox .log \u2502"}, {"Enter", "Graph or Read from the log? G/R: G"}};
    for (const auto& [key, shown] : steps) {
      if (*key != 0) SendKeys(key);
      if (!WaitFor(shown)) return ::testing::AssertionFailure() << "no " << shown << "\n" << Capture();
    }
    return ::testing::AssertionSuccess();
  }
  int ProgramPid() const {
    int pid = 0;
    std::ifstream(pid_file_) >> pid;
    return pid;
  }
  // The line of the pane holding the text, or -1.
  int LineOf(const std::string& text) const {
    const auto lines = Lines();
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  }
 private:
  std::string socket_;
  std::string pid_file_;
};

// The program in the pane, its waits on the virtual clock: the pauses of a
// measurement take no time, the keys from the pane come when they come.
std::string RateboxLine(const std::string& arguments = "") {
  return std::string(RATEBOX_BINARY) + " --display=terminal --pause-clock=virtual " + arguments;
}

// The test binary itself, as a small program over the terminal front-end
// (TerminalChild, in tests/frontend/terminal_child_test.cpp).
std::string ChildLine(const std::string& mode) {
  return "env RATEBOX_TERMINAL_CHILD=" + mode + " /proc/" + std::to_string(::getpid()) +
         "/exe --gtest_also_run_disabled_tests --gtest_filter=TerminalChild.DISABLED_Run";
}

// After the program: its exit code, the terminal's modes back (canonical
// input, echo, signal keys), and the shell's output below the last screen.
void ExpectTerminalGivenBack(const TmuxPane& pane, int exit_code, int screen_rows = pc::kTextRows) {
  ASSERT_TRUE(pane.WaitFor("END")) << pane.Capture();
  const int exit_line = pane.LineOf("EXIT=");
  ASSERT_GE(exit_line, 0);
  EXPECT_NE(pane.Capture().find("EXIT=" + std::to_string(exit_code) + "\n"), std::string::npos) << pane.Capture();
  EXPECT_NE(pane.Capture().find("MODES: isig icanon echo"), std::string::npos) << pane.Capture();
  EXPECT_GE(exit_line, screen_rows) << "the shell wrote over the last screen\n" << pane.Capture();
  EXPECT_EQ(pane.Tmux("display -p -t 0 '#{cursor_flag}'"), "1\n") << "cursor left hidden";
  // The shell's own lines carry no colour or blink of the program's.
  const auto coloured = pane.Lines(true);
  for (const std::string& line : coloured) {
    if (line.find("EXIT=") == std::string::npos && line.find("MODES:") == std::string::npos) continue;
    std::string codes;
    for (size_t at = line.find('\x1b'); at != std::string::npos; at = line.find('\x1b', at + 1))
      codes += line.substr(at, line.find('m', at) - at + 1);
    EXPECT_TRUE(codes.empty() || codes == "\x1b[0m" || codes == "\x1b[39m\x1b[49m") << line;
  }
}

// Quit, and a key for the maker's panel, which on the real pause clock
// would otherwise stand its full ten seconds; keys typed before the panel
// waits are flushed, so one goes now and then until the program has ended.
void QuitPastTheMakersPanel(const TmuxPane& pane) {
  pane.SendKeys("q");
  auto next_key = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  pane.WaitUntil([&] {
    if (pane.Capture().find("END") != std::string::npos) return true;
    if (std::chrono::steady_clock::now() >= next_key) {
      pane.SendKeys("Space");
      next_key += std::chrono::milliseconds(300);
    }
    return false;
  });
}

int CountOf(const std::string& line, const std::string& glyph) {
  int count = 0;
  for (size_t at = line.find(glyph); at != std::string::npos; at = line.find(glyph, at + 1)) ++count;
  return count;
}

// Runs the check once for each case, all at once, each in a thread of its
// own with its own pane and program, so that their waits overlap; a failed
// assertion ends its own case.
template <typename Cases, typename Check>
void EachAtOnce(const Cases& cases, const Check& check) {
  std::vector<std::thread> threads;
  for (const auto& c : cases) threads.emplace_back([&check, &c] { check(c); });
  for (std::thread& thread : threads) thread.join();
}
template <typename Case, typename Check>
void EachAtOnce(std::initializer_list<Case> cases, const Check& check) {
  EachAtOnce<std::initializer_list<Case>, Check>(cases, check);
}

class TerminalTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  }
  testsupport::TempDir dir;
};

TEST_F(TerminalTmux, ScreenShowsAndNormalEndLeavesItAboveThePrompt) {
  TmuxPane pane(dir, RateboxLine(), 90, 32, "export COLORTERM=truecolor");
  ASSERT_TRUE(pane.WaitFor("Go!  Drive  Passes")) << pane.Capture();
  EXPECT_EQ(pane.LineOf("Dos Data Transfer Rate Test"), 0);
  pane.SendKeys("q");  // Quit
  ExpectTerminalGivenBack(pane, 0);
  EXPECT_EQ(pane.LineOf("Thank you for testing your drives"), 8) << pane.Capture();  // the farewell screen stays
}

TEST_F(TerminalTmux, EndingSignalsRestoreTheTerminalAndEndAsTheSignal) {
  struct Case {
    const char* name;
    int signal_number;  // 0: typed Ctrl-C
  } cases[] = {{"Ctrl-C", 0}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
  EachAtOnce(cases, [&](const Case& c) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir case_dir;
    TmuxPane pane(case_dir, RateboxLine(), 80, 30);
    ASSERT_TRUE(pane.WaitFor("Go!  Drive  Passes")) << pane.Capture();
    if (c.signal_number == 0) {
      pane.SendKeys("C-c");
    } else {
      ASSERT_GT(pane.ProgramPid(), 0);
      ::kill(pane.ProgramPid(), c.signal_number);
    }
    ExpectTerminalGivenBack(pane, 128 + (c.signal_number == 0 ? SIGINT : c.signal_number));
    EXPECT_EQ(pane.LineOf("Dos Data Transfer Rate Test"), 0) << pane.Capture();  // the setup screen stays
  });
}

TEST_F(TerminalTmux, TooSmallTerminalIsRefusedWithAReason) {
  TmuxPane pane(dir, RateboxLine(), 70, 20);
  ASSERT_TRUE(pane.WaitFor("END")) << pane.Capture();
  const std::string shown = pane.CaptureJoined();
  EXPECT_NE(shown.find("the terminal is 70 x 20 characters; it needs at least 80 x 23"), std::string::npos) << shown;
  EXPECT_NE(shown.find("EXIT=1\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("MODES: isig icanon echo"), std::string::npos) << shown;
}

TEST_F(TerminalTmux, KeysArriveAsThePcCodes) {
  TmuxPane pane(dir, ChildLine("echo"), 80, 30);
  ASSERT_TRUE(pane.WaitFor("child: echo")) << pane.Capture();
  pane.SendKeys("F1 F10 S-F1 S-F5 S-F10 Up Down Left Right Home End PPage NPage IC DC");
  pane.SendKeys("a Z 5 Enter BSpace Tab");
  pane.SendKeys("Escape");
  ASSERT_TRUE(pane.WaitFor(" 27")) << pane.Capture();
  pane.SendKeys("q");
  ExpectTerminalGivenBack(pane, 0);
  const auto lines = pane.Lines();  // the line of codes wraps onto a second row
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[2] + lines[3],
            "keys: 0 59 0 68 0 84 0 88 0 93 0 72 0 80 0 75 0 77 0 71 0 79 0 73 0 81 0 82 0 83 97 90 53 13 8 9 27")
      << pane.Capture();
}

TEST_F(TerminalTmux, ExitCodesAndCrashesGiveTheTerminalBack) {
  struct Case {
    const char* mode;
    int exit_code;
  } cases[] = {{"exit1", 1}, {"exit255", 255}, {"segv", 128 + SIGSEGV}, {"abort", 128 + SIGABRT}};
  EachAtOnce(cases, [&](const Case& c) {
    SCOPED_TRACE(c.mode);
    testsupport::TempDir case_dir;
    TmuxPane pane(case_dir, ChildLine(c.mode), 80, 30);
    ASSERT_TRUE(pane.WaitFor(std::string("child: ") + c.mode)) << pane.Capture();
    pane.SendKeys("x");
    ExpectTerminalGivenBack(pane, c.exit_code);
    EXPECT_EQ(pane.LineOf(std::string("child: ") + c.mode), 0) << pane.Capture();
  });
}

// Keys typed after the program's last read are dropped as it ends, not
// read by the shell as a command.
TEST_F(TerminalTmux, KeysLeftUnreadAreNotHandedToTheShell) {
  TmuxPane pane(dir, ChildLine("exit-late"), 80, 30, "", "echo \"LEFT=[$(timeout --foreground 0.2 dd bs=100 count=1 2>/dev/null | tr -d '\\r\\n')]\"");
  ASSERT_TRUE(pane.WaitFor("child: exit-late")) << pane.Capture();
  pane.SendKeys("x");
  ASSERT_TRUE(pane.WaitFor("reading no more")) << pane.Capture();  // x read, the last key it reads
  pane.SendKeys("echo Space leaked Enter");
  ExpectTerminalGivenBack(pane, 1);
  EXPECT_NE(pane.Capture().find("LEFT=[]"), std::string::npos) << pane.Capture();
}

TEST_F(TerminalTmux, RuntimeErrorLineStaysOnTheLastScreen) {
  TmuxPane pane(dir, ChildLine("exit255"), 80, 30);
  ASSERT_TRUE(pane.WaitFor("child: exit255")) << pane.Capture();
  pane.SendKeys("x");
  ExpectTerminalGivenBack(pane, 255);
  EXPECT_EQ(pane.LineOf("Runtime error 255 at "), 1) << pane.Capture();
}

TEST_F(TerminalTmux, TextColoursAreShownInBothDepths) {
  EachAtOnce({"truecolor", ""}, [&](const char* colorterm) {
    SCOPED_TRACE(colorterm);
    testsupport::TempDir case_dir;
    TmuxPane pane(case_dir, ChildLine("echo"), 80, 30, std::string("export COLORTERM=") + colorterm);
    ASSERT_TRUE(pane.WaitFor("child: echo")) << pane.Capture();
    const std::string first = pane.Lines(true).at(0);
    // yellow on blue, as the child writes its title
    if (*colorterm != '\0') {
      EXPECT_NE(first.find("38;2;255;255;85"), std::string::npos) << first;
      EXPECT_NE(first.find("48;2;0;0;170"), std::string::npos) << first;
    } else {
      EXPECT_NE(first.find("93"), std::string::npos) << first;
      EXPECT_NE(first.find("44"), std::string::npos) << first;
    }
    pane.SendKeys("q");
    ExpectTerminalGivenBack(pane, 0);
  });
}

TEST_F(TerminalTmux, GraphicsFrameIsDrawnInDotsAndFollowsAResize) {
  // The frame's white top and bottom edges are the top and bottom dots of
  // the first and last rows (Braille 1-4 and 7-8); the rows between are empty.
  const std::string top_edge = "\u2809", bottom_edge = "\u28C0";
  TmuxPane pane(dir, ChildLine("graphics"), 80, 25, "export COLORTERM=truecolor");
  ASSERT_TRUE(pane.WaitFor(top_edge)) << pane.Capture();
  auto coloured = pane.Lines(true);
  ASSERT_GE(coloured.size(), 25u);
  EXPECT_NE(coloured[0].find("38;2;255;255;255"), std::string::npos) << coloured[0];
  EXPECT_EQ(coloured[12].find("255;255;255"), std::string::npos) << coloured[12];
  EXPECT_EQ(pane.Lines()[12].find_first_not_of(' '), std::string::npos) << pane.Lines()[12];
  EXPECT_EQ(CountOf(pane.Lines()[0], top_edge), 80);
  EXPECT_EQ(CountOf(pane.Lines()[24], bottom_edge), 80);

  pane.Tmux("resize-window -t 0 -x 120 -y 40");
  const bool redrawn = pane.WaitUntil([&] {  // the frame fitted anew to 40 rows, 106 columns wide
    const auto lines = pane.Lines();
    return lines.size() >= 40 && CountOf(lines[39], bottom_edge) == 106 && CountOf(lines[0], top_edge) == 106;
  });
  EXPECT_TRUE(redrawn) << pane.Capture();
  pane.SendKeys("q");
  // The frame fills the pane, so the shell's lines push its top away; the
  // line above them is still the frame's last row.
  ExpectTerminalGivenBack(pane, 0, 0);
  const int exit_line = pane.LineOf("EXIT=");
  ASSERT_GE(exit_line, 1);
  EXPECT_NE(pane.Lines()[exit_line - 1].find(bottom_edge), std::string::npos) << pane.Capture();
}

// The columns where a line of a colour capture shows a Braille character
// in the foreground colour (as "R;G;B").
std::set<int> BrailleColumnsIn(const std::string& line, const std::string& colour) {
  std::set<int> columns;
  std::string foreground;
  int column = 0;
  for (size_t at = 0; at < line.size();) {
    if (line[at] == '\x1b') {
      const size_t end = line.find('m', at);
      if (end == std::string::npos) break;
      const std::string code = line.substr(at, end - at);
      const size_t rgb = code.find("38;2;");
      if (rgb != std::string::npos) foreground = code.substr(rgb + 5, code.find_first_of(";m", rgb + 5 + 8) - rgb - 5);
      if (code == "\x1b[0" || code == "\x1b[39") foreground.clear();
      at = end + 1;
      continue;
    }
    const unsigned char lead = static_cast<unsigned char>(line[at]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (length == 3 && lead == 0xE2 && (static_cast<unsigned char>(line[at + 1]) & 0xFC) == 0xA0 &&
        foreground.rfind(colour, 0) == 0)
      columns.insert(column);
    at += length;
    ++column;
  }
  return columns;
}

// A finished one-pass graph read back as a person sees it: every text of
// the graph as characters, the curve in its colour's dots across the plot,
// the grid in a dim colour; a larger terminal, finer dots.
TEST_F(TerminalTmux, AFinishedGraphReadsAsTextAndDots) {
  struct Case {
    int columns, rows;
  } cases[] = {{80, 25}, {200, 60}};
  testsupport::MakeImage(dir / "disk.img", 20000);
  EachAtOnce(cases, [&](const Case& c) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    testsupport::TempDir case_dir;
    TmuxPane pane(case_dir, RateboxLine("--drive=C:" + (dir / "disk.img") + " /c1:MyDisk"), c.columns, c.rows,
                  "export COLORTERM=truecolor");
    ASSERT_TRUE(pane.WaitFor("Esc to Exit")) << pane.Capture();
    const std::string shown = pane.Capture();
    for (const char* text : {"Data Transfer Rate Test", "Block Size in Sectors ( 2 Sectors = 1 KByte )", "Test Date: ",
                             "F2-Save to PCX", "F3-Print (Epson only)", "F4-Save to EPS"})
      EXPECT_NE(shown.find(text), std::string::npos) << text << "\n" << shown;
    EXPECT_NE(shown.find("C: (R) MyDisk"), std::string::npos) << shown;
    const int labels_line = pane.LineOf("120");
    ASSERT_GE(labels_line, 0) << shown;
    const std::string labels = pane.Lines()[static_cast<size_t>(labels_line)];
    size_t at = 0;
    for (int label = 10; label <= 120; label += 10) {
      at = labels.find(std::to_string(label), at);
      ASSERT_NE(at, std::string::npos) << label << "\n" << labels;
    }
    std::set<int> curve, grid;
    for (const std::string& line : pane.Lines(true)) {
      for (int column : BrailleColumnsIn(line, "85;255;85")) curve.insert(column);  // the first curve's light green
      for (int column : BrailleColumnsIn(line, "127;127;127")) grid.insert(column);  // white, dimmed
    }
    const int picture_columns = std::min(c.columns, std::max(80, c.rows * 8 / 3));
    // The graph rescales rather than clip, so the whole curve is on the plot,
    // which spans most of the picture's columns.
    EXPECT_GE(static_cast<int>(curve.size()), picture_columns / 2) << pane.Capture();
    EXPECT_GE(static_cast<int>(grid.size()), picture_columns / 2) << pane.Capture();
  });
}

// In the shortest panes every prompt and message of the text screens is
// on the pane: the menu line, a help page's last line and its input line,
// the analysis prompt, the file picker's title and entries.
TEST_F(TerminalTmux, ShortPanesShowEveryPromptAndMessage) {
  EachAtOnce({24, 23}, [&](int rows) {
    SCOPED_TRACE(::testing::Message() << "80 x " << rows);
    testsupport::TempDir case_dir;
    analysis_test::WriteLog(case_dir / "Ratebox.log", 3);
    TmuxPane pane(case_dir, RateboxLine(), 80, rows, "cd " + Quote(case_dir.path()));
    ASSERT_TRUE(pane.WaitFor("Go!  Drive  Passes  Comment  Mode  Log  Analyze  View  Help  Quit")) << pane.Capture();
    EXPECT_NE(pane.Capture().find("Start the test run."), std::string::npos) << pane.Capture();

    pane.SendKeys("h");
    ASSERT_TRUE(pane.WaitFor("See README.md for more options!")) << pane.Capture();
    pane.SendKeys("x");  // typed on the page's input line, below its last line
    ASSERT_TRUE(pane.WaitUntil([&] {
      const int last = pane.LineOf("See README.md for more options!");
      const auto lines = pane.Lines();
      return last >= 0 && static_cast<size_t>(last + 1) < lines.size() && lines[last + 1].rfind("x", 0) == 0;
    })) << pane.Capture();
    pane.SendKeys("BSpace Enter");
    ASSERT_TRUE(pane.WaitFor("A word about our \"Average\"")) << pane.Capture();
    EXPECT_NE(pane.Capture().find("measured that would show a system's actual pattern of use."), std::string::npos)
        << pane.Capture();
    pane.SendKeys("Enter");
    ASSERT_TRUE(pane.WaitFor("made by DOS operating systems.")) << pane.Capture();
    // Then the formula pictures, a key each, and the menu again.
    ASSERT_TRUE(pane.PressUntil("Enter", "Go!  Drive  Passes")) << pane.Capture();

    pane.SendKeys("a");  // Analyze: the prompt and the file picker
    ASSERT_TRUE(pane.WaitFor("Extract data from a saved log file...(Ratebox.log is default)..")) << pane.Capture();
    ASSERT_TRUE(pane.WaitFor("\u2502 Ratebox .log \u2502")) << pane.Capture();  // the picker's entries
    EXPECT_NE(pane.Capture().find("\u2502 ../          \u2502"), std::string::npos) << pane.Capture();
    EXPECT_NE(pane.Capture().find("\u250c\u2500ratebox_"), std::string::npos) << pane.Capture();  // its title: the folder
    pane.SendKeys("Enter");  // the log, then the question and the viewer
    ASSERT_TRUE(pane.WaitFor("Graph or Read from the log? G/R: G")) << pane.Capture();
    pane.SendKeys("r");
    ASSERT_TRUE(pane.WaitFor("File: Ratebox.log")) << pane.Capture();
    EXPECT_NE(pane.Capture().find("Lines: 1.."), std::string::npos) << pane.Capture();
    EXPECT_NE(pane.Capture().find("Test Date:"), std::string::npos) << pane.Capture();
    ASSERT_TRUE(pane.PressUntil("Escape", "Go!  Drive  Passes")) << pane.Capture();
    QuitPastTheMakersPanel(pane);
    ExpectTerminalGivenBack(pane, 0, 0);
  });
}

// Below 25 rows the character picture drops or merges rows but never
// moves one past another: the finished graph reads top to bottom as drawn,
// and an analysis graph of six tests keeps all six legend lines, each with
// its average.
TEST_F(TerminalTmux, ShortPanesKeepTheGraphsRowsInOrder) {
  testsupport::MakeImage(dir / "disk.img", 20000);
  EachAtOnce({24, 23}, [&](int rows) {
    SCOPED_TRACE(::testing::Message() << "80 x " << rows);
    testsupport::TempDir case_dir;
    TmuxPane pane(case_dir, RateboxLine("--drive=C:" + (dir / "disk.img") + " /c1:MyDisk"), 80, rows);
    ASSERT_TRUE(pane.WaitFor("Esc to Exit")) << pane.Capture();
    const int title = pane.LineOf("Data Transfer Rate Test"), plot = pane.LineOf(",000"),
              legend = pane.LineOf("C: (R) MyDisk"), labels = pane.LineOf("110"),
              caption = pane.LineOf("Block Size in Sectors"), date = pane.LineOf("Test Date: "),
              footer = pane.LineOf("F2-Save to PCX");
    EXPECT_EQ(title, 0) << pane.Capture();
    EXPECT_LT(title, plot) << pane.Capture();
    EXPECT_LT(plot, legend) << pane.Capture();
    EXPECT_LT(legend, labels) << pane.Capture();
    EXPECT_LT(labels, caption) << pane.Capture();
    EXPECT_LT(caption, date) << pane.Capture();
    EXPECT_LT(date, footer) << pane.Capture();
    EXPECT_EQ(footer, rows - 1) << pane.Capture();
  });
  EachAtOnce({24, 23}, [&](int rows) {
    SCOPED_TRACE(::testing::Message() << "analysis at 80 x " << rows);
    testsupport::TempDir case_dir;
    analysis_test::WriteLog(case_dir / "Ratebox.log", 6);
    TmuxPane pane(case_dir, RateboxLine(), 80, rows, "cd " + Quote(case_dir.path()));
    ASSERT_TRUE(pane.AskAboutTheFoldersLog());
    pane.SendKeys("Enter");
    ASSERT_TRUE(pane.WaitFor("Select test(s)")) << pane.Capture();
    for (int k = 1; k <= 6; ++k) {  // the selection flushes type-ahead before each key
      pane.SendKeys(std::to_string(k));
      ASSERT_TRUE(pane.WaitFor(std::to_string(k) + ",")) << pane.Capture();
    }
    pane.SendKeys("Enter");
    ASSERT_TRUE(pane.WaitFor("F2-Save to PCX")) << pane.Capture();
    int previous = pane.LineOf("110");  // the first legend line is the lowest
    for (int k = 1; k <= 6; ++k) {
      const int line = pane.LineOf("(R) test number " + std::to_string(k));
      ASSERT_GT(line, 0) << k << "\n" << pane.Capture();
      ASSERT_LT(line, previous) << k << "\n" << pane.Capture();
      const std::string shown = pane.Lines()[static_cast<size_t>(line)];
      EXPECT_NE(shown.find(","), std::string::npos) << "its average\n" << pane.Capture();
      previous = line;
    }
  });
}

// A legend row as it must read: its number, then on the same line its
// drive letter and comment, each whole (no digit or comma running on).
struct LegendRow {
  std::string value, text;
};

bool Whole(const std::string& line, size_t at, size_t length) {
  const auto part_of_number = [](char c) { return (c >= '0' && c <= '9') || c == ','; };
  return (at == 0 || !part_of_number(line[at - 1])) && (at + length >= line.size() || !part_of_number(line[at + length]));
}

// The first legend row that no line of the capture shows as it must, or "".
std::string UnreadLegendRow(const std::string& shown, const std::vector<LegendRow>& rows) {
  std::vector<std::string> lines;
  std::istringstream in(shown);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  for (const LegendRow& row : rows) {
    bool read = false;
    for (const std::string& line : lines) {
      for (size_t text = line.find(row.text); text != std::string::npos && !read; text = line.find(row.text, text + 1)) {
        if (!Whole(line, text, row.text.size())) continue;
        for (size_t value = line.find(row.value); value != std::string::npos && value < text && !read;
             value = line.find(row.value, value + 1))
          read = Whole(line, value, row.value.size());
      }
      if (read) break;
    }
    if (!read) return row.value + " " + row.text;
  }
  return "";
}

// The sizes the legend must read at, from the shortest pane to a large one.
struct PaneSize {
  int columns, rows;
};
constexpr PaneSize kLegendSizes[] = {{80, 24}, {80, 25}, {120, 40}, {200, 60}};

// Every legend row reads, number and letters, on a pane of the size.
void ExpectLegendReads(const TmuxPane& pane, const PaneSize& size, const std::vector<LegendRow>& rows) {
  SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
  const bool read = pane.WaitUntil([&] {
    const auto lines = pane.Lines();
    return static_cast<int>(lines.size()) >= size.rows - 1 && lines.size() <= static_cast<size_t>(size.rows) &&
           lines.back().find("F2-Save to PCX") != std::string::npos && UnreadLegendRow(pane.Capture(), rows).empty();
  });
  EXPECT_TRUE(read) << "unread: " << UnreadLegendRow(pane.Capture(), rows) << "\n" << pane.Capture();
}

// The legend rows an analysis of the log's first count tests draws.
std::vector<LegendRow> AnalysisLegend(const std::string& log, int count) {
  testlog::LogFiles files;
  const testlog::LogReading reading = testlog::ReadLog(files, log, testlog::LogReadPurpose::Deletion);
  std::vector<LegendRow> rows;
  for (int k = 0; k < count && k < static_cast<int>(reading.tests.size()); ++k) {
    const testlog::LoggedTest& test = reading.tests[static_cast<size_t>(k)];
    rows.push_back({console::NumberText(std::llround(testlog::LineOfBestFitAverage(test.points))),
                    test.drive.substr(0, 1) + ": " + test.comment});
  }
  return rows;
}

// The steps of the legend's test on a pane of the size: the finished
// graph's row, then the rows of analyses of 4 and of 28 tests.
void ReadEveryLegendOn(const TmuxPane& pane, const testsupport::TempDir& pane_dir, const PaneSize& size) {
  SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
  ASSERT_TRUE(pane.WaitFor("Esc to Exit")) << pane.Capture();
  {
    SCOPED_TRACE("the finished graph");
    const std::string json = testlog_test::ReadFile(pane_dir / "run.json");
    const size_t line_at = json.find("\"line_kb_s\":");
    ASSERT_NE(line_at, std::string::npos) << json;
    const double line_kb_s = std::stod(json.substr(line_at + 12));
    ExpectLegendReads(pane, size, {{console::NumberText(std::llround(line_kb_s)), "C: (R) MyDisk"}});
  }
  pane.SendKeys("Escape");
  ASSERT_TRUE(pane.WaitFor("Go!  Drive  Passes")) << pane.Capture();
  for (int count : {4, 28}) {
    SCOPED_TRACE("an analysis of " + std::to_string(count) + " tests");
    ASSERT_TRUE(pane.PressUntil("a", "Ratebox .log")) << pane.Capture();
    pane.SendKeys("Enter");
    ASSERT_TRUE(pane.WaitFor("Graph or Read from the log? G/R: G")) << pane.Capture();
    pane.SendKeys("Enter");
    ASSERT_TRUE(pane.WaitFor("Press Enter to continue displaying the Log test list")) << pane.Capture();  // after 20
    pane.SendKeys("Enter");
    ASSERT_TRUE(pane.WaitFor("Select test(s)")) << pane.Capture();
    std::string codes;  // typed in one burst
    for (int k = 1; k <= count; ++k) codes += testlog::TestCode(k);
    pane.SendKeys(codes);
    // A full list draws the graph at once; a shorter one waits for Enter.
    if (count < testlog::kMaxSelectedTests) {
      ASSERT_TRUE(pane.WaitFor(std::string(1, testlog::TestCode(count)) + ",")) << pane.Capture();
      pane.SendKeys("Enter");
    }
    ASSERT_TRUE(pane.WaitFor("F2-Save to PCX")) << pane.Capture();
    ExpectLegendReads(pane, size, AnalysisLegend(pane_dir / "Ratebox.log", count));
    ASSERT_TRUE(pane.PressUntil("Escape", "Go!  Drive  Passes")) << pane.Capture();
  }
}

// The legend stands over the curves: a finished graph's row and the rows of
// analyses of 4 and of 28 tests read exactly, every number and letter, in
// panes from 80 x 24 to 200 x 60. A pane of each size, all at once, each
// its own program (a pane made to change size waits for the terminal's own
// quarter of a second between changes).
TEST_F(TerminalTmux, EveryLegendRowReadsOverTheCurvesAtEverySize) {
  testsupport::MakeImage(dir / "disk.img", 20000);
  struct SizedPane {
    testsupport::TempDir dir;
    std::unique_ptr<TmuxPane> pane;
    const PaneSize* size = nullptr;
  };
  std::vector<SizedPane> panes(std::size(kLegendSizes));
  for (size_t k = 0; k < panes.size(); ++k) {
    const testsupport::TempDir& pane_dir = panes[k].dir;
    panes[k].size = &kLegendSizes[k];
    analysis_test::WriteLog(pane_dir / "Ratebox.log", 28);
    panes[k].pane = std::make_unique<TmuxPane>(
        pane_dir,
        RateboxLine("--drive=C:" + (dir / "disk.img") + " --json=" + (pane_dir / "run.json") + " /c1:MyDisk"),
        kLegendSizes[k].columns, kLegendSizes[k].rows, "cd " + Quote(pane_dir.path()));
  }
  EachAtOnce(panes, [](const SizedPane& sized) { ReadEveryLegendOn(*sized.pane, sized.dir, *sized.size); });
}

// Keys typed in one burst (tmux writes a send-keys command's keys to the
// pane in one write, as a fast typist or a link that groups keys does) are
// all taken, across the menu's picks, the prompts' echo and drawing and the
// fades between: passes and drives, a log name, the analysis' test list.
TEST_F(TerminalTmux, KeysTypedInOneBurstAreAllTaken) {
  testsupport::MakeImage(dir / "c.img", 20000);
  testsupport::MakeImage(dir / "d.img", 20000);
  {
    testsupport::TempDir case_dir;
    TmuxPane pane(case_dir, RateboxLine("--drive=C:" + (dir / "c.img") + " --drive=D:" + (dir / "d.img")), 80, 25,
                  "cd " + Quote(case_dir.path()));
    ASSERT_TRUE(pane.WaitFor("Go!  Drive  Passes")) << pane.Capture();
    pane.SendKeys("p3 Enter dcd Enter");
    ASSERT_TRUE(pane.WaitFor("(R-3)")) << pane.Capture();
    pane.SendKeys("c Enter");  // a comment for each drive listed
    ASSERT_TRUE(pane.WaitFor("Comment for drive D:")) << pane.Capture();
    EXPECT_EQ(pane.LineOf("Comment for drive C:") + 1, pane.LineOf("Comment for drive D:")) << pane.Capture();
    pane.SendKeys("Enter");
    ASSERT_TRUE(pane.WaitFor("Start the test run.")) << pane.Capture();
    // One short pass of C: alone, into the log ("dc" would be the Delete key
    // to tmux).
    pane.SendKeys("ly tour.log Enter p1 Enter d c Enter g");
    ASSERT_TRUE(pane.WaitFor("F2-Save to PCX")) << pane.Capture();
    ASSERT_TRUE(pane.PressUntil("Escape", "Go!  Drive  Passes")) << pane.Capture();
    QuitPastTheMakersPanel(pane);
    ExpectTerminalGivenBack(pane, 0, 0);
    const testsupport::LoggedRun log = testsupport::ReadLoggedRun(case_dir / "tour.log");
    EXPECT_TRUE(log.well_formed);
    ASSERT_EQ(log.drives.size(), 1u) << testsupport::ShellOutput("cat " + case_dir / "tour.log");
    EXPECT_EQ(log.drives[0].drive_line.substr(0, 24), "Testing drive volume C: ");
  }
  testsupport::TempDir case_dir;
  analysis_test::WriteLog(case_dir / "Ratebox.log", 4);
  TmuxPane pane(case_dir, RateboxLine(), 80, 25, "cd " + Quote(case_dir.path()));
  ASSERT_TRUE(pane.AskAboutTheFoldersLog());
  pane.SendKeys("Enter");
  ASSERT_TRUE(pane.WaitFor("Select test(s)")) << pane.Capture();
  pane.SendKeys("1234");
  ASSERT_TRUE(pane.WaitFor("1,2,3,4,")) << pane.Capture();
  pane.SendKeys("Enter");
  ASSERT_TRUE(pane.WaitFor("F2-Save to PCX")) << pane.Capture();
  for (int k = 1; k <= 4; ++k)
    EXPECT_GE(pane.LineOf("(R) test number " + std::to_string(k)), 0) << k << "\n" << pane.Capture();
}

// Help's second page at 80 x 24 shows what it shows at 80 x 25 but for an
// empty row: its text scrolls no further.
TEST_F(TerminalTmux, HelpsSecondPageScrollsNoFurtherOnAShortPane) {
  std::vector<std::string> shown[2];
  EachAtOnce({25, 24}, [&](const int rows) {
    SCOPED_TRACE(::testing::Message() << "80 x " << rows);
    testsupport::TempDir case_dir;
    TmuxPane pane(case_dir, RateboxLine(), 80, rows, "cd " + Quote(case_dir.path()));
    ASSERT_TRUE(pane.WaitFor("Go!  Drive  Passes")) << pane.Capture();
    pane.SendKeys("h");
    ASSERT_TRUE(pane.WaitFor("See README.md for more options!")) << pane.Capture();
    pane.SendKeys("Enter");
    ASSERT_TRUE(pane.WaitFor("A word about our \"Average\"")) << pane.Capture();
    pane.SendKeys("Enter");
    ASSERT_TRUE(pane.WaitFor("made by DOS operating systems.")) << pane.Capture();
    for (const std::string& line : pane.Lines())
      if (line.find_first_not_of(' ') != std::string::npos) shown[25 - rows].push_back(line);
  });
  EXPECT_EQ(shown[1], shown[0]);
  EXPECT_NE(std::find(shown[0].begin(), shown[0].end(), "At the conclusion of a test, you will see a single number which is placed"), shown[0].end());
}

// Without pixel graphics the stored pictures' texts are characters: the
// formula page of Help and the maker's panel at Quit read as text. On the
// real pause clock, where the panel stands until a key, long enough to be
// read (on the virtual one its wait takes no time).
TEST_F(TerminalTmux, StoredPicturesKeepTheirTextsAsText) {
  TmuxPane pane(dir, std::string(RATEBOX_BINARY) + " --display=terminal", 80, 25);
  ASSERT_TRUE(pane.WaitFor("Go!  Drive  Passes")) << pane.Capture();
  pane.SendKeys("h");
  ASSERT_TRUE(pane.PressUntil("Enter", "Average based on Linear Regression")) << pane.Capture();
  EXPECT_NE(pane.Capture().find("\"line of best fit\""), std::string::npos) << pane.Capture();
  EXPECT_NE(pane.Capture().find("MaxSec"), std::string::npos) << pane.Capture();
  ASSERT_TRUE(pane.PressUntil("Enter", "Go!  Drive  Passes")) << pane.Capture();
  pane.SendKeys("q");
  ASSERT_TRUE(pane.WaitFor("Measures how fast a disk drive delivers data")) << pane.Capture();
  EXPECT_NE(pane.Capture().find("Ratebox"), std::string::npos) << pane.Capture();
  QuitPastTheMakersPanel(pane);
  ExpectTerminalGivenBack(pane, 0, 0);
}

// A log of 30 tests in the viewer on the shortest pane: the whole of it,
// with no notice; the title stays after PgDn and the status says the rows
// shown; End shows the log's last line.
TEST_F(TerminalTmux, TheViewerPagesAWholeLongLogOnAShortPane) {
  analysis_test::WriteLog(dir / "Ratebox.log", 30);
  std::vector<std::string> log_lines;
  {
    std::ifstream in(dir / "Ratebox.log");
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      log_lines.push_back(line);
    }
  }
  ASSERT_GT(log_lines.size(), 4000u);
  const std::string count = std::to_string(log_lines.size());
  const std::string last_range = std::to_string(log_lines.size() - 20) + ".." + count;
  while (!log_lines.empty() && log_lines.back().find_first_not_of(" \x1a") == std::string::npos) log_lines.pop_back();
  TmuxPane pane(dir, RateboxLine(), 80, 23, "cd " + Quote(dir.path()));
  ASSERT_TRUE(pane.AskAboutTheFoldersLog());
  pane.SendKeys("r");
  ASSERT_TRUE(pane.WaitFor("Lines: 1..21")) << pane.Capture();
  EXPECT_NE(pane.Capture().find("File: Ratebox.log, " + count + " Lines"), std::string::npos) << pane.Capture();
  pane.SendKeys("NPage");
  ASSERT_TRUE(pane.WaitFor("Lines: 21..41")) << pane.Capture();
  EXPECT_EQ(pane.LineOf("Log Viewer"), 0) << pane.Capture();
  pane.SendKeys("End");
  ASSERT_TRUE(pane.WaitFor("Lines: " + last_range)) << pane.Capture();
  EXPECT_EQ(pane.LineOf("Log Viewer"), 0) << pane.Capture();
  const std::string last_line = log_lines.back().substr(0, log_lines.back().find_last_not_of(' ') + 1);
  EXPECT_GT(pane.LineOf(last_line), 15) << last_line << "\n" << pane.Capture();
  EXPECT_EQ(pane.Capture().find("Sorry"), std::string::npos) << pane.Capture();
  ASSERT_TRUE(pane.PressUntil("Escape", "Go!  Drive  Passes")) << pane.Capture();
  QuitPastTheMakersPanel(pane);
  ExpectTerminalGivenBack(pane, 0, 0);
}

// F2 and F4 say on the footer what they wrote and how large, until the
// next key; then the keys' footer is back.
TEST_F(TerminalTmux, SavesAreToldOnTheFooterUntilTheNextKey) {
  testsupport::MakeImage(dir / "disk.img", 20000);
  TmuxPane pane(dir, RateboxLine("--drive=C:" + (dir / "disk.img") + " /c1:MyDisk"), 80, 25, "cd " + Quote(dir.path()));
  ASSERT_TRUE(pane.WaitFor("Esc to Exit")) << pane.Capture();
  const struct {
    const char* key;
    const char* file;
  } saves[] = {{"F2", "Ratebox.pcx"}, {"F4", "ratebox.eps"}};
  for (const auto& save : saves) {
    SCOPED_TRACE(save.key);
    pane.SendKeys(save.key);
    const std::string told = std::string("Saved ") + save.file + " (";
    ASSERT_TRUE(pane.WaitFor(told)) << pane.Capture();
    const std::string line = pane.Lines()[static_cast<size_t>(pane.LineOf(told))];
    std::string digits;
    for (size_t at = line.find(told) + told.size(); at < line.size() && line[at] != ' '; ++at)
      if (line[at] != ',') digits += line[at];
    EXPECT_EQ(digits, std::to_string(std::filesystem::file_size(dir / save.file))) << line;
    EXPECT_NE(line.find(" bytes)"), std::string::npos) << line;
    EXPECT_EQ(pane.LineOf("F2-Save to PCX"), -1) << pane.Capture();
    pane.SendKeys("Tab");  // a key that does nothing else
    ASSERT_TRUE(pane.WaitFor("F2-Save to PCX")) << pane.Capture();
    EXPECT_EQ(pane.LineOf(told), -1) << pane.Capture();
  }
}

// Made too small while running, the terminal shows the start-up's own
// message instead of overlapping texts; large enough again, the screen is
// drawn again whole and the program goes on where it was.
TEST_F(TerminalTmux, TooSmallMidRunSaysSoUntilLargeEnough) {
  TmuxPane pane(dir, RateboxLine(), 80, 25);
  ASSERT_TRUE(pane.WaitFor("Go!  Drive  Passes")) << pane.Capture();
  pane.Tmux("resize-window -t 0 -x 70 -y 20");
  ASSERT_TRUE(pane.WaitUntil([&] {
    return pane.CaptureJoined().find("the terminal is 70 x 20 characters; it needs at least 80 x 23") !=
           std::string::npos;
  })) << pane.Capture();
  EXPECT_EQ(pane.Capture().find("Go!  Drive"), std::string::npos) << pane.Capture();
  pane.Tmux("resize-window -t 0 -x 80 -y 25");
  ASSERT_TRUE(pane.WaitFor("Go!  Drive  Passes")) << pane.Capture();
  EXPECT_EQ(pane.LineOf("Dos Data Transfer Rate Test"), 0) << pane.Capture();
  EXPECT_EQ(pane.Capture().find("needs at least"), std::string::npos) << pane.Capture();
  pane.SendKeys("h");  // and the keys work as before
  ASSERT_TRUE(pane.WaitFor("See README.md for more options!")) << pane.Capture();
}

}  // namespace

// Esc while the second of two drives is measured: the first drive's record
// stays in the log, whole; the second gets none; the menu comes back; and
// the terminal is the shell's again after Quit.
TEST_F(TerminalTmux, EscMidMeasurementKeepsTheFirstRecordAndBringsBackTheMenu) {
  testsupport::MakeImage(dir / "c.img", 20000);
  testsupport::MakeImage(dir / "d.img", 20000);
  // The pauses take no time, so D: is served by a file system whose every
  // read sleeps 2 ms: its three passes last seconds, long enough for the
  // Esc typed as soon as C:'s legend shows to come while D: is measured.
  testsupport::FaultOptions slow_reads;
  slow_reads.delay_us = 2000;
  const testsupport::FaultyMount slow_drive(dir / "d.img", dir / "mnt", dir / "failed_reads", slow_reads);
  if (!slow_drive.mounted()) GTEST_SKIP() << slow_drive.why();
  TmuxPane pane(dir,
                RateboxLine("--drive=C:" + (dir / "c.img") + " --drive=D:" + slow_drive.served_file() +
                            " /c1:first /d3:second y"),
                80, 25, "cd " + Quote(dir.path()));
  // The first drive's legend row is drawn once it is done; the second is
  // then being measured, for seconds (three passes).
  ASSERT_TRUE(pane.WaitFor("C: (R) first")) << pane.Capture();
  pane.SendKeys("Escape");
  ASSERT_TRUE(pane.WaitFor("Go!  Drive  Passes")) << pane.Capture();
  QuitPastTheMakersPanel(pane);
  ExpectTerminalGivenBack(pane, 0, 0);

  const testsupport::LoggedRun log = testsupport::ReadLoggedRun(dir / "ratebox.log");
  EXPECT_TRUE(log.well_formed);
  ASSERT_EQ(log.drives.size(), 1u);
  EXPECT_EQ(log.drives[0].drive_line.substr(0, 24), "Testing drive volume C: ");
  EXPECT_EQ(log.drives[0].comment, "(R) first");
}

namespace {

constexpr const char* kNoWindow = "unset DISPLAY WAYLAND_DISPLAY";

// TERM=dumb in a real terminal: a person's run ends at once and says why,
// naming TERM; an unattended run goes on without drawing, its summary on
// the terminal as plain text.
TEST_F(TerminalTmux, DumbTermIsNoTerminalToDrawOn) {
  testsupport::MakeImage(dir / "disk.img", 20000);
  const std::string program = std::string(RATEBOX_BINARY) + " --pause-clock=virtual --drive=C:" + (dir / "disk.img");
  {
    TmuxPane pane(dir, program, 80, 30, std::string(kNoWindow) + "; export TERM=dumb");
    ASSERT_TRUE(pane.WaitFor("END")) << pane.Capture();
    const std::string shown = pane.CaptureJoined();
    EXPECT_NE(shown.find("EXIT=1\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("ratebox: nothing to show the screen on: no window"), std::string::npos) << shown;
    EXPECT_NE(shown.find("TERM is dumb: not a terminal the screen can be drawn on; set TERM"), std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("Go!  Drive"), std::string::npos) << "no menu drawn";
  }
  {
    TmuxPane pane(dir, program + " +", 80, 30, std::string(kNoWindow) + "; export TERM=dumb");
    ASSERT_TRUE(pane.WaitFor("END")) << pane.Capture();
    const std::string shown = pane.Capture(true);
    EXPECT_NE(shown.find("EXIT=0\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("C: life "), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\x1b'), std::string::npos) << "nothing drawn, no colours\n" << shown;
  }
}

// A person's run whose standard output (or input) is redirected still shows
// its screen, on the controlling terminal; the redirected stream gets no
// screen codes.
TEST_F(TerminalTmux, ARedirectedRunShowsItsScreenOnTheControllingTerminal) {
  testsupport::MakeImage(dir / "disk.img", 20000);
  const std::string program = std::string(RATEBOX_BINARY) + " --pause-clock=virtual --drive=C:" + (dir / "disk.img");
  const struct {
    std::string redirection;
    bool output_piped;
    const char* what;
  } cases[] = {{" | tee " + (dir / "out.txt"), true, "output into a pipe"},
               {" < /dev/null", false, "input from /dev/null"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TmuxPane pane(dir, program + c.redirection, 80, 30, kNoWindow);
    ASSERT_TRUE(pane.WaitFor("Go!  Drive  Passes")) << pane.Capture();
    QuitPastTheMakersPanel(pane);
    ExpectTerminalGivenBack(pane, 0);
    if (c.output_piped) {
      ASSERT_TRUE(std::filesystem::exists(dir / "out.txt"));
      EXPECT_EQ(testlog_test::ReadFile(dir / "out.txt").find('\x1b'), std::string::npos) << "no screen in the pipe";
    }
  }
}

}  // namespace
