// Tonmap's screen, questions and the palette write. The 48 palette bytes
// are the PCX header's bytes 16 to 63 (export/pcx_format.h); byte 62, the
// green of colour 15, is 0 in the black-and-white palette and 255 in the
// colour one, which tells Ratebox's viewer to show a converted picture in
// its standard colours.
#include "tonmap/tonmap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <ostream>

#include "export/pcx_format.h"

namespace tonmap {

namespace {

constexpr long kPaletteEnd = static_cast<long>(exporter::kPcxPaletteOffset + exporter::kPcxPaletteBytes);

constexpr char kMakerNotice[] = "(c) 1994 Ratebox Team.  All rights reserved.";
constexpr char kMakerInformation[] =
    "Ratebox Team - makers of Ratebox and Tonmap - BBS (555) 013-4477";

// The versions a PCX header may carry in its second byte.
constexpr std::array<unsigned char, 5> kPcxVersions = {0, 2, 3, 4, 5};

// Colour 0 white, every drawing colour black.
constexpr exporter::PcxPalette BlackAndWhitePalette() {
  exporter::PcxPalette palette{};
  palette[0] = palette[1] = palette[2] = 0xFF;
  return palette;
}
constexpr exporter::PcxPalette kBlackAndWhite = BlackAndWhitePalette();

// PC text attributes: foreground in bits 0-3, background in bits 4-6.
constexpr unsigned char kLightGrey = 0x07;
constexpr unsigned char kWhite = 0x0F;
constexpr unsigned char kTitle = 0x4E;      // yellow on red
constexpr unsigned char kQuestion = 0x1B;   // light cyan on blue
constexpr unsigned char kClosing = 0x5E;    // yellow on magenta

// Writes text in PC attributes, as terminal escapes when colour is on. Line
// ends go out in the terminal's own colours, so that no background runs
// on into the next line.
struct Screen {
  Console& console;
  unsigned char attribute = kLightGrey;
  unsigned char shown = kLightGrey;  // what the terminal is set to

  void Colour(unsigned char value) { attribute = value; }

  void Write(const std::string& text) {
    if (console.colour && shown != attribute) {
      // PC colour order to ANSI: black, blue, green, cyan, red, magenta,
      // brown, grey.
      static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
      const int fg = attribute & 0x0F;
      const int bg = (attribute >> 4) & 0x07;
      console.out << "\x1b[0;" << (fg >= 8 ? 90 : 30) + kAnsi[fg & 7] << ';' << 40 + kAnsi[bg]
                  << 'm';
      shown = attribute;
    }
    console.out << text;
  }
  void Write(unsigned char value, const std::string& text) {
    Colour(value);
    Write(text);
  }
  void EndLine() {
    if (console.colour && shown != kLightGrey) {
      console.out << "\x1b[0m";
      shown = kLightGrey;
    }
    console.out << '\n';
  }
  std::string ReadAnswer() {
    console.out.flush();
    std::string line;
    if (!std::getline(console.in, line)) line.clear();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (console.echo_answers) {
      Write(line);
      EndLine();
    }
    return line;
  }
};

void WriteTitle(Screen& screen) {
  screen.EndLine();
  screen.Write(kTitle, " Tonmap v1.0 ");
  screen.Write(kWhite, std::string(" ") + kMakerNotice);
  screen.EndLine();
  screen.Colour(kLightGrey);
  screen.EndLine();
  screen.Write("     PCX graphic file pre-printing palette converter.");
  screen.EndLine();
  screen.EndLine();
}

void WriteUsage(Screen& screen) {
  screen.Write(kWhite, "     Usage: ");
  screen.Write(kLightGrey, "Tonmap [filename.pcx] [b or c]   where... ");
  screen.EndLine();
  screen.EndLine();
  screen.Write(kLightGrey, std::string(15, ' ') + "b = Black & ");
  screen.Write(kWhite, "White");
  screen.Write(kLightGrey, " or");
  screen.EndLine();
  screen.Write(kLightGrey, std::string(15, ' ') + "c = ");
  constexpr unsigned char kColorLetters[] = {12, 14, 10, 9, 13};
  const char* word = "Color";
  for (int i = 0; i < 5; ++i) screen.Write(kColorLetters[i], std::string(1, word[i]));
  screen.Colour(kLightGrey);
  screen.EndLine();
  screen.EndLine();
}

void WriteClosing(Screen& screen) {
  screen.Colour(kLightGrey);
  screen.EndLine();
  const unsigned char earlier = screen.attribute;
  screen.Write(kClosing, kMakerInformation);
  screen.Colour(earlier);
  screen.EndLine();
}

// Whether the file's first bytes are a PCX header's: the maker's byte and a
// known version.
bool IsPcxHeader(const unsigned char* first_two) {
  if (first_two[0] != exporter::kPcxManufacturer) return false;
  for (const unsigned char version : kPcxVersions)
    if (first_two[1] == version) return true;
  return false;
}

// The name with ".pcx" added when its last part has no extension.
std::string WithPcxExtension(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return has_extension ? name : name + ".pcx";
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string MatchFileName(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path path(name);
  if (fs::exists(path, error)) return name;
  const fs::path directory = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string wanted = path.filename().string();
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    if (EqualIgnoringCase(it->path().filename().string(), wanted)) {
      return path.has_parent_path() ? (directory / it->path().filename()).string()
                                    : it->path().filename().string();
    }
  }
  return name;
}

PaletteWrite WritePaletteTo(std::FILE* file, const unsigned char* palette) {
  // The old bytes, to put back if the new ones cannot all be written.
  std::array<unsigned char, exporter::kPcxPaletteBytes> old{};
  constexpr long offset = static_cast<long>(exporter::kPcxPaletteOffset);
  const bool long_enough = std::fseek(file, 0, SEEK_END) == 0 && std::ftell(file) >= kPaletteEnd;
  unsigned char first_two[2] = {};
  if (!long_enough || std::fseek(file, 0, SEEK_SET) != 0 || std::fread(first_two, 1, 2, file) != 2 ||
      std::fseek(file, offset, SEEK_SET) != 0 || std::fread(old.data(), 1, old.size(), file) != old.size()) {
    return PaletteWrite::TooShort;
  }
  if (!IsPcxHeader(first_two)) return PaletteWrite::NotPcx;
  auto put = [file](const unsigned char* bytes) {
    std::clearerr(file);
    return std::fseek(file, offset, SEEK_SET) == 0 &&
           std::fwrite(bytes, 1, exporter::kPcxPaletteBytes, file) == exporter::kPcxPaletteBytes &&
           std::fflush(file) == 0;
  };
  if (put(palette)) return PaletteWrite::Changed;
  return put(old.data()) ? PaletteWrite::WriteFailed : PaletteWrite::Damaged;
}

PaletteWrite WritePalette(const std::string& path, const unsigned char* palette) {
  // Opened without waiting, so that a pipe or a device named by mistake
  // neither holds the program up nor gets written.
  const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? PaletteWrite::NotFound : PaletteWrite::OpenFailed;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return PaletteWrite::NotAFile;
  }
  const int flags = fcntl(fd, F_GETFL);
  std::FILE* file = flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ? nullptr : fdopen(fd, "r+b");
  if (file == nullptr) {
    ::close(fd);
    return PaletteWrite::OpenFailed;
  }
  const PaletteWrite result = WritePaletteTo(file, palette);
  const bool closed = std::fclose(file) == 0;
  if (result == PaletteWrite::Changed && !closed) return PaletteWrite::CloseFailed;
  return result;
}

int RunTonmap(const std::vector<std::string>& arguments, Console& console) {
  Screen screen{console};
  WriteTitle(screen);

  std::string name;
  std::string choice;
  if (arguments.size() >= 2) {
    name = arguments[0];
    choice = arguments[1].substr(0, 1);
  } else {
    WriteUsage(screen);
    screen.Write(kQuestion, " Enter the name of PCX picture file to convert: ");
    screen.Write(kWhite, " ");
    name = screen.ReadAnswer();
    if (name.empty()) {
      WriteClosing(screen);
      return 0;
    }
    screen.Write("Select B for Black & White or C for Color palette: ");
    choice = screen.ReadAnswer().substr(0, 1);
  }

  name = WithPcxExtension(name);
  const char letter = choice.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(choice[0])));
  const exporter::PcxPalette* palette = letter == 'C'   ? &exporter::kStandardPcxPalette
                                        : letter == 'B' ? &kBlackAndWhite
                                                        : nullptr;
  int exit_code = 0;
  if (palette == nullptr) {
    screen.Write("Palette parameter must either be C for Color or B for Black and White.");
    screen.EndLine();
  } else {
    switch (WritePalette(MatchFileName(name), palette->data())) {
      case PaletteWrite::Changed:
        screen.Write("PCX pallete changed.");
        break;
      case PaletteWrite::NotFound:
        screen.Write("Sorry, file: " + name + " not found.");
        break;
      case PaletteWrite::OpenFailed:
        screen.Write("Sorry, file error of some kind.");
        screen.EndLine();
        return 1;
      case PaletteWrite::TooShort:
        screen.Write("Sorry, file: " + name + " is too short for a PCX picture; it was left as it was.");
        exit_code = 1;
        break;
      case PaletteWrite::NotPcx:
        screen.Write("Sorry, file: " + name + " is not a PCX picture; it was left as it was.");
        exit_code = 1;
        break;
      case PaletteWrite::NotAFile:
        screen.Write("Sorry, file: " + name + " is not a plain file (a pipe or a device); it was left as it was.");
        exit_code = 1;
        break;
      case PaletteWrite::WriteFailed:
        screen.Write("Error writing file: " + name + "; it was left as it was.");
        exit_code = 1;
        break;
      case PaletteWrite::Damaged:
        screen.Write("Error writing file: " + name + "; its palette may be damaged.");
        exit_code = 1;
        break;
      case PaletteWrite::CloseFailed:
        screen.Write("Error closing file.");
        break;
    }
    screen.EndLine();
  }
  WriteClosing(screen);
  return exit_code;
}

}  // namespace tonmap
