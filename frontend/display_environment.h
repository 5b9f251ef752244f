#pragma once
// The graphical displays the environment names: X's DISPLAY and Wayland's
// WAYLAND_DISPLAY. The one place that reads them, for choosing the
// front-end and for the window's own choice of video driver.
#include <string>

namespace frontend {

struct NamedDisplays {
  std::string x11;      // empty: not set
  std::string wayland;  // empty: not set
  bool Any() const { return !x11.empty() || !wayland.empty(); }
};

NamedDisplays DisplaysOfEnvironment();
inline bool GraphicalDisplayNamed() { return DisplaysOfEnvironment().Any(); }

}  // namespace frontend
