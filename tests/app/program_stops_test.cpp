// The program's stops on what its parts answer as failures: the screen and
// the exit code each one ends with, the failures made for real where that is
// cheap.
#include "app/program_stops.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/files.h"
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "export/eps_writer.h"
#include "export/pcx_file.h"
#include "export/printer_dump.h"
#include "frontend/frontend.h"
#include "graph/pcx_view.h"
#include "host/printer.h"
#include "host/shutdown.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"
#include "tests/export/export_test_support.h"
#include "tests/support/screen_text.h"
#include "tests/support/headless_front_end.h"
#include "tests/support/program_end.h"

namespace app {
namespace {

using testsupport::ScreenText;

void DumpScreenToStderr() { std::fputs(ScreenText().c_str(), stderr); }

void StartHeadless() {
  testsupport::StartHeadless();
  pc::con::SetTextMode();
  host::RegisterShutdownStep(DumpScreenToStderr);
}

TEST(ProgramStops, NoFailureGoesOn) {
  StopOnExportFailure({});
  StopOnAnalysisStop({});
  SUCCEED() << "returned";
}

// A folder the death test's child makes for itself: the child ends inside
// the program's stop and never unwinds to remove it, so the program's own
// shutdown chain removes it.
std::string& ChildFolder() {
  static std::string path;
  return path;
}
void RemoveChildFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(ChildFolder(), ignored);
}
void RemoveAtTheEnd(const std::filesystem::path& folder) {
  ChildFolder() = folder.string();
  host::RegisterShutdownStep(RemoveChildFolder);
}

// The View item's files that cannot be shown: "ERROR" and the message on the
// text screen, exit code 0.
void ViewAndStop(const std::string& contents) {
  StartHeadless();
  export_test::TempDir dir(true);
  RemoveAtTheEnd(dir.path);
  if (!contents.empty()) export_test::WriteFile("picture.pcx", contents);
  StopOnExportFailure(graph::ViewPcxFile(graph::Palettes{}, "picture.pcx"));
  std::fputs("returned", stderr);
  std::exit(3);
}

TEST(ProgramStopsDeathTest, PicturesThatCannotBeShownStopWithTheirMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  exporter::PcxHeader tall;
  tall.y_max = 349;
  const exporter::PcxHeaderBytes tall_bytes = exporter::PackPcxHeader(tall);
  const struct {
    const char* what;
    std::string contents;   // empty: no file at all
    const char* message;
  } cases[] = {
      {"missing", "", "ERROR *\n *Can't open file - picture.pcx"},
      {"a text file", std::string(300, 'x'), "ERROR *\n *This is not a valid PCX image file."},
      {"350 rows", std::string(tall_bytes.begin(), tall_bytes.end()),
       "ERROR *\n *PCX file is in wrong format - It must be a VGA image *\n"
       " *Ratebox cannot display a PCX file that is not VGA 16-color 640 x 480 resolution."},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(testsupport::RunAsTheProgram([&] { ViewAndStop(c.contents); }), ::testing::ExitedWithCode(0),
                c.message)
        << c.what;
  }
}

TEST(ProgramStopsDeathTest, ASaveThatCannotCreateItsFileStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      testsupport::RunAsTheProgram([&] {
        StartHeadless();
        StopOnExportFailure(exporter::SavePcx("/nonexistent-folder/Ratebox.pcx", 'C', ""));
        std::exit(3);
      }),
      ::testing::ExitedWithCode(0), "ERROR *\n *Can't open file - /nonexistent-folder/Ratebox.pcx");
}

TEST(ProgramStopsDeathTest, AnEpsFileThatCannotBeCreatedIsARunTimeError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      testsupport::RunAsTheProgram([&] {
        testsupport::StartHeadless();
        exporter::ExportFailure failure;
        exporter::SaveEps("/nonexistent-folder/ratebox.eps", failure);
        StopOnExportFailure(failure);
        std::exit(7);
      }),
      ::testing::ExitedWithCode(3), "Runtime error 3 at [0-9A-F]{4}:[0-9A-F]{4}\\.");
}

void PrintTo(const std::string& destination) {
  testsupport::StartHeadless();
  pc::ConnectPrinter(destination);
  auto job = exporter::NewPrintJob();
  StopOnExportFailure(exporter::PrintScreen(job.get()));
  std::exit(3);
}

TEST(ProgramStopsDeathTest, APrinterThatCannotTakeTheBytesIsATimeOut) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(testsupport::RunAsTheProgram([&] { PrintTo("/nonexistent-folder/lp0"); }), ::testing::ExitedWithCode(1),
              "^ratebox: printer time-out: cannot open the printer /nonexistent-folder/lp0: No "
              "such file or directory\n$");
  EXPECT_EXIT(testsupport::RunAsTheProgram([&] { PrintTo("|echo out of paper >&2; exit 4"); }),
              ::testing::ExitedWithCode(1),
              "printer time-out: the printer command .* (ended with exit status 4|stopped "
              "reading).*out of paper");
  EXPECT_EXIT(testsupport::RunAsTheProgram([&] { PrintTo("|"); }), ::testing::ExitedWithCode(1), "no printer command");
}

// A named pipe that nobody reads is a printer that is not there; the
// program does not wait for it.
TEST(ProgramStopsDeathTest, APipeNobodyReadsIsATimeOut) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  export_test::TempDir dir;   // the child runs this body again and makes its own
  ASSERT_EQ(mkfifo((dir / "lp").c_str(), 0600), 0);
  EXPECT_EXIT(testsupport::RunAsTheProgram([&] {
                RemoveAtTheEnd(dir.path);
                PrintTo(dir / "lp");
              }),
              ::testing::ExitedWithCode(1), "printer time-out: cannot open the printer .*lp: No such device or address");
}

TEST(ProgramStopsDeathTest, ALogThatCannotBeOpenedEndsWithCodeOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      testsupport::RunAsTheProgram([&] {
        StartHeadless();
        StopOnAnalysisStop({5, {}, "ratebox.log"});
        std::exit(3);
      }),
      ::testing::ExitedWithCode(1), " File error = 5\\. Program aborted\\.");
}

TEST(ProgramStopsDeathTest, ALogThatIsAPipeSaysSoBeforeItsCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      testsupport::RunAsTheProgram([&] {
        StartHeadless();
        StopOnLogOpenFailure("ratebox.log", host::files::kNotARegularFile);
        std::exit(3);
      }),
      ::testing::ExitedWithCode(1),
      "The log is a pipe or a device, not a plain file: name a log file\\..*"
      " File error = 12\\. Program aborted\\.");
}

}  // namespace
}  // namespace app
