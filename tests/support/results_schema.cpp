/*
 * Checks result lines against the published JSON schema, and that schema against its own draft, by
 * running small Python scripts and returning what they print, so that an empty string means no
 * problem was found.
 */
#include "tests/support/results_schema.h"

#include <fstream>

#include "tests/support/run_program.h"

namespace testsupport {

namespace {

constexpr const char* kPython = "/usr/bin/python3";

// Findings are only printed and leave the exit code at 0; a line with more than ten gets a closing
// note instead of the rest. For "a\nb" the missing line end is reported and b is not validated,
// because the split drops what follows the last newline.
constexpr const char* kValidator = R"py(import json, sys
try:
    from jsonschema import Draft202012Validator
except ImportError:
    print("python3-jsonschema is not installed")
    sys.exit(2)
schema = json.load(open(sys.argv[1], encoding="utf-8"))
validator = Draft202012Validator(schema)
text = open(sys.argv[2], encoding="utf-8").read()
if not text.endswith("\n"):
    print("the last line has no line end")
lines = text.split("\n")[:-1]
if not lines:
    print("no lines")
for n, line in enumerate(lines, 1):
    try:
        value = json.loads(line)
    except ValueError as error:
        print("line %d: not JSON: %s" % (n, error))
        continue
    findings = 0
    for error in validator.iter_errors(value):
        findings += 1
        if findings > 10:
            print("line %d: and more" % n)
            break
        where = "/".join(str(part) for part in error.absolute_path) or "(the object)"
        print("line %d: %s: %s" % (n, where, error.message))
)py";

// The schema itself against the meta-schema of its draft: once, in its own
// test, not before every check of lines (it takes longer than they do).
constexpr const char* kSchemaChecker = R"py(import json, sys
try:
    from jsonschema import Draft202012Validator
except ImportError:
    print("python3-jsonschema is not installed")
    sys.exit(2)
try:
    schema = json.load(open(sys.argv[1], encoding="utf-8"))
except ValueError as error:
    print("not JSON: %s" % error)
    sys.exit(0)
for error in Draft202012Validator(Draft202012Validator.META_SCHEMA).iter_errors(schema):
    where = "/".join(str(part) for part in error.absolute_path) or "(the schema)"
    print("%s: %s" % (where, error.message))
)py";

}  // namespace

std::string PublishedResultsSchema() { return std::string(RATEBOX_SOURCE_DIR) + "/docs/results-json.schema.json"; }

std::string SchemaProblems(const std::string& schema_path) {
  const ProgramRun run = RunProgram(kPython, {"-c", kSchemaChecker, schema_path});
  // A missing jsonschema exits with 2 but prints its reason to out, which is then returned as it
  // stands; err serves when the script ended without printing there.
  if (run.exit_code != 0 && run.out.empty()) return "the checker failed: " + run.err;
  return run.out;
}

std::string ResultsSchemaProblems(const std::string& lines) {
  TempDir dir;
  // The temporary stream is closed at the end of this statement, so the lines are written out
  // before Python opens the file.
  std::ofstream(dir / "lines.json", std::ios::binary) << lines;
  const ProgramRun run = RunProgram(
      kPython, {"-c", kValidator, PublishedResultsSchema(), dir / "lines.json"});
  if (run.exit_code != 0 && run.out.empty()) return "the validator failed: " + run.err;
  return run.out;
}

}  // namespace testsupport
