// The Epson printout, checked by decoding its byte stream back into dots,
// and the printer it goes to.
#include "export/printer_dump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "pc/keyboard.h"
#include "host/printer.h"
#include "pc/virtual_pc.h"
#include "tests/export/export_test_support.h"
#include "tests/support/limited_child.h"
#include "tests/support/headless_front_end.h"

namespace exporter {
namespace {

// Checks the printer byte stream for 640 by 480 frames of colour numbers, and where that stream is
// delivered. Printout builds a job through JobFor and collects what WritePrintout sends; Decode
// turns those bytes back into dot rows, which Dot and LitDots query. The Printer tests go through
// PrintScreen instead, which takes its picture from pc::machine.frame and sends it where
// pc::ConnectPrinter last pointed. The key queue and the printer are shared by the whole process,
// so a test that sets either one resets it before it ends.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
using Frame = std::vector<uint8_t>;

// One combination of orientation and quality with the page it must give: columns is the dots in a
// band, and a band is 8 dot rows high.
struct Setting {
  bool landscape;
  uint16_t quality;
  uint8_t command;   // 'L' or 'K'
  int columns;
  int bands;
  const char* name;
};
// Tests pick entries by index, so the order matters. In landscape the screen's 640 columns run
// down the page, hence 80 bands of 8 rows; portrait has 54 * 8 = 432 or 50 * 8 = 400 dot rows for
// 480 screen rows.
const std::vector<Setting> kSettings = {
    {true, 1, 'L', 800, 80, "landscape high"},
    {false, 1, 'L', 960, 54, "portrait high"},
    {false, 2, 'K', 480, 50, "portrait draft"},
    {true, 2, 'K', 400, 80, "landscape draft"},
};

// The orientation and quality are set before FitPrintArea, and PreparePrintJob comes last; the
// band and column counts in kSettings hold for a job made in this order.
std::unique_ptr<PrintJob> JobFor(const Setting& setting) {
  auto job = NewPrintJob();
  job->landscape = setting.landscape;
  job->quality = setting.quality;
  FitPrintArea(*job);
  PreparePrintJob(*job);
  return job;
}

// The sink accepts every piece, so no failed send can shorten the stream. A key waiting in
// pc::machine.keys still can, so the queue has to be empty for a full page.
std::string Printout(const Setting& setting, const Frame& frame) {
  auto job = JobFor(setting);
  std::string bytes;
  WritePrintout(*job, frame.data(), [&bytes](const std::string& piece) {
    bytes += piece;
    return true;
  });
  return bytes;
}

// The stream read back: the dot rows of the page, and what each band's
// header said.
struct Page {
  std::vector<std::vector<bool>> dots;   // [dot row][dot column]
  std::vector<std::string> headers;      // 4 bytes of every band sent
  int bands = 0;                         // paper feeds after the first
  std::string error;
};

// Strict reader: the stream must be CR and a feed, then bands each followed by a feed, then CR LF
// FF as its very last bytes. Anything else sets error and returns the rows read so far, so callers
// check error before they trust the dots.
Page Decode(const std::string& s) {
  Page page;
  // Past the end this gives 0xFFFF, which equals no byte value, so a cut-off stream fails the
  // comparisons instead of reading out of bounds.
  auto byte = [&s](size_t i) { return i < s.size() ? static_cast<uint8_t>(s[i]) : 0xFFFF; };
  if (s.compare(0, 4, "\x0D\x1BJ\x18") != 0) {
    page.error = "no CR and feed at the start";
    return page;
  }
  size_t i = 4;
  for (;;) {
    if (i + 3 == s.size() && s.compare(i, 3, "\x0D\x0A\x0C") == 0) break;
    std::vector<bool> band_dots;
    // ESC opens both a graphics band and a feed; only the byte after it tells them apart. A feed
    // here means the band had no dots and was sent without graphics.
    if (byte(i) == 27 && byte(i + 1) != 'J') {
      // The count is low byte first: 32 and 3 give 32 + 3 * 256 = 800. A header cut short yields a
      // huge count, which the length check below turns away.
      const size_t count = byte(i + 2) + 256 * byte(i + 3);
      page.headers.push_back(s.substr(i, 4));
      if (i + 4 + count + 1 > s.size() || byte(i + 4 + count) != 13) {
        page.error = "band " + std::to_string(page.bands) + " not ended by CR";
        return page;
      }
      for (int bit = 0; bit < 8; ++bit) {
        std::vector<bool> row(count);
        // Each data byte is one column of 8 dots with the highest bit on top, so 0x81 lights the
        // first and last rows of the band.
        for (size_t d = 0; d < count; ++d) row[d] = (byte(i + 4 + d) & (128 >> bit)) != 0;
        page.dots.push_back(row);
      }
      i += 4 + count + 1;
    } else {
      // Eight empty rows keep the row numbers of later bands right; Dot reads them as unlit.
      for (int bit = 0; bit < 8; ++bit) page.dots.emplace_back();
    }
    // Each turn uses up at least these 3 bytes or returns, so the loop ends on any input, and i
    // never passes the end of s.
    if (s.compare(i, 3, "\x1BJ\x18") != 0) {
      page.error = "band " + std::to_string(page.bands) + " not followed by a feed";
      return page;
    }
    i += 3;
    ++page.bands;
  }
  return page;
}

// Outside the page, or in a row of a blank band, a dot counts as unlit.
bool Dot(const Page& page, size_t row, size_t column) {
  return row < page.dots.size() && column < page.dots[row].size() && page.dots[row][column];
}

// Pairs of dot row and dot column, ordered from the top down and then left to right.
std::vector<std::pair<int, int>> LitDots(const Page& page) {
  std::vector<std::pair<int, int>> lit;
  for (size_t r = 0; r < page.dots.size(); ++r)
    for (size_t d = 0; d < page.dots[r].size(); ++d)
      if (page.dots[r][d]) lit.emplace_back(static_cast<int>(r), static_cast<int>(d));
  return lit;
}

TEST(PrintoutBytes, BlankScreenSendsOnlyFeeds) {
  const Frame blank(kWidth * kHeight, 0);
  for (const Setting& setting : kSettings) {
    std::string expected = "\x0D\x1BJ\x18";
    for (int b = 0; b < setting.bands; ++b) expected += "\x1BJ\x18";
    expected += "\x0D\x0A\x0C";
    EXPECT_EQ(Printout(setting, blank), expected) << setting.name;
  }
}

TEST(PrintoutBytes, BandHeadersCarryTheCommandAndColumnCount) {
  const Frame full(kWidth * kHeight, 7);
  for (const Setting& setting : kSettings) {
    const Page page = Decode(Printout(setting, full));
    ASSERT_EQ(page.error, "") << setting.name;
    EXPECT_EQ(page.bands, setting.bands) << setting.name;
    ASSERT_EQ(page.headers.size(), static_cast<size_t>(setting.bands)) << setting.name;
    const std::string header = {27, static_cast<char>(setting.command),
                                static_cast<char>(setting.columns % 256),
                                static_cast<char>(setting.columns / 256)};
    for (const std::string& h : page.headers) ASSERT_EQ(h, header) << setting.name;
    // Every dot of the page is printed.
    EXPECT_EQ(LitDots(page).size(), static_cast<size_t>(setting.bands * 8 * setting.columns))
        << setting.name;
  }
}

TEST(PrintoutBytes, HeaderBytesAsSent) {
  // 27 76 32 3, 27 76 192 3, 27 75 224 1, 27 75 144 1.
  const std::vector<std::vector<uint8_t>> expected = {
      {27, 76, 32, 3}, {27, 76, 192, 3}, {27, 75, 224, 1}, {27, 75, 144, 1}};
  Frame frame(kWidth * kHeight, 0);
  // One lit pixel in the top-left corner falls in the first band in both orientations, so a
  // graphics header follows directly after the 4 opening bytes.
  frame[0] = 4;
  for (size_t i = 0; i < kSettings.size(); ++i) {
    const std::string bytes = Printout(kSettings[i], frame);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 4, bytes.begin() + 8), expected[i])
        << kSettings[i].name;
  }
}

// Landscape turns the picture: screen x becomes the dot row and screen y runs backwards along the
// columns. Portrait keeps the directions and only scales, so pixel 639,479 ends in row 431, the
// last of 54 * 8.
TEST(PrintoutBytes, CornersLandWhereTheOrientationPutsThem) {
  struct Case {
    size_t setting;
    int x, y;
    int row;                // dot row that must be lit
    int first_column, last_column;  // the lit dots of that row lie here
  };
  const std::vector<Case> cases = {
      {0, 0, 0, 0, 797, 799},      // landscape: top-left at the right end of the first row
      {0, 0, 479, 0, 0, 2},        // landscape: bottom-left at its left end
      {0, 639, 0, 639, 797, 799},  // landscape: top-right ends the last dot row
      {1, 0, 0, 0, 0, 1},          // portrait: top-left at the left end of the first row
      {1, 639, 479, 431, 958, 959},
      {3, 0, 0, 0, 398, 399},      // landscape draft
      {2, 0, 0, 0, 0, 0},          // portrait draft
  };
  for (const Case& c : cases) {
    Frame frame(kWidth * kHeight, 0);
    frame[c.y * kWidth + c.x] = 9;
    const Page page = Decode(Printout(kSettings[c.setting], frame));
    ASSERT_EQ(page.error, "");
    const std::string where = std::string(kSettings[c.setting].name) + " pixel " +
                              std::to_string(c.x) + "," + std::to_string(c.y);
    const auto lit = LitDots(page);
    ASSERT_FALSE(lit.empty()) << where;
    // A pixel may cover fewer dots than the range allows, so one lit end is enough; the loop below
    // rules out dots elsewhere.
    EXPECT_TRUE(Dot(page, c.row, c.last_column) || Dot(page, c.row, c.first_column)) << where;
    for (const auto& [row, column] : lit) {
      EXPECT_EQ(row, c.row) << where;
      EXPECT_GE(column, c.first_column) << where;
      EXPECT_LE(column, c.last_column) << where;
    }
  }
}

// Four screen columns share three dots here (640 to 480) and six screen rows share five (480 to
// 400), so plain sampling would lose thin lines. The row step of 7 still meets every position
// within a group of six.
TEST(PrintoutBytes, PortraitDraftKeepsEveryLonePixel) {
  const Setting& draft = kSettings[2];
  for (int x = 0; x < kWidth; ++x) {
    Frame frame(kWidth * kHeight, 0);
    frame[200 * kWidth + x] = 1;
    ASSERT_FALSE(LitDots(Decode(Printout(draft, frame))).empty()) << "column " << x;
  }
  for (int y = 0; y < kHeight; y += 7) {
    Frame frame(kWidth * kHeight, 0);
    frame[y * kWidth + 321] = 1;
    ASSERT_FALSE(LitDots(Decode(Printout(draft, frame))).empty()) << "row " << y;
  }
}

TEST(PrintoutBytes, EveryColourButZeroPrints) {
  for (int colour = 0; colour < 16; ++colour) {
    Frame frame(kWidth * kHeight, static_cast<uint8_t>(colour));
    const Page page = Decode(Printout(kSettings[3], frame));
    // A full page is 80 bands of 8 rows of 400 dots, 256000 in all.
    EXPECT_EQ(LitDots(page).size(), colour == 0 ? 0u : 80u * 8 * 400) << "colour " << colour;
  }
}

TEST(PrintoutBytes, LandscapeHighRepeatsScreenRowsOverDotColumns) {
  // 480 screen rows over 800 dot columns: a one-pixel row prints as one or
  // two neighbouring dot columns, wherever it lies.
  for (int y = 0; y < kHeight; y += 13) {
    Frame frame(kWidth * kHeight, 0);
    for (int x = 0; x < kWidth; ++x) frame[y * kWidth + x] = 2;
    const Page page = Decode(Printout(kSettings[0], frame));
    std::vector<int> columns;
    // The line spans the whole screen width, which is the page's height in landscape, so any dot
    // row would show it; 320 is one in the middle.
    for (int d = 0; d < 800; ++d)
      if (Dot(page, 320, d)) columns.push_back(d);
    ASSERT_GE(columns.size(), 1u) << "row " << y;
    ASSERT_LE(columns.size(), 2u) << "row " << y;
    EXPECT_EQ(columns.back() - columns.front(), static_cast<int>(columns.size()) - 1);
  }
}

TEST(PrintoutBytes, AWaitingKeyEndsThePrintoutAfterTheBand) {
  testsupport::StartHeadless();
  pc::machine.keys.clear();
  pc::keyboard::Push({'x'});
  const std::string bytes = Printout(kSettings[0], Frame(kWidth * kHeight, 0));
  // The blank first band still gets its feed and the page is still closed with CR LF FF; the other
  // 79 bands are dropped.
  EXPECT_EQ(bytes, "\x0D\x1BJ\x18\x1BJ\x18\x0D\x0A\x0C");
  ASSERT_EQ(pc::machine.keys.size(), 1u) << "the key is left for the graph actions";
  pc::machine.keys.clear();
}

// The printer of --printer=PATH.
void UsePrinter(const std::string& destination) {
  pc::ConnectPrinter(destination);
}

TEST(PrintoutBytes, ASendThatFailsEndsThePrintoutAtOnce) {
  auto job = NewPrintJob();
  const std::vector<uint8_t> frame(pc::kGraphicsWidth * pc::kGraphicsHeight, 7);
  for (int failing_send : {1, 2, 10}) {
    int sends = 0;
    // The sink counts before it compares, so with failing_send 2 the first call succeeds and the
    // second fails. An equal count afterwards proves nothing was sent after the refusal, not even
    // the closing bytes.
    EXPECT_FALSE(WritePrintout(*job, frame.data(), [&](const std::string&) { return ++sends < failing_send; }));
    EXPECT_EQ(sends, failing_send);
  }
  EXPECT_TRUE(WritePrintout(*job, frame.data(), [](const std::string&) { return true; }));
}

TEST(Printer, FileAndCommandReceiveTheStream) {
  testsupport::StartHeadless();
  export_test::TempDir dir;
  pc::machine.frame.fill(0);
  pc::machine.frame[5 * kWidth + 5] = 3;
  auto job = JobFor(kSettings[1]);
  std::string expected;
  WritePrintout(*job, pc::machine.frame.data(), [&](const std::string& piece) {
    expected += piece;
    return true;
  });

  UsePrinter(dir / "printout.prn");
  // The old file is far longer than the new printout, so overwriting without cutting it off would
  // leave a tail of 'o' and fail the comparison.
  export_test::WriteFile(dir / "printout.prn", std::string(200000, 'o'));  // an older printout
  EXPECT_FALSE(Failed(PrintScreen(job.get())));
  EXPECT_EQ(export_test::ReadFile(dir / "printout.prn"), expected);

  // A leading bar makes the rest a command that receives the stream. Its output is read right
  // after PrintScreen returns, so PrintScreen has to wait for the command to finish.
  UsePrinter("|cat > '" + (dir / "piped.prn") + "'");
  EXPECT_FALSE(Failed(PrintScreen(job.get())));
  EXPECT_EQ(export_test::ReadFile(dir / "piped.prn"), expected);

  EXPECT_FALSE(Failed(PrintScreen(nullptr)));  // a missing job prints nothing
  UsePrinter("");
}

// A printout to a plain file that fails part-way (the disk fills) leaves
// the earlier printout as it was and no temporary beside it.
TEST(Printer, AFailedPrintoutToAFileKeepsTheEarlierOne) {
  std::string why;
  frontend::Start(frontend::Kind::Headless, why);
  export_test::TempDir dir;
  pc::machine.frame.fill(0);
  // Lit pixels all over the screen put graphics in all 54 bands, about 52000 bytes, so the
  // 8192-byte limit strikes in the middle of the printout.
  for (size_t i = 0; i < pc::machine.frame.size(); i += 3) pc::machine.frame[i] = 7;
  auto job = JobFor(kSettings[1]);
  const std::string earlier(300000, 'o');
  export_test::WriteFile(dir / "printout.prn", earlier);
  UsePrinter(dir / "printout.prn");
  // Answers 1 only for a Printer failure whose message names the file; success or any other
  // failure gives 2.
  const int answer = testsupport::RunWithFileSizeLimit(8192, [&] {
    const ExportFailure failure = PrintScreen(job.get());
    return failure.kind == ExportFailureKind::Printer && failure.message.find(dir / "printout.prn") != std::string::npos
               ? 1
               : 2;
  });
  UsePrinter("");
  EXPECT_EQ(answer, 1);
  EXPECT_TRUE(export_test::ReadFile(dir / "printout.prn") == earlier) << "the earlier printout changed";
  // The single entry allowed in the folder is printout.prn itself.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1) << "a temporary was left";
}

// A printer that cannot be opened is answered with the reason; the stop on
// it is the program's.
TEST(Printer, APrinterThatCannotBeOpenedAnswersWhy) {
  testsupport::StartHeadless();
  const struct {
    const char* destination;
    const char* reason;
  } cases[] = {
      {"/nonexistent-folder/lp0", "cannot open the printer /nonexistent-folder/lp0: No such file or directory"},
      {"|", "no printer command"},
  };
  for (const auto& c : cases) {
    UsePrinter(c.destination);
    auto job = NewPrintJob();
    const ExportFailure failure = PrintScreen(job.get());
    EXPECT_EQ(failure.kind, ExportFailureKind::Printer) << c.destination;
    // The reason may stand anywhere in the message, so text around it does not fail the test.
    EXPECT_NE(failure.message.find(c.reason), std::string::npos) << failure.message;
  }
  UsePrinter("");
}

}  // namespace
}  // namespace exporter
