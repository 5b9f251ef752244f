#pragma once
// Files the program appends its own lines to, named as on Linux (no
// matching without regard to case), failures as the system's reasons.
#include <string>
#include <string_view>

namespace host::output_file {

// The name that stands for standard output.
constexpr std::string_view kStandardOutput = "-";

// Why lines could not be appended to path, checked before anything runs:
// empty when they could (standard output always can).
std::string TargetProblem(const std::string& path);

// Appends bytes to the file, created when missing, or writes them to
// standard output for "-". Empty, or the system's reason; a file whose
// write failed part-way is cut back to what it held.
std::string Append(const std::string& path, const std::string& bytes);

}  // namespace host::output_file
