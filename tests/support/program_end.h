#pragma once
// Runs a piece of the program as main runs the whole: an end decided inside
// it goes through the shutdown chain, and the process ends with its exit
// code (or as its signal). For the tests that look at how the program ends.
#include <cstdlib>

#include "app/program_end.h"

namespace testsupport {

template <typename Body>
[[noreturn]] void RunAsTheProgram(Body body) {
  std::exit(app::RunToTheEnd([&body] {
    body();
    return 0;
  }));
}

}  // namespace testsupport
