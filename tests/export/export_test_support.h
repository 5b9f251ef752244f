#pragma once
// Small helpers for the image-export tests: a temporary folder of one's
// own, whole-file reads and writes, and running an outside reader.
#include <unistd.h>

#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/run_program.h"

namespace export_test {

// A fresh folder, removed again when the test is done; the working
// directory is moved into it while it lives (names are given as the user
// types them) and put back afterwards.
struct TempDir {
  std::filesystem::path path;
  std::filesystem::path previous;
  explicit TempDir(bool enter = false) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ratebox-export-XXXXXX").string();
    path = mkdtemp(pattern.data());
    if (enter) {
      previous = std::filesystem::current_path();
      std::filesystem::current_path(path);
    }
  }
  ~TempDir() {
    if (!previous.empty()) std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline bool HaveTool(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command line; its exit status, or -1.
inline int Run(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The file read by a netpbm converter, as PPM bytes; "" when it fails.
inline std::string AsPpm(const std::string& converter, const std::string& file, const std::string& ppm) {
  if (Run(converter + " '" + file + "' > '" + ppm + "' 2>/dev/null") != 0) return "";
  return ReadFile(ppm);
}

// What xmllint's XPath gives of an SVG file, without its line ends; "" when it fails.
inline std::string XPath(const std::string& svg, const std::string& expression) {
  const auto run = testsupport::RunProgram("/usr/bin/xmllint", {"--xpath", expression, svg});
  std::string answer = run.exit_code == 0 ? run.out : "";
  while (!answer.empty() && answer.back() == '\n') answer.pop_back();
  return answer;
}

// A binary PPM (P6) or PGM (P5): width, height and the samples.
struct Netpbm {
  int width = 0, height = 0, channels = 0;
  std::string samples;
};
inline bool ParseNetpbm(const std::string& bytes, Netpbm& image) {
  size_t pos = 0;
  auto token = [&]() {
    std::string t;
    while (pos < bytes.size()) {
      if (bytes[pos] == '#') {
        while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
      } else if (std::isspace(static_cast<unsigned char>(bytes[pos]))) {
        if (!t.empty()) break;
        ++pos;
      } else {
        t += bytes[pos++];
      }
    }
    return t;
  };
  const std::string magic = token();
  if (magic != "P6" && magic != "P5") return false;
  image.channels = magic == "P6" ? 3 : 1;
  image.width = std::atoi(token().c_str());
  image.height = std::atoi(token().c_str());
  if (std::atoi(token().c_str()) != 255) return false;
  ++pos;  // the single blank after the maximum value
  image.samples = bytes.substr(pos);
  return image.samples.size() ==
         static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * image.channels;
}

}  // namespace export_test
