/*
 * Each call reads the environment afresh; a variable set to nothing counts the same as an unset
 * one.
 */
#include "frontend/display_environment.h"

#include <cstdlib>

namespace frontend {

namespace {
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}
}  // namespace

NamedDisplays DisplaysOfEnvironment() { return NamedDisplays{Variable("DISPLAY"), Variable("WAYLAND_DISPLAY")}; }

}  // namespace frontend
