// Tonmap's conversion, questions, messages and exit codes, run in-process
// over text streams in a folder of its own.
#include "tonmap/tonmap.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "export/pcx_format.h"
#include "tests/export/export_test_support.h"

namespace tonmap {
namespace {

using export_test::ReadFile;
using export_test::TempDir;
using export_test::WriteFile;

// RunTonmap returns 0 or 1, so -1 can only mean that it has not run.
struct Result {
  int exit_code = -1;
  std::string out;
};

// Runs the whole program on string streams. Echoing the answers puts them in the output after
// their questions, so a test can match both as one line. When the answers run out, ReadAnswer
// returns an empty line, so a run cannot wait for input.
Result RunWith(const std::vector<std::string>& arguments, const std::string& answers = "",
           bool colour = false) {
  std::istringstream in(answers);
  std::ostringstream out;
  Console console{out, in};
  console.colour = colour;
  console.echo_answers = true;
  Result result;
  result.exit_code = RunTonmap(arguments, console);
  result.out = out.str();
  return result;
}

// A picture as Ratebox saves it: header with the standard palette, data.
std::string Picture() {
  const exporter::PcxHeaderBytes header = exporter::PackPcxHeader(exporter::PcxHeader{});
  std::string file(header.begin(), header.end());
  // 7 and 256 share no factor, so the data goes through all 256 byte values before it repeats, and
  // a change to the bytes after the header would show.
  for (int i = 0; i < 4000; ++i) file += static_cast<char>(i * 7);
  return file;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(Tonmap, ConvertsToBlackAndWhiteAndBack) {
  TempDir dir(true);
  const std::string original = Picture();
  WriteFile("picture.pcx", original);

  Result r = RunWith({"picture", "b"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(Has(r.out, "PCX pallete changed.")) << r.out;
  std::string bw = ReadFile("picture.pcx");
  ASSERT_EQ(bw.size(), original.size());
  // Byte 62 is 46 bytes into the palette that starts at 16, and 46 = 15 * 3 + 1, the green of
  // colour 15. Below, 3 white bytes and 45 zero bytes make up the 48 that may change.
  EXPECT_EQ(static_cast<uint8_t>(bw[62]), 0);
  EXPECT_EQ(bw.substr(16, 3), "\xFF\xFF\xFF");
  EXPECT_EQ(bw.substr(19, 45), std::string(45, '\0'));
  EXPECT_EQ(bw.substr(0, 16), original.substr(0, 16));
  EXPECT_EQ(bw.substr(64), original.substr(64));

  EXPECT_EQ(RunWith({"picture", "b"}).exit_code, 0);
  EXPECT_EQ(ReadFile("picture.pcx"), bw) << "the same choice twice leaves the same file";

  r = RunWith({"picture.pcx", "Color"});  // the first letter counts, either case
  EXPECT_EQ(r.exit_code, 0);
  const std::string colour = ReadFile("picture.pcx");
  EXPECT_EQ(static_cast<uint8_t>(colour[62]), 255);
  // The picture was made with the standard palette, so converting it back must restore the whole
  // file.
  EXPECT_EQ(colour, original);
}

TEST(Tonmap, NamesAreMatchedWithoutRegardToCase) {
  TempDir dir(true);
  WriteFile("Ratebox.pcx", Picture());
  // RATEBOX becomes RATEBOX.pcx, which does not exist on a case-sensitive file system.
  // MatchFileName then looks through the folder and returns the stored name, Ratebox.pcx.
  EXPECT_EQ(RunWith({"RATEBOX", "B"}).exit_code, 0);
  EXPECT_EQ(static_cast<uint8_t>(ReadFile("Ratebox.pcx")[62]), 0);
}

TEST(Tonmap, TitleAndClosingLines) {
  TempDir dir(true);
  WriteFile("picture.pcx", Picture());
  const Result r = RunWith({"picture", "b"});
  // Searching backwards from position 0 can match only at the very start, so this tests a prefix.
  EXPECT_EQ(r.out.rfind("\n Tonmap v1.0 ", 0), 0u) << r.out;
  EXPECT_TRUE(Has(r.out, "\n\n     PCX graphic file pre-printing palette converter.\n\n"));
  EXPECT_FALSE(Has(r.out, "Usage")) << "two arguments ask nothing";
  EXPECT_FALSE(Has(r.out, "\x1b[")) << "plain text off a terminal";
}

TEST(Tonmap, WithOneArgumentShowsTheUsageAndAsks) {
  TempDir dir(true);
  WriteFile("picture.pcx", Picture());
  // With fewer than two arguments the one given is not used and the name is asked for again, so
  // the answers have to supply both name and letter.
  const Result r = RunWith({"picture"}, "picture\nb\n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(Has(r.out, "     Usage: Tonmap [filename.pcx] [b or c]   where... \n\n"));
  EXPECT_TRUE(Has(r.out, std::string(15, ' ') + "b = Black & White or\n"));
  EXPECT_TRUE(Has(r.out, std::string(15, ' ') + "c = Color\n\n"));
  EXPECT_TRUE(Has(r.out, " Enter the name of PCX picture file to convert:  picture\n"));
  EXPECT_TRUE(Has(r.out, "Select B for Black & White or C for Color palette: b\n"));
  EXPECT_TRUE(Has(r.out, "PCX pallete changed."));
  EXPECT_EQ(static_cast<uint8_t>(ReadFile("picture.pcx")[62]), 0);
}

TEST(Tonmap, AnswersThatEndEarlyOrAreWrong) {
  TempDir dir(true);
  const std::string original = Picture();
  WriteFile("picture.pcx", original);
  struct Case {
    std::vector<std::string> arguments;
    std::string answers;
    int exit_code;
    std::string message;
  };
  // A wrong letter and a missing file both end with exit code 0. In the second case the empty
  // second answer leaves no letter, so no palette is chosen and the file is never opened. The long
  // name must be printed whole.
  const std::vector<Case> cases = {
      {{}, "", 0, ""},                              // empty name: straight to the end
      {{}, "picture\n\n", 0, "Palette parameter must either be C for Color or B for Black and White."},
      {{"picture", "x"}, "", 0, "Palette parameter must either be C for Color or B for Black and White."},
      {{"missing", "b"}, "", 0, "Sorry, file: missing.pcx not found."},
      {{"averyverylongname", "b"}, "", 0, "Sorry, file: averyverylongname.pcx not found."},
  };
  for (const Case& c : cases) {
    const Result r = RunWith(c.arguments, c.answers);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.answers;
    if (!c.message.empty()) {
      EXPECT_TRUE(Has(r.out, c.message + "\n")) << r.out;
    }
    EXPECT_FALSE(Has(r.out, "pallete changed")) << r.out;
    EXPECT_TRUE(Has(r.out, "BBS")) << "the closing lines are written";
    EXPECT_EQ(ReadFile("picture.pcx"), original);
  }
}

TEST(Tonmap, FilesItCannotChangeAreLeftAsTheyWere) {
  TempDir dir(true);
  // The palette ends at byte 64, so 63 is the longest file that is too short. Length is checked
  // before the header bytes, which decides the message here.
  WriteFile("short.pcx", std::string(63, 'x'));
  Result r = RunWith({"short", "b"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(Has(r.out, "Sorry, file: short.pcx is too short for a PCX picture; it was left as it was."));
  EXPECT_EQ(ReadFile("short.pcx"), std::string(63, 'x'));

  // A folder cannot be opened for writing, and the error is not ENOENT, so this is OpenFailed, the
  // one result that returns before the closing lines.
  std::filesystem::create_directory("folder.pcx");
  r = RunWith({"folder", "b"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(Has(r.out, "Sorry, file error of some kind.\n"));
  EXPECT_FALSE(Has(r.out, "BBS")) << "it stops at once";
}

size_t Hash(const std::string& path) { return std::hash<std::string>{}(ReadFile(path)); }

// The file given is the one changed, whatever the length of its name, and
// a file beside it whose name is a cut of it stays as it was.
TEST(Tonmap, ChangesTheFileItWasGivenWhateverTheLengthOfItsName) {
  TempDir dir(true);
  const std::string original = Picture();
  const std::string text = "a text file whose name is the picture's without its extension\n" + std::string(100, 't');
  std::filesystem::create_directory("pictures of the week");
  struct Case {
    std::string argument;
    std::string picture;   // the file that must change
    std::string beside;    // a file that must not
  };
  // In the last case the only dot, at 0, comes before the last slash, at 22, so it is no extension
  // and .pcx is added. Otherwise the text file beside it would be opened.
  const std::vector<Case> cases = {
      {"benchmark_01.pcx", "benchmark_01.pcx", "benchmark_01"},
      {"a_rather_long_picture_name", "a_rather_long_picture_name.pcx", "a_rather_long_picture_name"},
      {"pictures of the week/second_drive.pcx", "pictures of the week/second_drive.pcx",
       "pictures of the week/second_dri"},
      {"./pictures of the week/third", "pictures of the week/third.pcx", "pictures of the week/third"},
  };
  for (const Case& c : cases) {
    WriteFile(c.picture, original);
    WriteFile(c.beside, text);
    const size_t beside_before = Hash(c.beside);
    const Result r = RunWith({c.argument, "b"});
    EXPECT_EQ(r.exit_code, 0) << c.argument;
    EXPECT_TRUE(Has(r.out, "PCX pallete changed.")) << r.out;
    const std::string changed = ReadFile(c.picture);
    ASSERT_EQ(changed.size(), original.size()) << c.argument;
    EXPECT_EQ(static_cast<uint8_t>(changed[62]), 0) << c.argument;
    EXPECT_EQ(Hash(c.beside), beside_before) << c.argument << ": the file beside it is untouched";
    EXPECT_EQ(ReadFile(c.beside), text);
  }
}

// A file that is not a PCX picture (by its header's first byte and version),
// or no plain file at all, is refused with its own message and left as it
// was; a pipe does not hold the program up.
TEST(Tonmap, RefusesAFileThatIsNoPcxPictureAndLeavesItAsItWas) {
  TempDir dir(true);
  std::string log = "Ratebox test log\r\n";
  while (log.size() < 4000) log += "drive  SPB       ms      Kb/sec\r\n";
  std::string wrong_version = Picture();
  wrong_version[1] = 9;
  std::string wrong_maker = Picture();
  wrong_maker[0] = 'P';
  struct Case {
    std::string name;
    std::string bytes;
  };
  // Each file is at least 64 bytes long, so it passes the length check and is refused for its
  // header alone. Version 9 is not in the accepted list; version 0 is, so the file of zeros fails
  // on its first byte.
  const std::vector<Case> cases = {
      {"ratebox.log", log}, {"version.pcx", wrong_version}, {"maker.pcx", wrong_maker},
      {"zeros.pcx", std::string(64, '\0')}};
  for (const Case& c : cases) {
    WriteFile(c.name, c.bytes);
    const size_t before = Hash(c.name);
    const Result r = RunWith({c.name, "c"});
    EXPECT_EQ(r.exit_code, 1) << c.name;
    EXPECT_TRUE(Has(r.out, "Sorry, file: " + c.name + " is not a PCX picture; it was left as it was.\n")) << r.out;
    EXPECT_FALSE(Has(r.out, "pallete changed")) << r.out;
    EXPECT_EQ(Hash(c.name), before) << c.name;
    EXPECT_EQ(ReadFile(c.name), c.bytes) << c.name;
  }

  // WritePalette opens without waiting and sees from fstat that this is no regular file, so it
  // never reads. A read that waited for data would hang the test here.
  ASSERT_EQ(mkfifo("pipe.pcx", 0644), 0);
  const Result r = RunWith({"pipe", "b"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(Has(r.out, "Sorry, file: pipe.pcx is not a plain file (a pipe or a device); it was left as it was.\n"))
      << r.out;
}

TEST(Tonmap, ColoursOnATerminal) {
  TempDir dir(true);
  const Result r = RunWith({"x"}, "", true);
  // Attribute 0x4E has foreground 14, which gives 90 + 3 = 93, and background 4, which gives 40 +
  // 1 = 41. The letters of Color each have their own attribute, so each gets its own escape.
  EXPECT_TRUE(Has(r.out, "\x1b[0;93;41m Tonmap v1.0 ")) << "yellow on red";
  EXPECT_TRUE(Has(r.out, "\x1b[0;96;44m Enter the name")) << "light cyan on blue";
  EXPECT_TRUE(Has(r.out, "\x1b[0;91;40mC\x1b[0;93;40mo\x1b[0;92;40ml\x1b[0;94;40mo\x1b[0;95;40mr"));
  EXPECT_TRUE(Has(r.out, "\x1b[0;93;45mRatebox Team"));
  EXPECT_TRUE(Has(r.out, "\x1b[0m\n")) << "line ends in the terminal's own colours";
}

}  // namespace
}  // namespace tonmap

namespace tonmap {
namespace {

// A file in memory whose writes fail as often as told, having changed
// some bytes first, as a write that failed half-way would.
struct FailingDisk {
  std::string bytes;
  long position = 0;
  int failures_left = 0;
};

// Wraps the disk in a stdio stream with fopencookie, a glibc extension. The stream keeps a pointer
// to the disk, which must outlive it. No close function is set, so the bytes can still be examined
// after fclose.
std::FILE* OpenFailingDisk(FailingDisk& disk) {
  cookie_io_functions_t io{};
  io.read = [](void* c, char* buffer, size_t size) -> ssize_t {
    auto& d = *static_cast<FailingDisk*>(c);
    // The position must not pass the end, or the unsigned subtraction would wrap. At the end this
    // gives 0, which stdio takes as end of file.
    const size_t got = std::min(size, d.bytes.size() - static_cast<size_t>(d.position));
    std::copy_n(d.bytes.begin() + d.position, got, buffer);
    d.position += static_cast<long>(got);
    return static_cast<ssize_t>(got);
  };
  io.write = [](void* c, const char* buffer, size_t size) -> ssize_t {
    auto& d = *static_cast<FailingDisk*>(c);
    const size_t fits = std::min(size, d.bytes.size() - static_cast<size_t>(d.position));
    if (d.failures_left > 0) {
      --d.failures_left;
      // Up to 5 bytes change but the position stays, so the old palette returns only if the caller
      // seeks back and writes it again.
      std::copy_n(buffer, std::min<size_t>(fits, 5), d.bytes.begin() + d.position);
      return -1;
    }
    std::copy_n(buffer, fits, d.bytes.begin() + d.position);
    d.position += static_cast<long>(fits);
    return static_cast<ssize_t>(fits);
  };
  io.seek = [](void* c, off64_t* offset, int whence) -> int {
    auto& d = *static_cast<FailingDisk*>(c);
    const long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? d.position
                                                                  : static_cast<long>(d.bytes.size());
    d.position = base + static_cast<long>(*offset);
    *offset = d.position;
    return 0;
  };
  return fopencookie(&disk, "r+", io);
}

TEST(TonmapWrite, AFailedWritePutsTheOldPaletteBack) {
  const std::string original = Picture();
  // Built by hand because the program's own black-and-white palette is in an unnamed namespace in
  // tonmap.cpp.
  const unsigned char* black_and_white = reinterpret_cast<const unsigned char*>("\xFF\xFF\xFF");
  std::array<unsigned char, 48> palette{};
  std::copy_n(black_and_white, 3, palette.begin());

  // One failure hits the new palette and lets the write of the old one through, hence WriteFailed
  // with the bytes restored.
  FailingDisk once{original, 0, 1};
  std::FILE* file = OpenFailingDisk(once);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(WritePaletteTo(file, palette.data()), PaletteWrite::WriteFailed);
  std::fclose(file);
  EXPECT_EQ(once.bytes, original);

  // 1000 is far more than the writes attempted, so putting the old palette back fails too. The
  // bytes are not compared, since Damaged promises nothing about them.
  FailingDisk always{original, 0, 1000};
  file = OpenFailingDisk(always);
  EXPECT_EQ(WritePaletteTo(file, palette.data()), PaletteWrite::Damaged);
  std::fclose(file);

  FailingDisk good{original, 0, 0};
  file = OpenFailingDisk(good);
  EXPECT_EQ(WritePaletteTo(file, palette.data()), PaletteWrite::Changed);
  std::fclose(file);
  EXPECT_EQ(good.bytes.substr(16, 48), std::string(palette.begin(), palette.end()));
  EXPECT_EQ(good.bytes.substr(64), original.substr(64));
}

}  // namespace
}  // namespace tonmap
