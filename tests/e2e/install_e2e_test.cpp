// What `cmake --install` puts in place, the man pages against --help, the
// bash completion, the version line made at build time, and the Debian
// package's round trip.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ProgramRun;
using testsupport::RunProgram;
using testsupport::TempDir;

// Both paths are fixed when the test is compiled. The build folder is taken as the one holding the
// program, so the program has to lie at the top of the build tree: cmake --install and the
// generated/ files are looked for from there.
const std::string kSource = RATEBOX_SOURCE_DIR;
const std::string kBuild = fs::path(RATEBOX_BINARY).parent_path().string();

// The script goes to bash as a single argument and bash splits it, so a caller that puts a path
// into it quotes the path itself.
ProgramRun Shell(const std::string& script, const std::string& working_directory = "") {
  return RunProgram("/bin/bash", {"-c", script}, working_directory);
}

// The name is pasted into the script as it is, so it must be a plain command word; command -v ends
// with a nonzero status when nothing of that name is found.
bool HaveCommand(const std::string& name) { return Shell("command -v " + name).exit_code == 0; }

// Read as binary, so that comparisons are byte for byte. A file that cannot be opened gives an
// empty text, not an error.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Every regular file below root, as paths relative to it.
std::set<std::string> FilesBelow(const std::string& root) {
  std::set<std::string> files;
  // Folders are passed over, so an empty one leaves no trace in the set. With a root of /tmp/p,
  // the file /tmp/p/bin/ratebox becomes bin/ratebox. A root that does not exist throws, which
  // fails the test.
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), root).string());
  return files;
}

TEST(Install, PutsEveryFileInItsPlaceAndNothingElse) {
  TempDir prefix;
  // The prefix given here overrides the configured one, so the files land in the temporary folder.
  // Starting through env finds cmake on the PATH.
  const ProgramRun install = RunProgram("/usr/bin/env", {"cmake", "--install", kBuild, "--prefix", prefix.path()});
  ASSERT_EQ(install.exit_code, 0) << install.out << install.err;

  std::set<std::string> expected = {
      "bin/ratebox",
      "bin/tonmap",
      "share/man/man1/ratebox.1.gz",
      "share/man/man1/tonmap.1.gz",
      "share/bash-completion/completions/ratebox",
      "share/applications/ratebox.desktop",
      "share/icons/hicolor/scalable/apps/ratebox.svg",
      "share/doc/ratebox/README.md",
      "share/doc/ratebox/copyright",
      "share/doc/ratebox/changelog.gz",
  };
  // The documents are taken from the source folder, so a new one is expected here without a change
  // to the list. The walk does not go down into subfolders: one would be expected under its own
  // name, as if it were a file.
  for (const auto& entry : fs::directory_iterator(kSource + "/docs"))
    expected.insert("share/doc/ratebox/docs/" + entry.path().filename().string());
  // The sets must be equal, so a file left out fails as well as one too many.
  EXPECT_EQ(FilesBelow(prefix.path()), expected);

  // The programs run from where they were put; the files are the sources'.
  for (const char* program : {"bin/ratebox", "bin/tonmap"})
    EXPECT_EQ(access((prefix / program).c_str(), X_OK), 0) << program;
  // The same version line from both shows that the installed program starts from its new place and
  // is of the same version as the one under test.
  EXPECT_EQ(RunProgram(prefix / "bin/ratebox", {"--version"}).out, RunProgram(RATEBOX_BINARY, {"--version"}).out);
  const std::pair<const char*, const char*> copies[] = {
      {"docs/results-json.md", "share/doc/ratebox/docs/results-json.md"},
      {"share/bash-completion/completions/ratebox", "share/bash-completion/completions/ratebox"},
  };
  for (const auto& [source, installed] : copies)
    EXPECT_EQ(ReadFile(kSource + "/" + source), ReadFile(prefix / installed)) << installed;
  // The man pages go compressed, each the source's page.
  for (const char* page : {"ratebox.1", "tonmap.1"}) {
    // The unpacked text is compared, not the compressed bytes, because a gzip file also depends on
    // the compression level and the header. With -dc the text goes to standard output and the
    // installed file stays as it is.
    const ProgramRun unpacked = RunProgram("/usr/bin/env", {"gzip", "-dc", prefix / ("share/man/man1/" + std::string(page) + ".gz")});
    EXPECT_EQ(unpacked.exit_code, 0) << page;
    EXPECT_EQ(unpacked.out, ReadFile(kSource + "/man/" + page)) << page;
  }
}

// The copyright file is Debian's machine-readable form, and its licence is
// LICENSE's text word for word: a paragraph a continuation line each, an
// empty line as " .".
TEST(Install, TheCopyrightFileCarriesTheLicenceAndTheChangelogTheVersion) {
  const std::string copyright = ReadFile(kBuild + "/generated/copyright");
  // With a start position of 0, rfind can match at the very beginning and nowhere else, so this
  // asks whether the text starts with the line.
  EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u)
      << copyright;
  // The text searched for is 16 characters long with both its newlines, so adding 16 to its
  // position gives the start of the first continuation line.
  const std::size_t licence_at = copyright.find("\nLicense: Expat\n");
  ASSERT_NE(licence_at, std::string::npos) << copyright;
  std::string body;
  std::istringstream lines(copyright.substr(licence_at + 16));
  for (std::string line; std::getline(lines, line);) {
    // This holds for each line down to the end of the file, so the licence must be its last
    // paragraph. A line that is really empty fails here too, as its first character is missing.
    ASSERT_EQ(line.substr(0, 1), " ") << line;
    // The one leading blank is taken off and any further indent kept; " ." gives back the empty
    // line it stands for.
    body += (line == " ." ? "" : line.substr(1)) + "\n";
  }
  const std::string licence = ReadFile(kSource + "/LICENSE");
  // The body is looked for inside LICENSE, which may therefore hold more than the body, such as
  // lines before it.
  EXPECT_NE(licence.find(body), std::string::npos) << body;
  EXPECT_NE(copyright.find("\nCopyright: 2026 The Ratebox developers\n"), std::string::npos) << copyright;

  // One changelog entry, for the version the package carries.
  const ProgramRun changelog = RunProgram("/usr/bin/env", {"gzip", "-dc", kBuild + "/generated/changelog.gz"});
  ASSERT_EQ(changelog.exit_code, 0);
  // The version file ends in a newline, which is cut off below: "2.0" and a newline must give a
  // changelog that starts with "ratebox (2.0) unstable".
  const std::string version = ReadFile(kBuild + "/generated/package_version.txt");
  EXPECT_EQ(changelog.out.rfind("ratebox (" + version.substr(0, version.size() - 1) + ") unstable; urgency=medium\n", 0), 0u)
      << changelog.out;
  // Debian's closing line of an entry has one blank before the dashes and two between the address
  // and the date. Of the date, just the form of the weekday is checked.
  EXPECT_TRUE(std::regex_search(changelog.out, std::regex("\n -- The Ratebox developers <[^ >]+@[^ >]+>  [A-Z][a-z]{2}, ")))
      << changelog.out;
}

TEST(Install, DesktopEntryValidatesAndItsIconRenders) {
  // A missing tool fails this test; it does not skip it.
  ASSERT_TRUE(HaveCommand("desktop-file-validate")) << "desktop-file-utils is missing (scripts/packages-test.txt)";
  ASSERT_TRUE(HaveCommand("rsvg-convert")) << "librsvg2-bin is missing (scripts/packages-test.txt)";
  const std::string entry_path = kSource + "/share/applications/ratebox.desktop";
  const ProgramRun validate = RunProgram("/usr/bin/env", {"desktop-file-validate", entry_path});
  EXPECT_EQ(validate.exit_code, 0);
  // Both streams must be empty as well, so that a warning printed along with a status of 0 still
  // fails.
  EXPECT_EQ(validate.out + validate.err, "");

  // It starts the window front-end and names the icon the build draws.
  const std::string entry = ReadFile(entry_path);
  // The newlines on both sides make this match the whole line, so a further argument after the
  // option would fail it.
  EXPECT_NE(entry.find("\nExec=ratebox --display=window\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nIcon=ratebox\n"), std::string::npos) << entry;
  TempDir out;
  const ProgramRun render =
      RunProgram("/usr/bin/env", {"rsvg-convert", kBuild + "/generated/ratebox.svg", "-o", out / "icon.png"});
  ASSERT_EQ(render.exit_code, 0) << render.err;
  const std::string png = ReadFile(out / "icon.png");
  // A PNG starts with an 8-byte signature, whose letters stand at 1 to 3, then 4 bytes of length
  // and 4 of chunk type. Width and height follow at 16 and 20, so 24 bytes are needed. The
  // expected text below is given its length of 8, as it would otherwise end at its first zero
  // byte.
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // Width and height in the header: 256 x 256.
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\1\0\0\0\1\0", 8));
}

TEST(ManPages, RenderWithoutAWarning) {
  ASSERT_TRUE(HaveCommand("man")) << "man-db is missing";
  for (const char* page : {"ratebox.1", "tonmap.1"}) {
    // The fixed width keeps the line breaks, and any warning about them, the same whatever
    // terminal the test runs in. With -l, man reads the given file and not an installed page.
    const ProgramRun run = Shell("MANWIDTH=80 man --warnings -l '" + kSource + "/man/" + page + "'");
    EXPECT_EQ(run.exit_code, 0) << page;
    EXPECT_EQ(run.err, "") << page;
    EXPECT_NE(run.out.find("NAME"), std::string::npos) << page;
    EXPECT_NE(run.out.find("EXIT STATUS"), std::string::npos) << page;
  }
}

TEST(ManPages, RateboxPageNamesEveryOptionOfHelp) {
  const ProgramRun help = RunProgram(RATEBOX_BINARY, {"--help"});
  ASSERT_EQ(help.exit_code, 0);
  // The options are the rows of the list that begin with "--": their first
  // column, up to the blanks before the description ("--help, --version").
  std::set<std::string> options;
  const std::regex option("--[a-z][a-z-]*");
  std::istringstream rows(help.out);
  for (std::string row; std::getline(rows, row);) {
    const size_t start = row.find_first_not_of(' ');
    // Blank rows are passed over, and so are rows that start at the left margin: an option's row
    // is indented.
    if (start == std::string::npos || start == 0 || row.compare(start, 2, "--") != 0) continue;
    // The column ends at the first two blanks in a row. If there are none, the length comes out
    // larger than the rest of the row and substr stops at the row's end. "--help, --version"
    // yields two names, and a name ends at its "=".
    const std::string column = row.substr(start, row.find("  ", start) - start);
    for (std::sregex_iterator it(column.begin(), column.end(), option), end; it != end; ++it)
      options.insert(it->str());
  }
  // If the rows were read wrongly the set could be empty and the loop below would pass without
  // checking anything; these two names rule that out.
  ASSERT_TRUE(options.contains("--drive") && options.contains("--version")) << help.out;

  // The page as text, its "\-" read as "-".
  const std::string page = std::regex_replace(ReadFile(kSource + "/man/ratebox.1"), std::regex(R"(\\-)"), "-");
  // The characters around a name must not continue it, so a page with "--snapshot" alone would not
  // count as naming "--snap".
  for (const std::string& name : options)
    EXPECT_TRUE(std::regex_search(page, std::regex("(^|[^a-z-])" + name + "($|[^a-z-])"))) << name;
  EXPECT_NE(page.find("/C9:MD-123_with_cache"), std::string::npos);
}

// What the completion answers for a command line typed up to its end, each
// answer in brackets (no answer at all: nothing).
TEST(Completion, AnswersOptionsTheirValuesAndDriveLetters) {
  // The file and the folder made here are what "di" and "sn" in the cases complete to, so another
  // entry starting with those letters would change the answers.
  TempDir work;
  std::ofstream(work / "disk.img") << "x";
  fs::create_directory(work / "snaps");
  struct Case {
    // The answers are joined in the order in which the completion gives them, so the order is
    // checked too.
    const char* line;
    const char* answers;
  } cases[] = {
      {"ratebox --dis", "[--display=]"},
      {"ratebox --pa", "[--pause-clock=][--passes=]"},
      {"ratebox --display=", "[auto][window][terminal][headless]"},
      {"ratebox --display=h", "[headless]"},
      {"ratebox --statistic me", "[mean][median]"},
      {"ratebox --order=s", "[sweep]"},
      {"ratebox --json=di", "[disk.img]"},
      {"ratebox --picture di", "[disk.img]"},
      {"ratebox --snap sn", "[snaps]"},
      // bash has split the word at "=", ":" and "@" already; the answers
      // follow.
      {"ratebox --keys=@di", "[disk.img]"},
      {"ratebox --drive=E:di", "[disk.img]"},
      {"ratebox --drive E:di", "[disk.img]"},
      {"ratebox --drive=E:disk.img --drive=G:disk.img /", "[/E][/G]"},
      {"ratebox --drive=E:disk.img /e", "[/E]"},
      {"ratebox --drive=E:disk.img /c", ""},
      {"ratebox -- --dis", ""},
      {"ratebox --display=tv", ""},
      {"ratebox --json=nothing-here", ""},
  };
  // The script stands in for the interactive shell: it sets the typed line, puts the cursor at its
  // end and calls the completion function itself. The build folder comes first on the PATH, so a
  // ratebox started from the completion is this build's. With no answers the loop prints nothing
  // and the echo leaves a bare newline.
  const std::string script = "source '" + kSource +
                             "/share/bash-completion/completions/ratebox'\n"
                             "PATH='" + kBuild + "':$PATH\n"
                             "COMP_LINE=$1; COMP_POINT=${#1}; COMPREPLY=()\n"
                             "_ratebox ratebox\n"
                             "for a in \"${COMPREPLY[@]}\"; do printf '[%s]' \"$a\"; done; echo\n";
  // The stream is a temporary, so the file is closed and complete by the end of this statement,
  // before bash reads it.
  std::ofstream(work / "complete.sh") << script;
  for (const Case& c : cases) {
    // Each case has a bash of its own, so no answer carries over to the next, and it runs in the
    // work folder, where the relative file names are found.
    const ProgramRun run = RunProgram("/bin/bash", {work / "complete.sh", c.line}, work.path());
    EXPECT_EQ(run.exit_code, 0) << c.line;
    EXPECT_EQ(run.out, std::string(c.answers) + "\n") << c.line;
    EXPECT_EQ(run.err, "") << c.line;
  }
}

// The version script on sources of each kind: what --version would say,
// and the package's version.
TEST(VersionLine, NamesTheCommitOfAGitCheckoutAndTheVersionAloneElsewhere) {
  ASSERT_TRUE(HaveCommand("git")) << "git is missing";
  TempDir work;
  const std::string script = kSource + "/cmake/version_line.cmake";
  // The smallest source tree for the script: a project file and the script in its usual place. It
  // must be called once for each folder, as copy_file throws if the copy is there already.
  auto make_sources = [&](const std::string& dir) {
    fs::create_directories(dir + "/cmake");
    std::ofstream(dir + "/CMakeLists.txt") << "project(x)\n";
    fs::copy_file(script, dir + "/cmake/version_line.cmake");
  };
  // The name and address are given on the command line so that a commit works on a machine where
  // git has none configured.
  const std::string git = "git -c user.name=t -c user.email=t@t.invalid";
  make_sources(work / "tarball");
  make_sources(work / "checkout");
  ASSERT_EQ(Shell(git + " init -q && " + git + " add . && " + git + " commit -qm one", work / "checkout").exit_code,
            0);
  make_sources(work / "dirty");
  // The line is added after the commit, so a tracked file differs from it; that is what makes this
  // tree dirty.
  ASSERT_EQ(Shell(git + " init -q && " + git + " add . && " + git + " commit -qm one && echo '#' >> CMakeLists.txt",
                  work / "dirty")
                .exit_code,
            0);
  // Sources unpacked into a folder of some other repository.
  fs::create_directory(work / "other");
  // The outer repository has a commit, so a hash could be found from the folder inside it. The
  // sources unpacked there are not part of that commit, and their expected version names none.
  ASSERT_EQ(Shell(git + " init -q && " + git + " commit -q --allow-empty -m x", work / "other").exit_code, 0);
  make_sources(work / "other/unpacked");

  auto short_hash = [&](const std::string& dir) {
    std::string hash = Shell("git rev-parse --short HEAD", dir).out;
    // git ends the hash with a newline, which is cut off here.
    return hash.substr(0, hash.find('\n'));
  };
  // The package version marks a dirty tree with ".dirty" where the version line has "-dirty",
  // because a hyphen in a Debian version sets off the package revision.
  struct Case {
    std::string sources, line, package;
  } cases[] = {
      {work / "tarball", "Ratebox 2.0", "2.0"},
      {work / "checkout", "Ratebox 2.0 (g" + short_hash(work / "checkout") + ")",
       "2.0+g" + short_hash(work / "checkout")},
      {work / "dirty", "Ratebox 2.0 (g" + short_hash(work / "dirty") + "-dirty)",
       "2.0+g" + short_hash(work / "dirty") + ".dirty"},
      {work / "other/unpacked", "Ratebox 2.0", "2.0"},
  };
  for (const Case& c : cases) {
    // The cases share these two output files. Each case expects other contents than the one before
    // it, so a script that left the old files in place would fail.
    const std::string source_file = work / "version_line.cpp", package_file = work / "package_version.txt";
    auto run = [&] {
      // cmake takes the definitions into account only when they stand before -P.
      return RunProgram("/usr/bin/env", {"cmake", "-DSOURCE_DIR=" + c.sources, "-DPROJECT_VERSION=2.0",
                                         "-DOUTPUT_SOURCE=" + source_file,
                                         "-DOUTPUT_PACKAGE_VERSION=" + package_file, "-P", script});
    };
    ASSERT_EQ(run().exit_code, 0) << c.sources;
    EXPECT_NE(ReadFile(source_file).find("return \"" + c.line + "\";"), std::string::npos)
        << c.sources << "\n" << ReadFile(source_file);
    EXPECT_EQ(ReadFile(package_file), c.package + "\n") << c.sources;

    // Run again on the same sources, the files stay as they were, so the
    // build compiles nothing.
    const auto written = fs::last_write_time(source_file);
    // The times are set back an hour because a rewrite straight after the first run could carry a
    // time too close to tell apart; now it would show as an hour's difference.
    fs::last_write_time(source_file, written - std::chrono::hours(1));
    fs::last_write_time(package_file, written - std::chrono::hours(1));
    ASSERT_EQ(run().exit_code, 0);
    EXPECT_EQ(fs::last_write_time(source_file), written - std::chrono::hours(1)) << c.sources;
    EXPECT_EQ(fs::last_write_time(package_file), written - std::chrono::hours(1)) << c.sources;
  }
}

TEST(VersionLine, TheProgramNamesACommitOfItsSources) {
  const std::string line = RunProgram(RATEBOX_BINARY, {"--version"}).out;
  std::smatch hash;
  // The whole output must match, its newline included. The hash is captured without the "-dirty"
  // mark, so a build from changed sources is checked against the commit it started from.
  if (!std::regex_match(line, hash, std::regex(R"(Ratebox 2\.0 \(g([0-9a-f]+)(-dirty)?\)\n)")))
    GTEST_SKIP() << "built without git: " << line;
  // cat-file -e succeeds if the object exists, and the suffix requires it to lead to a commit, not
  // merely to some object with that short hash.
  EXPECT_EQ(Shell("git cat-file -e " + hash[1].str() + "^{commit}", kSource).exit_code, 0) << line;
}

// Installs the .deb made by cpack, runs the installed program, removes the
// package and checks that every file went with it.
TEST(DebianPackage, InstallsRunsAndIsRemovedWithEveryFile) {
  if (geteuid() != 0) GTEST_SKIP() << "dpkg -i needs root";
  if (!HaveCommand("dpkg") || !HaveCommand("cpack")) GTEST_SKIP() << "dpkg or cpack is missing";
  const ProgramRun run = RunProgram(kSource + "/scripts/package-check.sh", {kBuild});
  // A status of 77 is the script's way to say that it could not do the check here, and its output
  // becomes the reason for the skip.
  if (run.exit_code == 77) GTEST_SKIP() << run.out;
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  // The closing message is required besides the status, so a script that ended early with 0 would
  // not pass.
  EXPECT_NE(run.out.find("package check: passed"), std::string::npos) << run.out << run.err;
}

}  // namespace
