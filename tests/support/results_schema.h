#pragma once
// The results lines of --json checked against their published JSON Schema
// (docs/results-json.schema.json) by an independent validator, Debian's
// python3-jsonschema. Every test that makes results lines checks them here,
// so the schema cannot drift from what the program writes.
#include <string>

namespace testsupport {

// What is wrong with the lines (JSON Lines, each ended by "\n"), one finding
// a line; empty when every line validates. No lines at all is wrong too.
std::string ResultsSchemaProblems(const std::string& lines);

}  // namespace testsupport
