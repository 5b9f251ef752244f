// The settings are written only through settings/'s own functions: no file
// outside settings/ assigns to a member of the program's settings record,
// clears or fills one, takes one away, or binds a non-const reference to
// one (which would let it write the member under another name). The check
// follows the record by the names the program gives it (`settings`,
// `settings_`), and so also refuses a non-const settings record under any
// other name. A member handed to a function by non-const reference is not
// seen in the text: the one such is the animation history, handed to the
// run's screen, the seam that fills it. Checked on the code of the sources
// (comments and literals left out), as the other owner rules are.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/house/source_text.h"

namespace {

// The settings record reached by its name, then one of its members.
const std::string kMember =
    R"re(\bsettings_?\s*\.\s*(drive_list|drives|read_mode|passes_text|live_pass_points|statistic|passes_of_run|)re"
    R"re(log_on|log_file_name|unattended|quit|first_menu_entry|menu_notice|animation_history)\b)re";
// An element and a member of it: drives[k].comment.
const std::string kPart = R"re((\s*\[[^\]]*\])?(\s*\.\s*\w+)?)re";

struct WriteForm {
  const char* what;
  std::regex form;
  bool const_spares;  // a match that begins with "const" is only a read
  // A word every match holds: a file without it is passed over at once.
  const char* needle = "settings";
};

const std::vector<WriteForm>& WriteForms() {
  static const std::vector<WriteForm> forms = {
      {"assigned", std::regex(kMember + kPart + R"re(\s*(=(?!=)|[-+*/%&|^]=|<<=|>>=|\+\+|--))re"), false},
      {"assigned", std::regex(R"re((\+\+|--)\s*)re" + kMember), false},
      {"changed in place",
       std::regex(kMember + kPart +
                  R"re(\s*\.\s*(clear|fill|assign|append|push_back|pop_back|resize|erase|insert|swap|replace)\s*\()re"),
       false},
      {"taken away", std::regex(R"re(\bstd\s*::\s*(exchange|swap|move)\s*\(\s*)re" + kMember), false},
      {"bound to a non-const reference", std::regex(R"re((\bconst\s+)?\b[\w:<>]+\s*&\s*\w+\s*[=:]\s*)re" + kMember),
       true},
      {"kept under another name",
       std::regex(R"re((\bconst\s+)?\bTestSettings\s*[&*]\s*(?!settings_?\b)\w+)re"), true, "TestSettings"},
  };
  return forms;
}

// One line for each write a file outside settings/ makes to the settings.
std::string Writes(const std::string& path, const std::string& text) {
  if (path.rfind("settings/", 0) == 0) return {};
  std::string report;
  const std::string code = house::CodeOnly(text);
  for (const WriteForm& form : WriteForms()) {
    if (code.find(form.needle) == std::string::npos) continue;
    for (std::sregex_iterator it(code.begin(), code.end(), form.form), end; it != end; ++it)
      if (!form.const_spares || !(*it)[1].matched) report += path + ": a setting " + form.what + " (" + it->str() + ")\n";
  }
  return report;
}

TEST(SettingsWrites, TheCheckSeesASettingWrittenOutsideItsOwner) {
  const struct {
    const char* path;
    const char* text;
    bool writes;
  } cases[] = {
      // Writes, as app/ made them before it had settings/'s functions.
      {"app/setup_dispatcher.cpp", "settings.drives[k - 1].letter = static_cast<char>(key);", true},
      {"app/setup_dispatcher.cpp", "settings.read_mode =\n  settings.read_mode == a ? b : c;", true},
      {"app/setup_dispatcher.cpp", "std::string notice = std::exchange(settings.menu_notice, {});", true},
      {"app/setup_dispatcher.cpp", "std::string& drive_list = settings.drive_list;", true},
      {"app/command_line.cpp", "settings::TestDrive& drive = settings.drives[i];", true},
      {"app/program.cpp", "for (settings::TestDrive& drive : settings.drives) drive.passes = passes;", true},
      {"app/program.cpp", "program.settings.animation_history.fill(0);", true},
      {"app/run_sequence.cpp", "settings.drive_list += letter;", true},
      {"app/run_sequence.cpp", "settings.drives[j].comment.clear();", true},
      {"app/run_sequence.cpp", "++settings.passes_of_run;", true},
      {"app/run_sequence.cpp", "void Lower(settings::TestSettings& s) { s.quit = true; }", true},
      // Reads, the owner's own writes, and the owner's functions called.
      {"settings/settings_changes.cpp", "settings.drive_list += letter;", false},
      {"app/setup_dispatcher.cpp", "return settings.read_mode == settings::ReadMode::Sequential ? a : b;", false},
      {"app/setup_dispatcher.cpp", "} else if (key == keys::kBackspaceKey && settings.drive_list.size() >= 2) {", false},
      {"app/run_sequence.cpp", "const settings::TestDrive& drive = settings.drives[j];", false},
      {"app/run_sequence.cpp", "for (const settings::TestDrive& drive : settings.drives) Show(drive);", false},
      {"app/output_wiring.cpp", "if (settings_.log_on) LogResult(log_.files, settings_.log_file_name, result);", false},
      {"app/run_checks.cpp", "void CheckRunOutputs(const settings::TestSettings& settings, ProgramLog& log);", false},
      {"app/run_sequence.cpp", "settings::KeepMeasuredDrive(settings, j, results[j].drive);", false},
      {"app/run_sequence.cpp", "plan.read_mode = settings.read_mode;", false},
  };
  for (const auto& c : cases) EXPECT_EQ(!Writes(c.path, c.text).empty(), c.writes) << c.path << ": " << c.text;
}

TEST(SettingsWrites, OnlySettingsOwnFunctionsWriteTheSettings) {
  const std::vector<house::SourceFile> sources = house::ProgramSources(RATEBOX_SOURCE_DIR);
  ASSERT_GT(sources.size(), 100u) << "the sources were not found under " << RATEBOX_SOURCE_DIR;
  std::string report;
  for (const house::SourceFile& source : sources) report += Writes(source.path, source.text);
  EXPECT_EQ(report, "");
}

}  // namespace
