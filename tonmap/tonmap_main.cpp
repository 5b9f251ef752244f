// Tonmap's entry: the arguments, and whether it talks to a terminal (then
// in colour) or to a file or pipe (then in plain text).
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "tonmap/tonmap.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  tonmap::Console console{std::cout, std::cin};
  console.colour = isatty(STDOUT_FILENO) == 1;
  console.echo_answers = isatty(STDIN_FILENO) != 1;
  const int exit_code = tonmap::RunTonmap(arguments, console);
  std::cout.flush();
  return exit_code;
}
