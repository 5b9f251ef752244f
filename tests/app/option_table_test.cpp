// The options' table against every list of the options a person reads:
// --help (made from the table), the man page, the bash completion and the
// README. Each list must name every option of the table and no other, say
// which take a value and which may be repeated, and give a choice the
// table's values.
#include <gtest/gtest.h>

#include "measure/precision_target.h"

#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/option_table.h"
#include "app/platform_options.h"

namespace {

const std::string kSource = RATEBOX_SOURCE_DIR;

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Words(const std::string& text, const std::regex& separator = std::regex("\\s+")) {
  std::vector<std::string> words;
  for (std::sregex_token_iterator it(text.begin(), text.end(), separator, -1), end; it != end; ++it)
    if (!it->str().empty()) words.push_back(it->str());
  return words;
}

// What one list says of one option; a list that does not tell leaves a
// field unknown.
struct Listed {
  bool valued = false;
  std::vector<std::string> choices;  // empty: not given here
  int repeatable = -1;               // -1: not told
};
using Listing = std::map<std::string, Listed>;

bool SaysRepeatable(const std::string& text) {
  return std::regex_search(text, std::regex("[Rr]epeatable"));
}

// --help: the rows of the list that begin with "--", their first column up
// to the blanks before the text, and the lines of text below it.
Listing FromHelp(const std::string& help) {
  Listing listing;
  std::string current;
  const std::regex option("--([a-z][a-z-]*)(=?)");
  for (const std::string& row : Lines(help)) {
    if (row.starts_with("  --")) {
      const std::string column = row.substr(2, row.find("  ", 2) - 2);
      current.clear();
      for (std::sregex_iterator it(column.begin(), column.end(), option), end; it != end; ++it) {
        current = "--" + (*it)[1].str();
        if (!listing.contains(current)) listing[current] = {(*it)[2] == "=", {}, 0};
      }
      if (!current.empty() && SaysRepeatable(row)) listing[current].repeatable = 1;
    } else if (row.starts_with("    ") && !current.empty()) {
      if (SaysRepeatable(row)) listing[current].repeatable = 1;
    } else {
      current.clear();
    }
  }
  return listing;
}

// The man page's OPTIONS section: each tagged paragraph whose tag is an
// option, "{ a | b }" after it its values, "Repeatable." in its text.
Listing FromManPage(const std::string& page) {
  const std::string text = std::regex_replace(page, std::regex(R"(\\-)"), "-");
  const size_t start = text.find("\n.SH OPTIONS\n");
  const size_t end = text.find("\n.SH ", start + 1);
  Listing listing;
  std::string current;
  const std::vector<std::string> lines = Lines(text.substr(start, end - start));
  const std::regex tag(R"(^\.B[IR]? --([a-z][a-z-]*)(=?)(.*)$)");
  for (size_t i = 0; i < lines.size(); ++i) {
    std::smatch match;
    if (lines[i] == ".TP" && i + 1 < lines.size() && std::regex_match(lines[i + 1], match, tag)) {
      current = "--" + match[1].str();
      Listed& listed = listing[current];
      listed = {match[2] == "=", {}, 0};
      std::smatch values;
      const std::string rest = match[3].str();
      if (std::regex_search(rest, values, std::regex(R"(\{ (.*) \})"))) listed.choices = Words(values[1].str(), std::regex(" \\| "));
      ++i;
    } else if (lines[i] == ".TP") {
      current.clear();
    } else if (!current.empty() && SaysRepeatable(lines[i])) {
      listing[current].repeatable = 1;
    }
  }
  return listing;
}

// The bash completion: its list of options ("--opt=" takes a value), its
// list of the options that take one, and the values it offers each.
Listing FromCompletion(const std::string& script) {
  Listing listing;
  std::smatch match;
  const std::string flat = std::regex_replace(script, std::regex("\n"), " ");
  if (std::regex_search(flat, match, std::regex(R"(local -a options=\(([^)]*)\))")))
    for (const std::string& word : Words(match[1].str())) {
      const bool valued = word.ends_with('=');
      listing[valued ? word.substr(0, word.size() - 1) : word] = {valued, {}, -1};
    }
  if (std::regex_search(flat, match, std::regex(R"(local -a value_options=\(([^)]*)\))")))
    for (const std::string& word : Words(match[1].str()))
      if (!listing.contains(word) || !listing[word].valued) listing[word + " (as a value option)"] = {true, {}, -1};
  const std::regex values(R"(^\s*(--[a-z][a-z-]*)\) values=\(([^)$]*)\) ;;)");
  for (const std::string& line : Lines(script))
    if (std::regex_search(line, match, values) && listing.contains(match[1].str()))
      listing[match[1].str()].choices = Words(match[2].str());
  return listing;
}

// The README's table of options: the first cell of each row, its options
// in backquotes, a choice's values written as a|b.
Listing FromReadme(const std::string& readme) {
  Listing listing;
  bool in_table = false;
  const std::regex option(R"(`(--[a-z][a-z-]*)(=?)([^`]*)`)");
  for (const std::string& line : Lines(readme)) {
    if (line == "| option | meaning |") in_table = true;
    if (!in_table || line.starts_with("| option") || line.starts_with("|---")) continue;
    if (!line.starts_with("| ")) break;
    const std::string first_cell = line.substr(2, line.find("` | ") + 1 - 2);
    const std::string rest = line.substr(first_cell.size());
    for (std::sregex_iterator it(first_cell.begin(), first_cell.end(), option), end; it != end; ++it) {
      Listed& listed = listing[(*it)[1].str()];
      listed = {(*it)[2] == "=", {}, SaysRepeatable(rest) ? 1 : 0};
      const std::string value = (*it)[3].str();
      if (value.find("\\|") != std::string::npos) listed.choices = Words(value, std::regex(R"(\\\|)"));
    }
  }
  return listing;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string joined;
  for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

// Each thing one list says against the table, as "list: what is wrong".
std::vector<std::string> ListProblems(app::OptionRows rows, const std::string& list, const Listing& listing,
                                      bool choices_required) {
  std::vector<std::string> problems;
  auto problem = [&](const std::string& what) { problems.push_back(list + ": " + what); };
  std::set<std::string> names;
  for (const app::OptionRow& row : rows) {
    const std::string name(row.name);
    names.insert(name);
    const auto found = listing.find(name);
    if (found == listing.end()) {
      problem("lacks " + name);
      continue;
    }
    const Listed& listed = found->second;
    const bool valued = row.kind != app::ValueKind::None;
    if (listed.valued != valued) problem(name + (valued ? " takes a value" : " takes no value") + " in the table");
    if (listed.repeatable >= 0 && (listed.repeatable == 1) != row.repeatable)
      problem(name + (row.repeatable ? " is repeatable" : " is not repeatable") + " in the table");
    if (row.kind == app::ValueKind::Choice && (choices_required || !listed.choices.empty())) {
      const std::vector<std::string> table(row.choices.begin(), row.choices.end());
      if (listed.choices != table)
        problem("gives " + name + " the values \"" + Joined(listed.choices) + "\", the table \"" + Joined(table) + "\"");
    }
  }
  for (const auto& [name, listed] : listing)
    if (!names.contains(name)) problem("names " + name + ", which the table lacks");
  return problems;
}

struct OptionLists {
  std::string help;
  std::string man_page;
  std::string completion;
  std::string readme;
};

OptionLists ShippedLists() {
  return {app::UsageText(), ReadFile(kSource + "/man/ratebox.1"),
          ReadFile(kSource + "/share/bash-completion/completions/ratebox"), ReadFile(kSource + "/README.md")};
}

std::vector<std::string> Problems(app::OptionRows rows, const OptionLists& lists) {
  std::vector<std::string> problems;
  for (auto [list, listing, choices] : {std::tuple{"help", FromHelp(lists.help), false},
                                        std::tuple{"man page", FromManPage(lists.man_page), true},
                                        std::tuple{"completion", FromCompletion(lists.completion), true},
                                        std::tuple{"README", FromReadme(lists.readme), true}}) {
    const std::vector<std::string> found = ListProblems(rows, list, listing, choices);
    problems.insert(problems.end(), found.begin(), found.end());
  }
  // The usage marks a choice's default.
  for (const app::OptionRow& row : rows)
    if (!row.default_value.empty() &&
        lists.help.find(std::string(row.default_value) + " (default)") == std::string::npos)
      problems.push_back("help: does not mark " + std::string(row.default_value) + " as the default of " +
                         std::string(row.name));
  return problems;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(OptionTable, HelpManPageCompletionAndReadmeListTheOptionsOfTheTable) {
  const OptionLists lists = ShippedLists();
  ASSERT_FALSE(lists.man_page.empty() || lists.completion.empty() || lists.readme.empty()) << kSource;
  ASSERT_GE(FromManPage(lists.man_page).size(), 10u);  // the readers found the lists at all
  ASSERT_GE(FromCompletion(lists.completion).size(), 10u);
  ASSERT_GE(FromReadme(lists.readme).size(), 10u);
  EXPECT_EQ(Problems(app::OptionTable(), lists), std::vector<std::string>{});
}

// The check fails on each way a list can part from the table: an option
// planted in the table alone, or in one list alone, one missing from a
// list, a value or a kind that differs.
TEST(OptionTable, TheCheckFailsOnAnOptionPlantedOrLostAnywhere) {
  static constexpr std::string_view kPlantedChoices[] = {"one", "two"};
  const app::OptionRow planted{.name = "--planted",
                               .kind = app::ValueKind::Choice,
                               .value_name = "WAY",
                               .choices = kPlantedChoices,
                               .help = "one or two"};
  std::vector<app::OptionRow> with_planted(app::OptionTable().begin(), app::OptionTable().end());
  with_planted.push_back(planted);
  const OptionLists shipped = ShippedLists();
  const std::string order_line = "  --order=ORDER      block (default): all passes of a block size, then the\n";

  struct Case {
    const char* what;
    std::vector<app::OptionRow> rows;
    std::function<void(OptionLists&)> change;
    std::vector<std::string> problems;
  };
  const std::vector<app::OptionRow> table(app::OptionTable().begin(), app::OptionTable().end());
  const Case cases[] = {
      {"an option in the table alone",
       with_planted,
       [&](OptionLists& lists) { lists.help = app::OptionsHelp(with_planted); },
       {"man page: lacks --planted", "completion: lacks --planted", "README: lacks --planted"}},
      {"an option the man page alone names",
       table,
       [](OptionLists& lists) {
         lists.man_page = Replaced(lists.man_page, ".TP\n.B \\-\\-list\\-drives\n",
                                   ".TP\n.B \\-\\-planted\nNo such option.\n.TP\n.B \\-\\-list\\-drives\n");
       },
       {"man page: names --planted, which the table lacks"}},
      {"an option missing from the usage",
       table,
       [&](OptionLists& lists) { lists.help = Replaced(lists.help, order_line, ""); },
       {"help: lacks --order", "help: does not mark block as the default of --order"}},
      {"an option missing from the README",
       table,
       [](OptionLists& lists) { lists.readme = std::regex_replace(lists.readme, std::regex("\\| `--passes=N` \\|[^\n]*\n"), ""); },
       {"README: lacks --passes"}},
      {"a value the completion alone offers",
       table,
       [](OptionLists& lists) {
         lists.completion = Replaced(lists.completion, "values=(auto window terminal headless)",
                                     "values=(auto window terminal headless tv)");
       },
       {"completion: gives --display the values \"auto window terminal headless tv\", the table \"auto window "
        "terminal headless\""}},
      {"a flag the completion gives a value",
       table,
       [](OptionLists& lists) { lists.completion = Replaced(lists.completion, " --list-drives --display= ", " --list-drives= --display= "); },
       {"completion: --list-drives takes no value in the table"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OptionLists lists = shipped;
    c.change(lists);
    EXPECT_EQ(Problems(c.rows, lists), c.problems);
  }
}

// What the table gives as an option's default is what the options record
// holds when the option is not given.
// The record notes only that a statistic or an order was named outright (a
// precision target refuses them named with other values); --budget is
// given with the --precision it needs.
TEST(OptionTable, ADefaultGivenOutrightReadsAsNoOptionAtAll) {
  const auto parse = [](std::string_view name, const std::vector<std::string>& words) {
    std::vector<std::string> arguments = words;
    if (name == "--budget") arguments.emplace_back("--precision=2");
    app::OptionsParse parsed = app::ParseOptions(arguments);
    parsed.options.statistic_given = false;
    parsed.options.order_given = false;
    return parsed;
  };
  size_t defaults = 0;
  for (const app::OptionRow& row : app::OptionTable()) {
    if (row.default_value.empty()) continue;
    ++defaults;
    const app::OptionsParse none = parse(row.name, {});
    ASSERT_EQ(none.error, "") << row.name;
    const app::OptionsParse given = parse(row.name, {std::string(row.name) + "=" + std::string(row.default_value)});
    ASSERT_EQ(given.error, "") << row.name;
    EXPECT_TRUE(given.options == none.options) << row.name;
  }
  EXPECT_GE(defaults, 5u);  // --display, --pause-clock, --statistic, --order, --budget
}

}  // namespace
