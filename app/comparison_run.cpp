/*
 * Reads records from files, compares them and delivers the result as a JSON line, pictures and a
 * table, in that order. RunComparison checks the options, gathers the records and checks them as a
 * set before anything is written. A problem reported at one stage goes through Refused and ends
 * the run with exit code 1, leaving earlier outputs in place. WritePictures draws on the program's
 * screen, and WritePicture then saves what was drawn last, so drawing and saving have to alternate
 * in the right order.
 */
#include "app/comparison_run.h"

#include <cstdio>
#include <vector>

#include "app/command_line.h"
#include "app/picture_outputs.h"
#include "compare/band_comparison.h"
#include "compare/comparison_report.h"
#include "compare/ratio_picture.h"
#include "compare/record_files.h"
#include "app/program_records.h"
#include "graph/palette.h"
#include "graph/screen_curves.h"
#include "host/clock.h"
#include "host/output_file.h"
#include "host/shutdown.h"
#include "host/whole_file.h"
#include "pc/text_console.h"
#include "testlog/log_analysis.h"
#include "pc/machine_clock.h"

namespace app {

namespace {

int Refused(const std::string& reason) {
  std::fprintf(stderr, "ratebox: %s\n", reason.c_str());
  return 1;
}

// The records as the analysis' tests, to be drawn as it draws them.
std::vector<testlog::LoggedTest> AsLoggedTests(const std::vector<compare::ComparedRecord>& records) {
  std::vector<testlog::LoggedTest> tests;
  for (const compare::ComparedRecord& record : records) {
    testlog::LoggedTest test;
    test.drive = std::string(1, record.drive_letter) + ":";
    test.comment = compare::LegendComment(record);
    // Block sizes count from 1 but the arrays from 0: the values for 1 sector per block sit in
    // slot 0 of both blocks and points.
    for (int spb = 1; spb <= measure::MaxSec; ++spb)
      test.points[size_t(spb - 1)] = {uint8_t(spb), record.blocks[size_t(spb - 1)].ms, record.Rate(spb)};
    tests.push_back(test);
  }
  return tests;
}

// Each file whole or not at all; the first that cannot be written is the
// reason the comparison ends with exit code 1.
std::string WritePicture(const std::string& path, char drive_letter, const std::string& comment) {
  const host::files::WholeFileResult written = host::files::WriteWholeFile(path, PictureBytes(path, drive_letter, comment));
  return written.Ok() ? "" : "cannot write the picture " + path + ": " + written.Reason();
}

// The records' graph as the analysis draws it, in every picture asked, and
// the ratio by band beside each PNG and SVG. No one watches: the graph's
// waits take no time.
std::string WritePictures(const std::vector<std::string>& pictures, const std::vector<compare::ComparedRecord>& records,
                          const compare::Comparison& comparison) {
  pc::clock::SetPauseClock(host::clock::PauseClock::Virtual);
  pc::con::SetTextMode();
  Program program;
  // The palettes are filled before curves is built from them on the next line.
  program.palettes = graph::ShownPalettes();
  graph::ScreenCurves curves(program.graph, program.palettes);
  const std::vector<testlog::LoggedTest> tests = AsLoggedTests(records);
  std::vector<const testlog::LoggedTest*> drawn;
  // These pointers lead into tests, which must outlive the drawing and not grow meanwhile, as a
  // reallocation would leave them dangling.
  for (const testlog::LoggedTest& test : tests) drawn.push_back(&test);
  if (!testlog::DrawTestsTogether(curves, drawn, pc::clock::Now())) return "the graph of the records cannot be drawn";
  // The first record's letter and comment go with every picture, the ratio pictures included. The
  // list must not be empty here, since front() would then be undefined.
  const char letter = records.front().drive_letter;
  const std::string comment = compare::LegendComment(records.front());
  for (const std::string& path : pictures)
    if (const std::string problem = WritePicture(path, letter, comment); !problem.empty()) return problem;
  // The ratio picture is drawn only after the last graph picture is saved: WritePicture is not
  // told which drawing it saves, so drawing earlier would put the ratio into the graph's files.
  compare::DrawRatioPicture(records, comparison);
  for (const std::string& path : pictures) {
    const std::string ratio = RatioPictureName(path);
    if (ratio.empty()) continue;
    if (const std::string problem = WritePicture(ratio, letter, comment); !problem.empty()) return problem;
  }
  return "";
}

}  // namespace

std::string RatioPictureName(const std::string& picture) {
  const PictureFormat format = PictureFormatOf(picture);
  if (format != PictureFormat::Png && format != PictureFormat::Svg) return "";
  // The last dot counts, so "a.b.png" gives "a.b-ratio.png". A name without a dot must not get
  // this far, because substr from npos throws.
  const size_t dot = picture.rfind('.');
  return picture.substr(0, dot) + "-ratio" + picture.substr(dot);
}

std::string ComparisonRefusal(const PlatformOptions& options) {
  if (!options.drives.empty()) return "--compare opens no drive: it cannot be given with --drive";
  const CommandLine line(options.command_tail);
  for (const std::string& word : line.PlainWords())
    if (!word.empty() && word[0] == '+') return "--compare runs no test: it cannot be given with +";
  // The lookup folds case, so /c is refused as well and is named as /C. With several drive
  // switches the first in the alphabet is named.
  if (const char drive = line.FirstSwitchOf("ABCDEFGHIJKLMNOPQRSTUVWXYZ"); drive != 0)
    return std::string("--compare opens no drive: it cannot be given with the drive switch /") + drive;
  return "";
}

int RunComparison(const PlatformOptions& options) {
  if (const std::string refusal = ComparisonRefusal(options); !refusal.empty()) return Refused(refusal);
  std::vector<compare::ComparedRecord> records;
  for (const std::string& argument : options.compare_files) {
    compare::RecordsRead read = compare::ReadRecordsOf(argument);
    if (!read.error.empty()) return Refused("--compare: " + read.error);
    // Records keep the order of the files on the command line, which decides the one that the
    // others are measured against.
    for (compare::ComparedRecord& record : read.records) records.push_back(std::move(record));
  }
  if (const std::string refusal = compare::ComparisonRefusal(records); !refusal.empty())
    return Refused("--compare: " + refusal);
  // The limit belongs to the graph alone; without --picture this check lets a longer list through.
  if (!options.pictures.empty() && records.size() > size_t(testlog::kMaxSelectedTests))
    return Refused("--compare: " + std::to_string(records.size()) + " records are more than the " +
                   std::to_string(testlog::kMaxSelectedTests) + " a graph can show; --picture takes at most that many");
  const compare::Comparison comparison = compare::CompareRecords(records, options.tolerance_percent);
  if (!options.json_file.empty()) {
    // The line is appended before pictures and table are made, so it stays in the file even when
    // one of those fails.
    if (const std::string problem = host::output_file::Append(options.json_file, compare::ComparisonJsonLine(records, comparison));
        !problem.empty())
      return Refused("cannot write the comparison to " + options.json_file + ": " + problem);
  }
  if (!options.pictures.empty())
    if (const std::string problem = WritePictures(options.pictures, records, comparison); !problem.empty())
      return Refused(problem);
  const std::string table = compare::ComparisonTable(records, comparison);
  // The results line keeps standard output to itself.
  if (options.json_file == host::output_file::kStandardOutput) {
    std::fputs(table.c_str(), stderr);
  } else if (const std::string problem = host::WriteStandardOutput(table); !problem.empty()) {
    return Refused(problem);
  }
  // The verdicts decide the exit code only here, after the writes above have reported no problem.
  return compare::ComparisonExitCode(comparison);
}

}  // namespace app
