#pragma once
// The records a --compare argument names: every drive line of a results
// file (JSON Lines of any format), or its Nth as FILE:N; every test of a
// test log, or one as LOG:C by the code the analysis lists it under. The
// text after the last colon is a selector only when the whole argument is
// not an existing file; a log is told from a results file by its first
// line.
#include <string>
#include <vector>

#include "compare/compared_record.h"

namespace compare {

struct RecordsRead {
  std::vector<ComparedRecord> records;
  std::string error;   // why nothing was read, naming the file; empty when read
};

RecordsRead ReadRecordsOf(const std::string& argument);

// The same, from a file's text already read (the tests hand in their own).
RecordsRead RecordsOfResultsText(const std::string& file_name, const std::string& text, const std::string& selector);

}  // namespace compare
