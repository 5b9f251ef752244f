#pragma once
// The program's sources as the house tests read them: the files of the
// layer folders, and their text with the comments, string and character
// literals and preprocessor lines blanked out (lines and columns kept), so
// that a rule looks at code only.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace house {

// The program's folders, top layer first.
inline const std::vector<std::string> kProgramFolders = {
    "app", "compare", "testlog", "graph", "export", "measure", "settings", "console", "data", "frontend", "pc", "host", "cp437",
};

struct SourceFile {
  std::string path;  // from the source root, e.g. "host/shutdown.cpp"
  std::string text;
};

// The sources of the given folders below root.
inline std::vector<SourceFile> SourcesOf(const std::filesystem::path& root, const std::vector<std::string>& folders) {
  namespace fs = std::filesystem;
  std::vector<SourceFile> sources;
  for (const std::string& folder : folders) {
    if (!fs::exists(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".h" && extension != ".cpp") continue;
      std::ifstream in(entry.path());
      std::ostringstream text;
      text << in.rdbuf();
      sources.push_back({fs::relative(entry.path(), root).generic_string(), text.str()});
    }
  }
  return sources;
}

inline std::vector<SourceFile> ProgramSources(const std::filesystem::path& root) {
  return SourcesOf(root, kProgramFolders);
}

// The text with every comment, literal and preprocessor line made blanks
// (a raw string's body too); newlines stay where they were.
inline std::string CodeOnly(const std::string& text) {
  std::string code = text;
  enum class In { Code, LineComment, BlockComment, String, Char, RawString, Directive } in = In::Code;
  std::string raw_end;  // )delimiter" of the raw string being read
  bool line_start = true;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    auto blank = [&](size_t at) {
      if (code[at] != '\n') code[at] = ' ';
    };
    switch (in) {
      case In::Code:
        if (line_start && c == '#') {
          in = In::Directive;
          blank(i);
        } else if (c == '/' && next == '/') {
          in = In::LineComment;
          blank(i);
        } else if (c == '/' && next == '*') {
          in = In::BlockComment;
          blank(i);
          blank(++i);
        } else if (c == 'R' && next == '"' && (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])))) {
          const size_t open = text.find('(', i);
          raw_end = ")" + text.substr(i + 2, open - i - 2) + "\"";
          for (size_t k = i + 1; k <= open; ++k) blank(k);
          i = open;
          in = In::RawString;
        } else if (c == '"') {
          in = In::String;
        } else if (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1])) &&
                                  std::isxdigit(static_cast<unsigned char>(next)))) {
          in = In::Char;  // a quote between digits separates them (1'000)
        }
        break;
      case In::Directive:
        if (c == '\n' && (i == 0 || text[i - 1] != '\\')) in = In::Code;
        else blank(i);
        break;
      case In::LineComment:
        if (c == '\n') in = In::Code;
        else blank(i);
        break;
      case In::BlockComment:
        blank(i);
        if (c == '*' && next == '/') {
          blank(++i);
          in = In::Code;
        }
        break;
      case In::String:
      case In::Char:
        if (c == '\\') {
          blank(i);
          blank(++i);
        } else if (c == (in == In::String ? '"' : '\'')) {
          in = In::Code;
        } else {
          blank(i);
        }
        break;
      case In::RawString:
        if (text.compare(i, raw_end.size(), raw_end) == 0) {
          for (size_t k = i; k + 1 < i + raw_end.size(); ++k) blank(k);
          i += raw_end.size() - 1;
          in = In::Code;
        } else {
          blank(i);
        }
        break;
    }
    if (c == '\n') line_start = true;
    else if (c != ' ' && c != '\t') line_start = false;
  }
  return code;
}

}  // namespace house
