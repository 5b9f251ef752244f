#include "host/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {

namespace {
// The errno of the first failed write, kept: a later flush has none of its own.
int first_error = 0;

void NoteFailure() {
  if (first_error == 0) first_error = errno != 0 ? errno : EIO;
}
}  // namespace

std::string WriteStandardOutput(const std::string& text) {
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) NoteFailure();
  return StandardOutputProblem();
}

std::string StandardOutputProblem() {
  errno = 0;
  if (std::fflush(stdout) != 0) NoteFailure();
  if (std::ferror(stdout) && first_error == 0) first_error = EIO;
  if (first_error == 0) return "";
  return std::string("cannot write to standard output: ") + std::strerror(first_error);
}

}  // namespace host
