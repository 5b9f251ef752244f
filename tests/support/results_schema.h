#pragma once
// The results lines of --json checked against their published JSON Schema
// (docs/results-json.schema.json) by an independent validator, Debian's
// python3-jsonschema. Every test that makes results lines checks them here,
// so the schema cannot drift from what the program writes.
#include <string>

namespace testsupport {

// What is wrong with the lines (JSON Lines, each ended by "\n"), one finding
// a line; empty when every line validates. No lines at all is wrong too.
// The lines are checked against the published schema as it stands;
// SchemaProblems checks that schema itself.
std::string ResultsSchemaProblems(const std::string& lines);

// docs/results-json.schema.json of the source tree.
std::string PublishedResultsSchema();
// What is wrong with the JSON Schema at schema_path as a schema of its
// draft (2020-12), one finding a line; empty when it is sound.
std::string SchemaProblems(const std::string& schema_path);

}  // namespace testsupport
