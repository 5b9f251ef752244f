// The state hidden in the attic: mutable objects of static storage (at
// namespace scope, static, inline or in an anonymous namespace alike, the
// statics of a function and a class's inline statics), in headers and
// sources, counted in the program's folders. Constants (const, constexpr)
// are not state; the signal handlers' flags (volatile sig_atomic_t, or an
// atomic) must stay static and are not counted. What is left is part of
// one of the standing records that docs/architecture.md names, and each
// object is listed below by the record it belongs to. The count may only
// fall: the limit is lowered as state moves into the records that own it.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/house/source_text.h"

namespace {

// Every mutable object of static storage the program keeps, by the
// standing record it is part of.
struct AllowedObject {
  const char* file;
  const char* name;
  const char* record;
};
constexpr AllowedObject kAllowed[] = {
    {"pc/virtual_pc.cpp", "machine", "the virtual PC"},
    {"pc/display.cpp", "unseen", "the virtual PC (its display while none is attached)"},
    {"host/disk_table.cpp", "drives", "the drive table"},
    {"host/signal_state.cpp", "signal_state", "the signal state (with the shutdown chain and the printer command)"},
    {"frontend/terminal/restore.cpp", "taken", "the terminal's restore state"},
};
constexpr size_t kLimit = std::size(kAllowed);

struct StaticObject {
  int line = 0;
  std::string declaration;  // as written, blanks folded
};

std::string Folded(const std::string& text) {
  std::string folded;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (blank && (folded.empty() || folded.back() == ' ')) continue;
    folded += blank ? ' ' : c;
  }
  while (!folded.empty() && folded.back() == ' ') folded.pop_back();
  return folded;
}

// The statement's text at bracket depth 0 (what lies inside (), [], <>
// and {} becomes one blank), so that its shape can be read.
std::string TopLevel(const std::string& statement) {
  std::string top;
  int depth = 0;
  for (char c : statement) {
    if (c == '(' || c == '[' || c == '{' || c == '<') {
      if (depth++ == 0) top += c;
    } else if (c == ')' || c == ']' || c == '}' || c == '>') {
      if (--depth == 0) top += c;
      if (depth < 0) depth = 0;
    } else if (depth == 0) {
      top += c;
    }
  }
  return top;
}

// Where the initializer's "=" stands, or npos: not an "==" or an operator's.
size_t AssignmentAt(const std::string& top) {
  for (size_t i = 0; i < top.size(); ++i) {
    if (top[i] != '=') continue;
    const char before = i > 0 ? top[i - 1] : ' ', after = i + 1 < top.size() ? top[i + 1] : ' ';
    if (after == '=' || before == '=' || before == '!' || before == '<' || before == '>') continue;
    return i;
  }
  return std::string::npos;
}

// How many mutable objects of static storage the statement (one
// declaration at namespace scope, without its ";") defines.
size_t MutableObjectsIn(const std::string& statement) {
  static const std::regex not_an_object(
      R"re(^\s*(using|typedef|namespace|static_assert|extern|template|friend|struct|class|union|enum|return|operator)\b)re");
  static const std::regex constant(R"re(\b(constexpr|consteval)\b)re");
  static const std::regex leading_const(R"re(^\s*((static|inline|thread_local)\s+)*const\b)re");
  static const std::regex signal_flag(R"re(\bvolatile\s+(std::)?sig_atomic_t\b|\b(std::)?atomic(_\w+)?\b)re");
  static const std::regex class_with_body(R"re(^\s*(struct|class|union)\b.*\}\s*([^}]*)$)re");
  // Attributes and alignment say nothing of the object's kind.
  static const std::regex attributes(R"re(\[\[[^\]]*\]\]|\balignas\s*\([^)]*\))re");
  std::string folded = Folded(std::regex_replace(statement, attributes, " "));
  // struct sigaction saved {}; names its type as C does: an object.
  static const std::regex elaborated_object(R"re(^\s*(struct|class|union|enum)\s+([\w:]+\s+[\w*&].*)$)re");
  static const std::regex class_definition(R"re(^[\w:]+\s*(final\s*)?[:{])re");
  if (std::smatch named; std::regex_match(folded, named, elaborated_object) &&
                         !std::regex_search(named[2].str(), class_definition))
    folded = named[2].str();
  // struct T { ... } a, b; defines the objects after the body.
  if (std::smatch body; std::regex_match(folded, body, class_with_body)) {
    if (body[2].str().find_first_not_of(' ') == std::string::npos) return 0;
    folded = "T " + body[2].str();
  }
  if (folded.empty() || std::regex_search(folded, not_an_object)) return 0;
  const std::string top = TopLevel(folded);
  if (std::regex_search(top, constant) || std::regex_search(top, signal_flag)) return 0;
  static const std::regex an_operator(R"re(\boperator\b)re");
  if (std::regex_search(top, an_operator)) return 0;
  // A function's declaration: a "(" before any "=", not a pointer's "(*".
  const size_t equals = AssignmentAt(top);
  const size_t paren = top.find('(');
  if (paren != std::string::npos && (equals == std::string::npos || paren < equals)) {
    const size_t after = folded.find_first_not_of(' ', folded.find('(') + 1);
    if (after == std::string::npos || folded[after] != '*') return 0;
  }
  // const T x is a constant; const T* x a pointer that can be changed,
  // unless it is T* const.
  if (std::regex_search(top, leading_const)) {
    const std::string head = top.substr(0, equals);
    const bool pointer = head.find('*') != std::string::npos;
    static const std::regex pointer_to_const(R"re(\*\s*const\b)re");
    const bool constant_pointer = std::regex_search(head, pointer_to_const);
    if (!pointer || constant_pointer) return 0;
  }
  size_t objects = 1;
  for (char c : top) objects += c == ',' ? 1 : 0;
  return objects;
}

// Whether the statement declares statics: "static" (or "thread_local")
// leads it, after any attributes.
bool LeadsWithStatic(const std::string& statement) {
  static const std::regex leading(R"re(^\s*(\[\[[^\]]*\]\]\s*)*(static|thread_local)\b)re");
  return std::regex_search(statement, leading);
}

// The inline statics a class body defines (a plain "static int n;" only
// declares one, defined and counted at namespace scope), in the braces of
// the class's statement; nested classes are looked into too.
size_t ClassStaticsIn(const std::string& statement) {
  static const std::regex class_head(R"re(^\s*(template\s*<.*>\s*)?(struct|class|union)\b)re");
  if (!std::regex_search(statement, class_head)) return 0;
  const size_t open = statement.find('{');
  if (open == std::string::npos) return 0;
  size_t objects = 0;
  int depth = 0;
  std::string member;
  for (size_t i = open + 1; i < statement.size(); ++i) {
    const char c = statement[i];
    if (c == '{' || c == '(') ++depth;
    if (c == '}' || c == ')') --depth;
    if (depth < 0) break;
    if (depth > 0) continue;
    if (c == ';' || c == '}' || c == ')') {
      static const std::regex inline_static(R"re(\binline\b)re");
      if (c == ';' && LeadsWithStatic(member) && std::regex_search(member, inline_static))
        objects += MutableObjectsIn(member);
      member.clear();
      continue;
    }
    member += c;
  }
  return objects;
}

// The mutable objects of static storage that the file defines: the
// statements at namespace scope (in no function, class or initializer
// braces), the statics of every function body (at any depth in it) and
// the inline statics of the classes defined at namespace scope.
std::vector<StaticObject> StaticObjects(const std::string& text) {
  const std::string code = house::CodeOnly(text);
  enum class Scope { Namespace, Opaque };
  std::vector<Scope> scopes;
  std::vector<StaticObject> found;
  std::string statement;
  int line = 1, statement_line = 0;
  size_t opaque_depth = 0;  // braces of an initializer or a class, within a statement
  auto at_namespace_scope = [&] {
    for (Scope s : scopes)
      if (s != Scope::Namespace) return false;
    return true;
  };
  // Whether the statement being read holds more than blanks yet (kept as
  // it grows: a blanked comment makes long runs of them).
  bool statement_begun = false;
  auto clear_statement = [&] {
    statement.clear();
    statement_begun = false;
  };
  auto finish = [&] {
    const size_t objects = MutableObjectsIn(statement) + ClassStaticsIn(statement);
    for (size_t k = 0; k < objects; ++k) found.push_back({statement_line, Folded(statement)});
    clear_statement();
  };
  // Within a function: the statement being read, where it began, and the
  // depth of the braces of its initializer (only a static's is read).
  std::string local;
  int local_line = 0;
  bool local_begun = false;
  size_t local_depth = 0;
  auto clear_local = [&] {
    local.clear();
    local_begun = false;
  };
  static const std::regex thread_local_word(R"re(\bthread_local\b)re");
  auto read_in_function = [&](char c) {
    if (!local_begun && c != ' ' && c != '\n' && c != '\t') {
      local_line = line;
      local_begun = true;
    }
    if (local_depth > 0) {  // within a static's initializer
      local += c;
      if (c == '{') ++local_depth;
      if (c == '}') --local_depth;
      return true;
    }
    if (c == '{' && LeadsWithStatic(local)) {
      local += c;
      local_depth = 1;
      return true;  // the static's initializer
    }
    if (c == ';') {
      const size_t objects =
          LeadsWithStatic(local) ? MutableObjectsIn(std::regex_replace(local, thread_local_word, "static")) : 0;
      for (size_t k = 0; k < objects; ++k) found.push_back({local_line, Folded(local)});
      clear_local();
      return true;
    }
    if (c == '{' || c == '}') {
      clear_local();
      return false;
    }
    local += c;
    return true;
  };
  static const std::regex namespace_head(R"re((^|\s)(namespace|extern\s*$)\b|^\s*extern\s*$)re");
  static const std::regex class_head(R"re(^\s*(template\s*<.*>\s*)?(struct|class|union|enum)\b)re");
  for (char c : code) {
    if (c == '\n') ++line;
    if (!at_namespace_scope()) {
      if (read_in_function(c)) continue;
      if (c == '{') scopes.push_back(Scope::Opaque);
      if (c == '}') scopes.pop_back();
      continue;
    }
    if (opaque_depth > 0) {
      statement += c;
      if (c == '{') ++opaque_depth;
      if (c == '}') --opaque_depth;
      continue;
    }
    if (!statement_begun && c != ' ' && c != '\n' && c != '\t') {
      statement_line = line;
      statement_begun = true;
    }
    const auto in_parentheses = [&] {
      return std::count(statement.begin(), statement.end(), '(') > std::count(statement.begin(), statement.end(), ')');
    };
    if (c == '{' && in_parentheses()) {
      statement += c;  // a default argument's braces
      opaque_depth = 1;
      continue;
    }
    if (c == '{') {
      const std::string head = Folded(statement);
      const std::string top = TopLevel(head);
      if (std::regex_search(head, namespace_head) || head == "extern") {
        scopes.push_back(Scope::Namespace);
        clear_statement();
      } else if (top.find('=') != std::string::npos || std::regex_search(head, class_head) ||
                 top.find('(') == std::string::npos) {
        // An initializer, or a class whose body may be followed by objects.
        statement += c;
        opaque_depth = 1;
      } else {
        scopes.push_back(Scope::Opaque);  // a function's body
        clear_statement();
        clear_local();
      }
      continue;
    }
    if (c == '}') {
      if (!scopes.empty()) scopes.pop_back();
      clear_statement();
      continue;
    }
    if (c == ';') {
      finish();
      continue;
    }
    statement += c;
  }
  return found;
}

TEST(StaticStorage, TheCountSeesEveryKindOfMutableObjectAndNoConstant) {
  const struct {
    const char* text;
    size_t objects;
  } cases[] = {
      {"int count = 0;", 1},
      {"namespace a { namespace { std::vector<int> list; } }", 1},
      {"static bool shown = false;", 1},
      {"inline Recorder recorder;", 1},
      {"int a = 0, b = 1;", 2},
      {"const char* name = \"x\";", 1},
      {"void (*handler)(int) = nullptr;", 1},
      {"Table table{1, 2, 3};", 1},
      {"std::array<int, 3> values = {1, 2, 3};", 1},
      {"struct State { int x; } state;", 1},
      {"struct sigaction saved_action {};", 1},
      {"struct Forward;\nstruct Base : Other { int x; };\nstruct Plain final { int y; };", 0},
      {"constexpr int kMax = 3;", 0},
      {"const std::string kName = \"n\";", 0},
      {"const char* const kName = \"n\";", 0},
      {"static constexpr std::array<int, 2> kPair = {1, 2};", 0},
      {"volatile sig_atomic_t pending = 0;", 0},
      {"int Area(int w, int h);", 0},
      {"int Area(int w, int h) { static int calls = 0; int local = 1; return w * h; }", 1},
      {"void F() { if (true) { static std::vector<int> a, b; } static const std::regex r(\"x\"); }", 2},
      {"void F() { static Table t{1, 2}; static constexpr int k = 3; static_assert(k == 3); }", 1},
      {"void F() { for (int i = 0; i < 3; ++i) { int j = i; } thread_local bool seen = false; }", 1},
      {"void F() { static std::atomic<bool> flag{false}; static volatile sig_atomic_t n = 0; }", 0},
      {"struct Point { int x = 0; static int made; };", 0},
      {"struct Count { static inline int made = 0; static inline constexpr int kMax = 3; };", 1},
      {"class Recorder { void F() { static int calls = 0; } static inline Recorder* last = nullptr; };", 1},
      {"using Step = void (*)();\nnamespace fs = std::filesystem;\nextern int shared;", 0},
      {"enum class Kind { A, B };\ntemplate <typename T> T Twice(T t) { return t + t; }", 0},
      {"auto handler = [](int) { int inside = 0; };", 1},
      {"alignas(64) static char buffer[4096];\n[[maybe_unused]] bool seen = false;", 2},
      {"[[nodiscard]] int Count(int from);\nstatic inline constexpr int kLimit = 4;", 0},
      {"// int commented = 0;\nconst char* text = \"int quoted = 0;\";", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(StaticObjects(c.text).size(), c.objects) << c.text;
  const std::vector<StaticObject> found = StaticObjects("namespace {\nint a = 0;\n\nbool b;\n}");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[1].line, 4);
  EXPECT_EQ(found[1].declaration, "bool b");
}

// The object's name in its declaration as the test folds it: the last word
// before its initializer or its end ("static Unseen unseen" is "unseen").
std::string ObjectName(const std::string& declaration) {
  const std::string top = TopLevel(declaration);
  size_t end = top.size();
  for (const char* stop : {"=", "{", "(", "["}) end = std::min(end, top.find(stop));
  static const std::regex last_word(R"re((\w+)\s*$)re");
  std::smatch name;
  const std::string head = top.substr(0, end);
  return std::regex_search(head, name, last_word) ? name[1].str() : "";
}

const AllowedObject* AllowedAs(const std::string& path, const StaticObject& object) {
  for (const AllowedObject& allowed : kAllowed)
    if (path == allowed.file && ObjectName(object.declaration) == allowed.name) return &allowed;
  return nullptr;
}

TEST(StaticStorage, AnObjectIsNamedAsItsDeclarationNamesIt) {
  const struct {
    const char* declaration;
    const char* name;
  } cases[] = {
      {"VirtualPc machine", "machine"},
      {"static Unseen unseen", "unseen"},
      {"int32_t TimerOverhead = 0", "TimerOverhead"},
      {"Table table{1, 2}", "table"},
      {"std::array<int, 3> values = {1, 2, 3}", "values"},
      {"static char buffer[4096]", "buffer"},
  };
  for (const auto& c : cases) EXPECT_EQ(ObjectName(c.declaration), c.name) << c.declaration;
}

// Each object kept stands in the list above with its standing record; one
// that is not is state that belongs to a record its owner hands down.
TEST(StaticStorage, EveryObjectKeptIsPartOfAStandingRecord) {
  std::string outside, by_record;
  for (const house::SourceFile& source : house::ProgramSources(RATEBOX_SOURCE_DIR)) {
    for (const StaticObject& object : StaticObjects(source.text)) {
      const AllowedObject* allowed = AllowedAs(source.path, object);
      const std::string where = source.path + ":" + std::to_string(object.line) + ": " + object.declaration;
      if (allowed == nullptr) outside += "  " + where + "\n";
      else by_record += "  " + std::string(allowed->record) + ": " + where + "\n";
    }
  }
  EXPECT_EQ(outside, "") << "objects of static storage in no standing record:\n"
                         << outside << "those in one:\n"
                         << by_record;
}

TEST(StaticStorage, TheProgramKeepsFewMutableObjectsOfStaticStorage) {
  const std::vector<house::SourceFile> sources = house::ProgramSources(RATEBOX_SOURCE_DIR);
  ASSERT_GT(sources.size(), 100u) << "the sources were not found under " << RATEBOX_SOURCE_DIR;
  std::map<std::string, std::vector<StaticObject>> by_file;
  size_t count = 0;
  for (const house::SourceFile& source : sources) {
    std::vector<StaticObject> objects = StaticObjects(source.text);
    count += objects.size();
    if (!objects.empty()) by_file[source.path] = std::move(objects);
  }
  std::string list;
  for (const auto& [path, objects] : by_file) {
    list += path + " (" + std::to_string(objects.size()) + ")\n";
    for (const StaticObject& object : objects)
      list += "  " + std::to_string(object.line) + ": " + object.declaration + "\n";
  }
  EXPECT_LE(count, kLimit) << count << " mutable objects of static storage:\n" << list;
}

}  // namespace
