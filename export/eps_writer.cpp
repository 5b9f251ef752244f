// The EPS file of the graph screen. Every line ends with CR LF; several
// fixed lines end with a blank that belongs to them. After line 42 come the
// screen's rows from the top, 80 bytes a row, the leftmost pixel in the
// most significant bit, a bit 1 for the background (colour 0) and 0 for
// anything drawn; the digits run on over row ends and are cut into lines of
// exactly 64.
#include "export/eps_writer.h"

#include <cstdio>

#include "host/files.h"
#include "host/whole_file.h"
#include "pc/virtual_pc.h"
#include "pc/machine_clock.h"

namespace exporter {

namespace {

constexpr char kLineEnd[] = "\r\n";
// The head uses this number as the length of pic too, but there it counts bytes: each
// readhexstring call takes 128 digits, two of these lines, skipping the line ends.
constexpr size_t kDigitsPerLine = 64;
// The digit of four pixels, indexed by their drawn bits (drawn = 1,
// leftmost highest): the hexadecimal digit of 15 - v.
constexpr char kDigitOfDrawn[] = "FEDCBA9876543210";

std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

void AddLine(std::string& out, const std::string& line) {
  out += line;
  out += kLineEnd;
}

}  // namespace

std::string EpsDateText(const host::clock::DateTime& when) {
  return TwoDigits(when.month) + "/" + TwoDigits(when.day) + "/" + std::to_string(when.year);
}

std::string EpsTimeText(const host::clock::DateTime& when) {
  return TwoDigits(when.hour) + ":" + TwoDigits(when.minute) + ":" + TwoDigits(when.second) + "." +
         TwoDigits(when.hundredths);
}

// EpsHead scales to 552 by 414 whatever size it is given. That is the 4 to 3 shape of 640 x 480,
// so only such a shape keeps its pixels square.
bool EpsScreenFits(int width, int height) { return width == 640 && height == 480; }

std::string EpsHead(const host::clock::DateTime& started, int width, int height) {
  std::string out;
  for (const char* line : {"%!PS-Adobe-2.0 EPSF-1.2",
                           "%%Title: Ratebox v2.0, VGA to Encapsulated PostScript",
                           "%%Creator: Ratebox Team"}) {
    AddLine(out, line);
  }
  AddLine(out, "%%CreationDate: " + EpsDateText(started));
  AddLine(out, "%%CreationStart: " + EpsTimeText(started));
  // Order matters: the unit square is moved, turned and enlarged first, which puts it at 66 to 480
  // across and 100 to 652 up, inside the 504 by 756 box. Only then does scale become a no-op and
  // showpage empty, so the inner document can neither resize the picture nor eject the page.
  for (const char* line : {"%%Pages: 1 ",
                           "%%BoundingBox: 0 0 504 756 ",
                           "%%EndComments ",
                           "%%EndProlog ",
                           "%%Page: 1 1 ",
                           "15 dict begin",
                           "/temp-save save def",
                           "480 100 translate",
                           "90 rotate",
                           "552 414 scale",
                           "/scale { pop pop } bind def",
                           "/showpage {} def",
                           "%%BeginDocument: Image Services",
                           "%!PS-Adobe-2.0 EPSF-1.2",
                           "%%Title: Bitmap Image ",
                           "%%Creator: Ratebox Team",
                           "%%BoundingBox: 0 0 576 792 ",
                           "%%Pages: 1 1 ",
                           "%%EndComments ",
                           "/tt_vga_cap_dig 50 dict def ",
                           "tt_vga_cap_dig begin ",
                           "/inch {72 mul} def end ",
                           "%%EndProlog ",
                           "%%Page: 1 1 ",
                           "save ",
                           "tt_vga_cap_dig begin "}) {
    AddLine(out, line);
  }
  AddLine(out, "/pic " + std::to_string(kDigitsPerLine) + " string def ");
  // The negated height in the matrix makes the first row of data the top of the picture.
  for (const char* line : {"/postimage { ",
                           "} def ",
                           "/blackwhiteimage ",
                           "{pixno piyno nbits [pixno 0 0 piyno neg 0 piyno] ",
                           "{currentfile pic readhexstring pop} ",
                           "image postimage} bind def "}) {
    AddLine(out, line);
  }
  AddLine(out, "/pixno " + std::to_string(width) + " def ");
  AddLine(out, "/piyno " + std::to_string(height) + " def ");
  AddLine(out, "/nbits 1 def ");
  // Has to stay the last line of the head, because it starts reading digits from the file right
  // behind itself.
  AddLine(out, "blackwhiteimage");
  return out;
}

std::string EpsImageData(const uint8_t* frame, int width, int height) {
  std::string out;
  std::string line;
  const int row_bytes = (width + 7) / 8;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = frame + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int j = 0; j < row_bytes; ++j) {
      for (int half = 0; half < 2; ++half) {
        int drawn = 0;
        for (int b = 0; b < 4; ++b) {
          const int x = 8 * j + 4 * half + b;
          // Only the low four bits count as colour. Pixels past the width count as background, so
          // a partial last byte is padded with ones. Colours 0, 0, 7, 15 give drawn = 0011, that
          // is 3, and the digit C.
          drawn = (drawn << 1) | ((x < width && (row[x] & 0x0F) != 0) ? 1 : 0);
        }
        line += kDigitOfDrawn[drawn];
      }
      if (line.size() >= kDigitsPerLine) {
        AddLine(out, line);
        line.clear();
      }
    }
  }
  // A 640 x 480 frame gives 76,800 digits, exactly 1,200 full lines, and leaves nothing here;
  // other sizes may leave a shorter last line.
  if (!line.empty()) AddLine(out, line);
  return out;
}

std::string EpsTail(const host::clock::DateTime& finished) {
  std::string out;
  // Undoes the head from the inside out. The first restore takes the state the inner save left on
  // the stack, and the showpage after it is still the empty one; the last showpage, after
  // temp-save restore and end, really prints.
  for (const char* line : {"restore showpage end", "%%Trailer ", "%%EndDocument",
                           "temp-save restore", "end", "showpage", "%%Trailer "}) {
    AddLine(out, line);
  }
  AddLine(out, "%%CreationTerm: " + EpsDateText(finished) + " " + EpsTimeText(finished));
  AddLine(out, "%End-of-file");
  return out;
}

std::string EpsOfScreen() {
  constexpr int width = pc::kGraphicsWidth;
  constexpr int height = pc::kGraphicsHeight;
  // The clock is read before the pixels are converted and again afterwards, so the two times
  // enclose the conversion but not the writing to disk.
  std::string text = EpsHead(pc::clock::Now(), width, height);
  text += EpsImageData(pc::machine.frame.data(), width, height);
  return text + EpsTail(pc::clock::Now());
}

// A true answer only says that the size fitted. A failed write answers true as well, so the caller
// must also look at failure, which is cleared on entry.
bool SaveEps(const std::string& name, ExportFailure& failure) {
  failure = {};
  constexpr int width = pc::kGraphicsWidth;
  constexpr int height = pc::kGraphicsHeight;
  if (!EpsScreenFits(width, height)) return false;
  namespace files = host::files;
  const std::string text = EpsOfScreen();

  // Written whole: a save that fails leaves an earlier file as it was.
  const files::WholeFileResult written = files::WriteWholeFile(name, text);
  if (!written.Ok()) failure = {ExportFailureKind::File, name, written.dos_code, written.refusal};
  return true;
}

}  // namespace exporter
