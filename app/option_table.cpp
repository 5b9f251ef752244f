/*
 * Turns an argument list into option values by walking it once against a table of rows.
 * ReadOptions finds the row of each option word, has ReadOptionValue check the text by the row's
 * kind, and passes the result to the row's take handler; words that are no options are collected
 * in tail. The finish handlers run after the walk, when every option has been taken. Errors travel
 * as strings, an empty one meaning success, and the first error ends the reading. OptionsHelp
 * builds the usage list from the same rows.
 */
#include "app/option_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace app {

namespace {

// The usage's columns: two blanks, the option's form, its text from here.
constexpr size_t kHelpIndent = 2;
constexpr size_t kHelpColumn = 21;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// "a or b", "one of a, b, c".
std::string ChoiceList(std::span<const std::string_view> choices) {
  if (choices.size() == 2) return std::string(choices[0]) + " or " + std::string(choices[1]);
  std::string list = "one of ";
  for (size_t k = 0; k < choices.size(); ++k) list += (k > 0 ? ", " : "") + std::string(choices[k]);
  return list;
}

// A number as the usage writes it: whole numbers without a fraction.
std::string NumberText(double number) {
  // The shortest form that reads back as the same number is written, so 1.0 gives "1" and 0.5
  // gives "0.5".
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
  return error == std::errc{} ? std::string(buffer, end) : std::string("?");
}

// Digits, a "-" before them where the range has room below zero, and for a
// decimal one "." among or after them.
bool NumberShaped(std::string_view text, bool fraction_allowed, bool sign_allowed) {
  if (sign_allowed && !text.empty() && text[0] == '-') text.remove_prefix(1);
  size_t digits = 0, points = 0;
  for (const char c : text) {
    if (c >= '0' && c <= '9') ++digits;
    else if (c == '.' && fraction_allowed) ++points;
    else return false;
  }
  // More digits than a range of ours could need would only overflow.
  constexpr size_t kMostDigits = 15;
  // The digit count is tested first, so front() is not reached with an empty text. "5." passes and
  // ".5" does not.
  return digits >= 1 && digits <= kMostDigits && points <= 1 && text.front() != '.';
}

std::string ReadNumber(const OptionRow& row, std::string_view text, OptionValue& value) {
  const bool decimal = row.kind == ValueKind::Decimal;
  // All three refusals below give this one sentence, so it is made before the checks. A minimum
  // below zero is what lets a minus sign through.
  const std::string wanted = std::string(row.name) + " wants a number from " + NumberText(row.minimum) + " to " +
                             NumberText(row.maximum) + " (not " + Quoted(text) + ")";
  if (!NumberShaped(text, decimal, row.minimum < 0)) return wanted;
  double number = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc{} || end != text.data() + text.size()) return wanted;
  // Both ends belong to the range: with 1 to 99, 99 is taken and 100 refused.
  if (!(number >= row.minimum && number <= row.maximum)) return wanted;
  value.decimal = number;
  // An Integer row has let no fraction through, so rounding changes nothing there. A Decimal row
  // should be read from decimal: 2.5 would be 3 here.
  value.integer = static_cast<int64_t>(std::llround(number));
  return "";
}

void AddHelpLine(std::string& help, std::string_view form, std::string_view text) {
  help += std::string(kHelpIndent, ' ') + std::string(form);
  // A form needs two blanks after it to share the line with its text: 17 characters just fit (2 +
  // 17 + 2 = 21), and one of 18 pushes the text to the next line.
  if (kHelpIndent + form.size() + 2 > kHelpColumn) help += "\n" + std::string(kHelpColumn, ' ');
  else help += std::string(kHelpColumn - kHelpIndent - form.size(), ' ');
  help += std::string(text) + "\n";
}

}  // namespace

// The name must match in full and in case; shortened options are not found. The pointer leads into
// the caller's rows and lasts as long as they do.
const OptionRow* FindOption(OptionRows rows, std::string_view name) {
  for (const OptionRow& row : rows)
    if (row.name == name) return &row;
  return nullptr;
}

std::string ReadOptionValue(const OptionRow& row, std::string_view text, OptionValue& value) {
  // The whole value is reset first, so a field that the row's kind does not fill holds its
  // default.
  value = OptionValue{std::string(text)};
  switch (row.kind) {
    case ValueKind::Choice:
      for (size_t k = 0; k < row.choices.size(); ++k)
        if (row.choices[k] == text) {
          value.choice = k;
          return "";
        }
      return std::string(row.name) + " is " + ChoiceList(row.choices) + " (not " + Quoted(text) + ")";
    case ValueKind::Integer:
    case ValueKind::Decimal:
      return ReadNumber(row, text, value);
    // These kinds have no check here, and an empty text passes too: refusing it is left to the
    // row's handler.
    case ValueKind::None:
    case ValueKind::Path:
    case ValueKind::Text:
      break;
  }
  return "";
}

std::string ReadOptions(OptionRows rows, const std::vector<std::string>& arguments, PlatformOptions& options,
                        std::vector<std::string>& tail) {
  // Rows with a finish handler, each once and in the order of first use, so a repeated option is
  // still finished a single time.
  std::vector<const OptionRow*> given;
  size_t i = 0;
  for (; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (word == "--") {
      // Stepping past the "--" keeps it out of tail. Without one, i ends at the argument count and
      // the last insert adds nothing.
      ++i;
      break;
    }
    // No DOS switch begins with two hyphens, so the options may stand
    // anywhere among the DOS words.
    if (!word.starts_with("--")) {
      tail.push_back(word);
      continue;
    }
    // "--opt=VALUE", "--opt VALUE", or a flag as it stands ("--help=x" is
    // no option of ours).
    const size_t equals = word.find('=');
    // Only the first equals sign divides: "--json=a=b" is the option --json with the value "a=b".
    // Without one, the whole word is the name.
    const OptionRow* row = FindOption(rows, word.substr(0, equals));
    std::string text;
    if (row != nullptr && row->kind == ValueKind::None && equals != std::string::npos) row = nullptr;
    if (row == nullptr) return "unknown option " + word + " (see --help)";
    if (equals != std::string::npos) {
      text = word.substr(equals + 1);
    } else if (row->kind != ValueKind::None) {
      if (i + 1 >= arguments.size()) return word + " wants a value, as " + word + "=VALUE or " + word + " VALUE";
      // The next word is the value whatever it looks like, even if it begins with two hyphens. The
      // increment keeps the loop from reading it again as an option.
      text = arguments[++i];
    }
    OptionValue value;
    if (std::string error = ReadOptionValue(*row, text, value); !error.empty()) return error;
    // The record is filled as the walk goes, so after an error it holds the options that came
    // before.
    if (std::string error = row->take(row->name, value, options); !error.empty()) return error;
    if (row->finish != nullptr && std::find(given.begin(), given.end(), row) == given.end()) given.push_back(row);
  }
  for (const OptionRow* row : given)
    if (std::string error = row->finish(row->name, options); !error.empty()) return error;
  tail.insert(tail.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
  return "";
}

std::string OptionsHelp(OptionRows rows) {
  std::string help;
  for (const OptionRow& row : rows) {
    const std::string form = std::string(row.name) + (row.kind == ValueKind::None ? "" : "=" + std::string(row.value_name));
    std::string_view lines = row.help;
    // The first flag makes the loop run once even for an empty help text, so the option itself is
    // still listed.
    for (bool first = true; first || !lines.empty(); first = false) {
      const size_t end = lines.find('\n');
      const std::string_view line = lines.substr(0, end);
      lines = end == std::string_view::npos ? std::string_view{} : lines.substr(end + 1);
      const size_t tab = line.find('\t');
      if (first) AddHelpLine(help, form, line);
      else if (line.starts_with('=') && tab != std::string_view::npos)
        AddHelpLine(help, std::string(row.name) + std::string(line.substr(0, tab)), line.substr(tab + 1));
      else help += std::string(kHelpColumn, ' ') + std::string(line) + "\n";
    }
  }
  return help;
}

}  // namespace app
