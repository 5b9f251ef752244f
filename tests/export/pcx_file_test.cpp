// The PCX bytes as written, the viewer's decoding and checks, and the
// interchange with netpbm's PCX reader and writer.
#include "export/pcx_file.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "export/pcx_format.h"
#include "host/files.h"
#include "pc/virtual_pc.h"
#include "tests/export/export_test_support.h"

namespace exporter {
namespace {

using export_test::TempDir;
using namespace std::string_literals;

// Tests PCX files in both directions: frames are encoded to bytes and compared with hand-worked
// codes, and files are decoded back into frames. Encode covers a single plane line, while
// DecodeFile unpacks the header and then feeds the rest of the file to DrawPcxImage through
// MemoryReader. Hand-made and random data try the decoder's rules at line ends, screen edges, read
// errors and early ends. The last tests exchange files with netpbm and skip themselves where it is
// not installed.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
using Frame = std::vector<uint8_t>;

Frame BlankFrame() { return Frame(kWidth * kHeight, 0); }

std::string Encode(const std::vector<uint8_t>& line) {
  std::string out;
  EncodePcxPlaneLine(line.data(), line.size(), out);
  return out;
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A reader over bytes in memory, handing them out in pieces of at most
// piece bytes, as a file read through a buffer would.
PcxReadFn MemoryReader(const std::string& data, size_t& position, size_t piece = 4096) {
  // The reader holds data and position by reference, so both must outlive it. At the end of the
  // data it hands out 0 bytes and still returns 0, which means that running out is not an error.
  return [&data, &position, piece](uint8_t* buffer, size_t capacity, size_t& got) {
    got = std::min({capacity, piece, data.size() - position});
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(position), got, buffer);
    position += got;
    return 0;
  };
}

// Decodes a whole file's image into a fresh frame.
Frame DecodeFile(const std::string& file, int& error) {
  // UnpackPcxHeader is given no length, so the file must hold at least kPcxHeaderBytes; substr
  // would also throw on a shorter one.
  const PcxHeader header = UnpackPcxHeader(reinterpret_cast<const uint8_t*>(file.data()));
  const std::string data = file.substr(kPcxHeaderBytes);
  size_t position = 0;
  Frame frame = BlankFrame();
  // Pieces of 1000 bytes make a saved screen arrive over several reads, so a run's count and its
  // value can fall in different pieces.
  error = DrawPcxImage(header, MemoryReader(data, position, 1000), frame.data());
  return frame;
}

TEST(PcxEncoding, RunsAndSingleBytes) {
  struct Case {
    std::vector<uint8_t> line;
    std::vector<uint8_t> code;
  };
  // A count byte is 0xC0 plus a run length of at most 63, so 80 zeros become 0xFF (63) and 0xD1
  // (17), each followed by the value. Bytes from 0xC0 up would look like counts, so even a single
  // one needs 0xC1 before it, while 0xBF can stand alone.
  const std::vector<Case> cases = {
      {std::vector<uint8_t>(80, 0x00), {0xFF, 0x00, 0xD1, 0x00}},  // runs of 63 and 17
      {{0xC5}, {0xC1, 0xC5}},                                      // a single high byte
      {{0x41}, {0x41}},                                            // a single low byte
      {{0xC0}, {0xC1, 0xC0}},
      {{0xBF}, {0xBF}},
      {{0x41, 0x41}, {0xC2, 0x41}},
      {{0x41, 0x42, 0x42, 0xFF}, {0x41, 0xC2, 0x42, 0xC1, 0xFF}},
      {std::vector<uint8_t>(64, 0x07), {0xFF, 0x07, 0x07}},        // 63, then a single one
      {std::vector<uint8_t>(126, 0xEE), {0xFF, 0xEE, 0xFF, 0xEE}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bytes(Encode(c.line)), c.code) << "line of " << c.line.size() << " bytes";
  }
}

TEST(PcxEncoding, BlankScreenFile) {
  const Frame frame = BlankFrame();
  const std::string file = EncodePcxFile(frame.data(), 'C', "");
  std::string expected_rows;
  // Each of the 480 rows has four plane lines of 80 bytes. Runs stop at the end of a plane line,
  // so every blank line has the same four bytes and the image takes 7680. The s suffix keeps the
  // zero bytes, at which a plain literal would end.
  for (int i = 0; i < kHeight * 4; ++i) expected_rows += "\xFF\x00\xD1\x00"s;
  ASSERT_EQ(file.size(), kPcxHeaderBytes + expected_rows.size() + kPcxTrailerBytes);
  EXPECT_EQ(file.substr(kPcxHeaderBytes, expected_rows.size()), expected_rows);

  const PcxHeaderBytes header = PackPcxHeader(PcxHeader{});
  EXPECT_EQ(file.substr(0, kPcxHeaderBytes), std::string(header.begin(), header.end()));
  // The header fields as written.
  const std::vector<std::pair<size_t, int>> fields = {
      {0, 10}, {1, 5}, {2, 1}, {3, 1}, {8, 0x7F}, {9, 2}, {10, 0xDF}, {11, 1}, {12, 0x80},
      {13, 2}, {14, 0xE0}, {15, 1}, {16, 0}, {21, 0xAA}, {62, 0xFF}, {65, 4}, {66, 80}, {68, 1}};
  // Two-byte fields have the low byte first: bytes 8 and 9, 0x7F and 2, make 0x027F, which is 639,
  // and bytes 10 and 11 make 479.
  for (const auto& [offset, value] : fields) {
    EXPECT_EQ(static_cast<uint8_t>(file[offset]), value) << "header byte " << offset;
  }
  for (size_t i = 70; i < kPcxHeaderBytes; ++i) EXPECT_EQ(file[i], 0) << "header byte " << i;
}

TEST(PcxTrailer, LayoutForShortLongAndEmptyComments) {
  const std::string long_comment(60, 'x');
  const std::string trailer_long = PcxTrailer('D', long_comment);
  ASSERT_EQ(trailer_long.size(), kPcxTrailerBytes);
  // The first byte counts the text after it: 73 characters of notice, 3 for the drive and at most
  // 50 of comment make 126. The comment of 60 is therefore cut to 50.
  EXPECT_EQ(static_cast<uint8_t>(trailer_long[0]), 126);
  EXPECT_EQ(trailer_long.substr(1 + 73, 3), "D: ");
  EXPECT_EQ(trailer_long.substr(1 + 76), std::string(50, 'x'));  // 126 text characters, no zero

  const std::string trailer_empty = PcxTrailer('C', "");
  // Without a comment the count is 73 + 3 = 76, and 50 zeros fill the trailer up to its fixed
  // size.
  EXPECT_EQ(static_cast<uint8_t>(trailer_empty[0]), 76);
  EXPECT_EQ(trailer_empty.substr(74, 3), "C: ");
  EXPECT_EQ(trailer_empty.substr(77), std::string(50, '\0'));
  EXPECT_EQ(trailer_empty.find('\0'), 77u);  // the notice has no zero in it

  // The drive letter and comment where the file picker reads them.
  const Frame frame = BlankFrame();
  const std::string file = EncodePcxFile(frame.data(), 'E', "(R) MD-123_with_cache");
  // The image data varies in length but the trailer does not, so these fields are found by
  // counting back from the end of the file.
  EXPECT_EQ(file[file.size() - kPcxDriveLetterFromEnd], 'E');
  EXPECT_EQ(file[file.size() - kPcxColonFromEnd], ':');
  EXPECT_EQ(file.substr(file.size() - kPcxCommentFromEnd, 21), "(R) MD-123_with_cache");
}

// Every colour number on the screen, in stripes and single pixels.
Frame ColourfulFrame() {
  Frame frame = BlankFrame();
  // The fixed seed gives the same frame on each call and each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Stripes 9 pixels wide do not line up with the 8 pixels of a plane byte, so colours change
      // inside bytes too. For example, x = 20, y = 15 gives 2 + 2 = 4.
      uint8_t colour = static_cast<uint8_t>((x / 9 + y / 7) % 16);
      // Every fiftieth row, from row 3 on, gets random pixels, which leave few runs to pack.
      if (y % 50 == 3) colour = static_cast<uint8_t>(random() % 16);
      frame[y * kWidth + x] = colour;
    }
  }
  return frame;
}

TEST(PcxViewer, DecodesWhatWasSaved) {
  const Frame frame = ColourfulFrame();
  int error = -1;
  // The trailer is passed to the decoder along with the image, so this also shows that it leaves
  // the frame alone.
  EXPECT_EQ(DecodeFile(EncodePcxFile(frame.data(), 'C', "x"), error), frame);
  EXPECT_EQ(error, 0);
}

TEST(PcxViewer, ClassifiesHeaders) {
  struct Case {
    const char* what;
    void (*change)(PcxHeader&);
    PcxKind kind;
  };
  const std::vector<Case> cases = {
      {"as written", [](PcxHeader&) {}, PcxKind::Vga},
      {"manufacturer", [](PcxHeader& h) { h.manufacturer = 11; }, PcxKind::NotPcx},
      {"encoding", [](PcxHeader& h) { h.encoding = 0; }, PcxKind::NotPcx},
      {"349 rows", [](PcxHeader& h) { h.y_max = 349; }, PcxKind::WrongHeight},
      {"rows upside down", [](PcxHeader& h) { h.y_min = 479; h.y_max = 0; }, PcxKind::WrongHeight},
      {"rows shifted", [](PcxHeader& h) { h.y_min = 10; h.y_max = 489; }, PcxKind::Vga},
      {"256 colours", [](PcxHeader& h) { h.planes = 1; h.bits_per_pixel = 8; }, PcxKind::OtherKind},
      {"24-bit", [](PcxHeader& h) { h.planes = 3; h.bits_per_pixel = 8; }, PcxKind::OtherKind},
      {"monochrome", [](PcxHeader& h) { h.planes = 1; }, PcxKind::OtherKind},
  };
  for (const Case& c : cases) {
    // A new default header for each case keeps one change from leaking into the next. The height
    // is judged by the distance from y_min to y_max, so 10 to 489 still counts as 480 rows, while
    // 479 to 0 does not.
    PcxHeader header;
    c.change(header);
    EXPECT_EQ(ClassifyPcx(header), c.kind) << c.what;
  }
}

TEST(PcxViewer, PaletteMarkerDecidesWhichPaletteShows) {
  PcxHeader header;
  header.palette.fill(0x10);
  // The palette starts at header byte 16, so header byte 62 is palette byte 46, the green part of
  // colour 15 (3 * 15 + 1). With 255 there the file's palette is used, and with 0 the standard
  // one.
  header.palette[62 - 16] = 255;
  EXPECT_EQ(PcxDisplayPalette(header), header.palette);  // the file's own
  header.palette[62 - 16] = 0;                           // black and white
  EXPECT_EQ(PcxDisplayPalette(header), kStandardPcxPalette);
}

// A header and hand-made image data, to test the decoder's rules.
std::string FileWith(const PcxHeader& header, const std::string& data) {
  const PcxHeaderBytes bytes = PackPcxHeader(header);
  return std::string(bytes.begin(), bytes.end()) + data;
}

TEST(PcxViewer, RunCarriesOverTheLineEnd) {
  // A scan line is 320 bytes: five runs of 63 zeros, then a run of ten
  // 0x81 bytes: five end row 0 (plane 3, bytes 75..79), five begin row 1
  // (plane 0, bytes 0..4). The data then ends; nothing more is drawn.
  std::string data;
  // Five runs cover 315 of the line's 320 bytes, which leaves room for only five of the ten that
  // follow.
  for (int i = 0; i < 5; ++i) data += "\xFF\x00"s;
  data += "\xCA\x81"s;
  int error = -1;
  const Frame frame = DecodeFile(FileWith(PcxHeader{}, data), error);
  EXPECT_EQ(error, 0);
  for (int x = 0; x < kWidth; ++x) {
    // 0x81 is 1000 0001, so the first and last pixel of each byte are lit. Plane 3 adds 8 to the
    // colour number and plane 0 adds 1.
    const bool lit = x % 8 == 0 || x % 8 == 7;
    EXPECT_EQ(frame[x], x >= 75 * 8 && lit ? 8 : 0) << "row 0, x = " << x;
    EXPECT_EQ(frame[kWidth + x], x < 5 * 8 && lit ? 1 : 0) << "row 1, x = " << x;
  }
  for (int i = 2 * kWidth; i < kWidth * kHeight; ++i) ASSERT_EQ(frame[i], 0);
}

TEST(PcxViewer, RowsBelowTheScreenAreNotDrawnAndNarrowImagesAreMasked) {
  // 480 rows starting at row 400: only rows 400..479 land on the screen.
  PcxHeader header;
  header.y_min = 400;
  header.y_max = 879;
  header.x_max = 11;        // 12 pixels wide: 2 bytes, the second masked to 4 pixels
  std::string data;
  // 0x3F is below 0xC0, so each byte stands for itself. A row still takes all 320 bytes, though
  // only two per plane are shown.
  for (int row = 0; row < 480; ++row) data += std::string(320, '\x3F');  // all planes 0x3F
  int error = -1;
  const Frame frame = DecodeFile(FileWith(header, data), error);
  EXPECT_EQ(error, 0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < 16; ++x) {
      // 0x3F is 0011 1111, so pixels 2 to 7 are lit in the first byte. In the second, 10 to 15
      // would be, but the width of 12 leaves only 10 and 11. All four planes agree, hence colour
      // 15.
      const bool lit = y >= 400 && x < 12 && ((0x3F3F >> (15 - x)) & 1);
      ASSERT_EQ(frame[y * kWidth + x], lit ? 15 : 0) << x << "," << y;
    }
    for (int x = 16; x < kWidth; ++x) ASSERT_EQ(frame[y * kWidth + x], 0) << x << "," << y;
  }
}

TEST(PcxViewer, ReadErrorIsReportedAfterTheLine) {
  const Frame frame_in = ColourfulFrame();
  const std::string file = EncodePcxFile(frame_in.data(), 'C', "");
  const PcxHeader header = UnpackPcxHeader(reinterpret_cast<const uint8_t*>(file.data()));
  int calls = 0;
  const PcxReadFn failing = [&](uint8_t* buffer, size_t capacity, size_t& got) {
    if (++calls > 1) return 30;  // read fault
    // Even a blank screen takes 7680 bytes, so 500 are sure to force a second read. The decoder
    // must hand back that read's code 30 unchanged and must not read again.
    got = std::min<size_t>(capacity, 500);
    std::copy_n(file.begin() + kPcxHeaderBytes, got, buffer);
    return 0;
  };
  Frame frame = BlankFrame();
  EXPECT_EQ(DrawPcxImage(header, failing, frame.data()), 30);
  EXPECT_EQ(calls, 2);
}

TEST(PcxFileStops, EachOperationHasItsMessage) {
  const struct {
    PcxOperation operation;
    const char* message;
  } cases[] = {
      {PcxOperation::Open, "Can't open file - A.PCX"},
      {PcxOperation::Close, "Error closing file - A.PCX - disk may be full"},
      {PcxOperation::Read, "Error reading file - A.PCX"},
      {PcxOperation::Write, "Error writing file - A.PCX"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(Failed(PcxFileCheck(c.operation, host::files::kOk, "A.PCX")));
    // The same error code goes to all four operations, so the differences in the messages come
    // from the operation alone.
    const ExportFailure failure = PcxFileCheck(c.operation, host::files::kAccessDenied, "A.PCX");
    EXPECT_EQ(failure.kind, ExportFailureKind::Pcx);
    EXPECT_EQ(failure.message, c.message);
  }
}

TEST(PcxFileStops, ASaveThatCannotCreateItsFileAnswersItsMessage) {
  const ExportFailure failure = SavePcx("/nonexistent-folder/Ratebox.pcx", 'C', "");
  EXPECT_EQ(failure.kind, ExportFailureKind::Pcx);
  EXPECT_EQ(failure.message, "Can't open file - /nonexistent-folder/Ratebox.pcx");
}

// Garbage, truncations and odd geometry never read or write out of bounds
// (the sanitizer build checks the accesses).
TEST(PcxViewer, SurvivesGarbageAndTruncatedFiles) {
  std::mt19937 random(2024);
  const Frame good = ColourfulFrame();
  const std::string saved = EncodePcxFile(good.data(), 'C', "fuzz");
  // Rounds go by threes: a saved file cut at a random length, a good header before random data,
  // and a random header whose first checks are made to pass. Odd rounds of the last two kinds also
  // get 1 bit per pixel and 4 planes.
  for (int round = 0; round < 300; ++round) {
    std::string file;
    if (round % 3 == 0) {
      file = saved.substr(0, random() % saved.size());
    } else {
      file.resize(random() % 3000 + kPcxHeaderBytes);
      for (char& c : file) c = static_cast<char>(random());
      if (round % 3 == 1) file.replace(0, kPcxHeaderBytes, saved, 0, kPcxHeaderBytes);
      file[0] = 10;
      file[2] = 1;
      if (round % 2) {
        file[3] = 1;
        file[65] = 4;
      }
    }
    // A cut can fall inside the header, so it is filled up with zeros before UnpackPcxHeader reads
    // it.
    if (file.size() < kPcxHeaderBytes) file.resize(kPcxHeaderBytes, '\0');
    PcxHeader header = UnpackPcxHeader(reinterpret_cast<const uint8_t*>(file.data()));
    // The cast wraps for a large y_min, so y_max can end up below it, which is one more odd shape
    // for the decoder.
    if (round % 5 == 0) header.y_max = static_cast<uint16_t>(header.y_min + 479);
    ClassifyPcx(header);
    const std::string data = file.substr(kPcxHeaderBytes);
    size_t position = 0;
    Frame frame = BlankFrame();
    // The decoder runs whatever the header's class is. Running out of data counts as a normal end,
    // so the answer is 0 even for a cut file.
    EXPECT_EQ(DrawPcxImage(header, MemoryReader(data, position, 1 + random() % 5000), frame.data()), 0);
    for (uint8_t pixel : frame) ASSERT_LT(pixel, 16);
  }
}

TEST(PcxInterchange, NetpbmReadsTheSavedScreenPixelForPixel) {
  if (!export_test::HaveTool("pcxtoppm")) GTEST_SKIP() << "netpbm is not installed";
  TempDir dir;
  const Frame frame = ColourfulFrame();
  export_test::WriteFile(dir / "saved.pcx", EncodePcxFile(frame.data(), 'C', "colours"));
  ASSERT_EQ(export_test::Run("pcxtoppm " + (dir / "saved.pcx") + " > " + (dir / "saved.ppm") +
                             " 2>/dev/null"),
            0);
  export_test::Netpbm image;
  ASSERT_TRUE(export_test::ParseNetpbm(export_test::ReadFile(dir / "saved.ppm"), image));
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);
  for (int i = 0; i < kWidth * kHeight; ++i) {
    for (int c = 0; c < 3; ++c) {
      // Both sides hold three bytes per colour: pixel i starts at 3 * i in the samples, and its
      // colour number n starts at 3 * n in the palette.
      ASSERT_EQ(static_cast<uint8_t>(image.samples[3 * i + c]), kStandardPcxPalette[3 * frame[i] + c])
          << "pixel " << i % kWidth << "," << i / kWidth;
    }
  }
}

// A 16-colour, 4-plane PCX that netpbm wrote, in netpbm's own standard
// palette: the viewer takes it for a VGA image, keeps the file's palette
// (its byte 62 is 255) and shows each pixel in the colour the picture had.
TEST(PcxInterchange, ShowsAFileNetpbmWrote) {
  const std::string netpbm_palette_file = "/usr/share/netpbm/pcxstd.ppm";
  if (!export_test::HaveTool("ppmtopcx") || !std::filesystem::exists(netpbm_palette_file)) {
    GTEST_SKIP() << "netpbm is not installed";
  }
  TempDir dir;
  // ParseNetpbm takes only the binary forms, and ppmtoppm writes its copy in one of them.
  ASSERT_EQ(export_test::Run("ppmtoppm < " + netpbm_palette_file + " > " + (dir / "std.ppm")), 0);
  export_test::Netpbm colours;
  ASSERT_TRUE(export_test::ParseNetpbm(export_test::ReadFile(dir / "std.ppm"), colours));
  ASSERT_EQ(colours.width * colours.height, 16);
  const Frame frame = ColourfulFrame();
  std::string ppm = "P6\n640 480\n255\n";
  // Each colour number picks its three bytes from netpbm's palette, so the picture holds only
  // colours which that palette has.
  for (uint8_t colour : frame) ppm += colours.samples.substr(3 * colour, 3);
  export_test::WriteFile(dir / "in.ppm", ppm);
  ASSERT_EQ(export_test::Run("ppmtopcx -stdpalette -planes=4 " + (dir / "in.ppm") + " > " +
                             (dir / "netpbm.pcx") + " 2>/dev/null"),
            0);
  const std::string file = export_test::ReadFile(dir / "netpbm.pcx");
  ASSERT_GE(file.size(), kPcxHeaderBytes);
  const PcxHeader header = UnpackPcxHeader(reinterpret_cast<const uint8_t*>(file.data()));
  ASSERT_EQ(ClassifyPcx(header), PcxKind::Vga);
  int error = -1;
  const Frame shown = DecodeFile(file, error);
  EXPECT_EQ(error, 0);
  const PcxPalette palette = PcxDisplayPalette(header);
  for (int i = 0; i < kWidth * kHeight; ++i) {
    for (int c = 0; c < 3; ++c) {
      // Colours are compared and not colour numbers, so the test does not depend on how netpbm
      // numbered them in its file.
      ASSERT_EQ(palette[3 * shown[i] + c], static_cast<uint8_t>(colours.samples[3 * frame[i] + c]))
          << "pixel " << i % kWidth << "," << i / kWidth;
    }
  }
}

}  // namespace
}  // namespace exporter
