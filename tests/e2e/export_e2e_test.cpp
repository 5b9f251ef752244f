// Tonmap and the graph's exports, end to end through the real programs.
#include <gtest/gtest.h>
#include <unistd.h>
#include <fstream>
#include <csignal>

#include <filesystem>
#include <string>
#include <vector>

#include "export/pcx_format.h"
#include "tests/export/export_test_support.h"
#include "tests/support/run_program.h"

namespace {

using export_test::ReadFile;
using export_test::WriteFile;
using testsupport::RunProgram;

// A default header followed by 2000 bytes of 0x41. PCX run-length coding marks a run with the two
// top bits of a byte, so 0x41 stands for itself and the data is plain literal pixels.
std::string SavedPicture() {
  const exporter::PcxHeaderBytes header = exporter::PackPcxHeader(exporter::PcxHeader{});
  return std::string(header.begin(), header.end()) + std::string(2000, '\x41');
}

// Goes to black and white, again to black and white, then back to colour. The last step compares
// with the file as first written, so it holds only while a default PcxHeader carries the very
// palette that C writes.
TEST(TonmapProgram, ConvertsAPictureBothWays) {
  testsupport::TempDir dir;
  const std::string original = SavedPicture();
  WriteFile(dir / "picture.pcx", original);

  // The name is given without its extension and relative to the working directory; the later run
  // with picture.pcx must reach the same file.
  auto run = RunProgram(TONMAP_BINARY, {"picture", "b"}, dir.path());
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("PCX pallete changed."), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("\x1b["), std::string::npos) << "plain text when not on a terminal";
  const std::string bw = ReadFile(dir / "picture.pcx");
  // The header's 16-colour palette starts at byte 16 with three bytes an entry, so byte 62 = 16 +
  // 15 * 3 + 1 is the green of the last entry: 0 in black and white, 255 in colour. The cast
  // matters where char is signed, since 255 would read as -1.
  EXPECT_EQ(static_cast<uint8_t>(bw[62]), 0);

  run = RunProgram(TONMAP_BINARY, {"picture", "B"}, dir.path());
  EXPECT_EQ(ReadFile(dir / "picture.pcx"), bw) << "twice the same leaves the same file";

  run = RunProgram(TONMAP_BINARY, {"picture.pcx", "C"}, dir.path());
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(static_cast<uint8_t>(ReadFile(dir / "picture.pcx")[62]), 255);
  EXPECT_EQ(ReadFile(dir / "picture.pcx"), original);
}

TEST(TonmapProgram, OneArgumentShowsTheUsageAndAsks) {
  testsupport::TempDir dir;
  WriteFile(dir / "picture.pcx", SavedPicture());
  // Goes through a shell because the answers come on standard input, the name first and the letter
  // second. The exit code of a pipeline is that of its last command, here Tonmap's.
  const int code = export_test::Run("cd '" + dir.path() + "' && printf 'picture\\nb\\n' | '" +
                                    TONMAP_BINARY + "' picture > out.txt");
  EXPECT_EQ(code, 0);
  const std::string out = ReadFile(dir / "out.txt");
  EXPECT_NE(out.find("Usage: Tonmap [filename.pcx] [b or c]"), std::string::npos) << out;
  EXPECT_NE(out.find(" Enter the name of PCX picture file to convert: "), std::string::npos);
  EXPECT_NE(out.find("Select B for Black & White or C for Color palette: "), std::string::npos);
  EXPECT_EQ(static_cast<uint8_t>(ReadFile(dir / "picture.pcx")[62]), 0);
}

TEST(TonmapProgram, MissingFilesAndWrongLettersChangeNothing) {
  testsupport::TempDir dir;
  const std::string original = SavedPicture();
  WriteFile(dir / "picture.pcx", original);

  // Tonmap ends with 0 even when it converts nothing, so only its words and the untouched bytes
  // tell a refusal from a conversion.
  auto run = RunProgram(TONMAP_BINARY, {"nothere", "b"}, dir.path());
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("Sorry, file: nothere.pcx not found.\n"), std::string::npos) << run.out;

  run = RunProgram(TONMAP_BINARY, {"picture", "g"}, dir.path());
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("Palette parameter must either be C for Color or B for Black and White."),
            std::string::npos);
  EXPECT_EQ(ReadFile(dir / "picture.pcx"), original);

  run = RunProgram(TONMAP_BINARY, {}, dir.path());  // no answers at all
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(ReadFile(dir / "picture.pcx"), original);
}

TEST(RateboxExports, UnattendedRunClosesTheGraphAndAsksNothing) {
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "disk.img", 4096);
  const auto run = testsupport::RunRatebox(
      {"--display=headless", "--drive=C:" + (dir / "disk.img"), "--snap=" + (dir / "snaps"), "/c1",
       "+"},
      dir.path());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_FALSE(testsupport::AnySnapShows(dir / "snaps", "Enter a name"));
  // These are the names that F2 and F4 save under before any renaming, so their absence shows that
  // nothing was exported.
  EXPECT_FALSE(std::filesystem::exists(dir / "Ratebox.pcx"));
  EXPECT_FALSE(std::filesystem::exists(dir / "ratebox.eps"));
}

// A test of drive C: from the command line, whose finished graph gets the
// keys; the second run's menu quits.
struct GraphSession {
  // Exists as soon as the session does, so a test can build paths in it for the extra arguments
  // before calling Run, and read the results afterwards.
  testsupport::TempDir dir;
  testsupport::ProgramRun run;
  void Run(const std::string& keys, const std::vector<std::string>& extra = {}) {
    testsupport::MakeImage(dir / "c.img", 4096);
    std::vector<std::string> arguments = {"--display=headless", "--snap=" + (dir / "snaps"),
                                          "--keys=" + keys, "--drive=C:" + (dir / "c.img")};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back("/c1:first_drive");
    run = testsupport::RunRatebox(arguments, dir.path());
  }
};

TEST(RateboxExports, SavedFilesAreRenamedAfterTheGraph) {
  GraphSession session;
  // F2 saves the PCX and F4 the EPS. The names are asked for only after Esc leaves the graph, PCX
  // first: TEST1 answers that one, the bare Enter the EPS, and q quits the menu.
  session.Run("<F2><F4><Esc>TEST1<Enter><Enter>q");
  EXPECT_EQ(session.run.exit_code, 0) << session.run.err;
  const auto& dir = session.dir;
  ASSERT_TRUE(std::filesystem::exists(dir / "TEST1.pcx"));
  EXPECT_FALSE(std::filesystem::exists(dir / "Ratebox.pcx"));
  EXPECT_TRUE(std::filesystem::exists(dir / "ratebox.eps")) << "an empty name keeps it";
  const std::string pcx = ReadFile(dir / "TEST1.pcx");
  EXPECT_EQ(pcx[pcx.size() - 53], 'C');
  // The search starts 50 bytes before the end, so the description must stand in the file's tail
  // and not merely somewhere in the picture data.
  EXPECT_NE(pcx.find("first_drive", pcx.size() - 50), std::string::npos);
  EXPECT_TRUE(testsupport::AnySnapShows(dir / "snaps", "Enter a name for the PCX graphic file just saved:"));
  EXPECT_TRUE(testsupport::AnySnapShows(dir / "snaps",
                                        "Enter a name for the EPS postscript printer file just saved:"));
}

TEST(RateboxExports, PrintoutGoesToThePrinterFile) {
  GraphSession session;
  session.Run("<F3>P2<Esc>q", {"--printer=" + (session.dir / "printout.prn")});
  EXPECT_EQ(session.run.exit_code, 0) << session.run.err;
  const std::string bytes = ReadFile(session.dir / "printout.prn");
  // The 7 is the four opening and three closing bytes checked below; the size check also keeps
  // size() - 3 from wrapping on an empty file.
  ASSERT_GE(bytes.size(), 7u + 50 * 3);
  EXPECT_EQ(bytes.substr(0, 4), "\x0D\x1BJ\x18");
  EXPECT_EQ(bytes.substr(bytes.size() - 3), "\x0D\x0A\x0C");
}

TEST(RateboxExports, APrinterThatCannotBeOpenedEndsWithCodeOne) {
  GraphSession session;
  session.Run("<F3>L1<Esc>q", {"--printer=/nonexistent-folder/lp0"});
  EXPECT_EQ(session.run.exit_code, 1);
  // The whole of standard error is compared, so any additional line fails the test too.
  EXPECT_EQ(session.run.err,
            "ratebox: printer time-out: cannot open the printer /nonexistent-folder/lp0: No such "
            "file or directory\n");
}

// Whether the process is gone (or only a zombie waiting to be reaped),
// looked at for up to five seconds.
bool ProcessEnds(pid_t pid) {
  // 500 looks with 10 ms between them make the five seconds. The status file is opened afresh each
  // time; once the process is gone it cannot be opened, no State line is found, and that counts as
  // ended.
  for (int tries = 0; tries < 500; ++tries) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    bool zombie = false, found = false;
    while (std::getline(status, line))
      if (line.rfind("State:", 0) == 0) {
        found = true;
        zombie = line.find('Z') != std::string::npos;
      }
    if (!found || zombie) return true;
    ::usleep(10000);
  }
  return false;
}

// An ending signal while a printer command runs (here the command sends it
// itself, then sleeps without reading): the command ends too, and the
// program ends as the signal.
TEST(RateboxExports, AnEndingSignalEndsThePrinterCommandToo) {
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "c.img", 4096);
  // The command's shell writes its own number here before it sends the signal, and exec keeps that
  // number, so it names the sleep that follows.
  const std::string pid_file = dir / "command.pid";
  // Bounded from outside, so that a program that waits for the command
  // without end fails the test instead of holding it.
  const auto run = RunProgram("/usr/bin/timeout",
                              {"-k", "5", "60", RATEBOX_BINARY, "--pause-clock=virtual", "--display=headless",
                               "--keys=<F3>P2<Esc>q", "--drive=C:" + (dir / "c.img"),
                               "--printer=|echo $$ > '" + pid_file + "'; kill -TERM $PPID; exec sleep 600",
                               "/c1:first_drive"},
                              dir.path());
  std::ifstream pid_text(pid_file);
  pid_t command = 0;
  ASSERT_TRUE(pid_text >> command) << run.err;
  const bool ended = ProcessEnds(command);
  // Comes after the verdict is stored, so this kill cannot make the test pass.
  if (!ended) ::kill(command, SIGKILL);   // leave nothing behind
  EXPECT_TRUE(ended) << "the printer command outlived the program";
  // 128 + 15 = 143. A run cut off by timeout would give 124, or 137 if it had to be killed, so a
  // hang cannot be taken for the right ending.
  EXPECT_EQ(run.exit_code, 128 + SIGTERM) << run.err;
}

}  // namespace
