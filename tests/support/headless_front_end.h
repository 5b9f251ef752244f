#pragma once
// The headless front-end the in-process tests show the PC's screens on. The
// program's main owns its front-end for as long as it runs; a test process
// does the same, starting a fresh one for each test that asks.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontend/frontend.h"

namespace testsupport {

inline std::unique_ptr<frontend::FrontEnd>& HeldFrontEnd() {
  static std::unique_ptr<frontend::FrontEnd> held;  // lives as long as the test process
  return held;
}

// Closes the one before, then opens and attaches a new headless front-end,
// its snaps off.
inline frontend::FrontEnd& StartHeadless() {
  HeldFrontEnd().reset();
  std::string why_not;
  HeldFrontEnd() = frontend::Start(frontend::Kind::Headless, why_not);
  EXPECT_NE(HeldFrontEnd(), nullptr) << why_not;
  return *HeldFrontEnd();
}

// The headless front-end's snaps go to the directory from now on, numbered
// from 1; "" for none.
inline void SnapInto(const std::string& directory) {
  if (HeldFrontEnd() == nullptr) StartHeadless();
  frontend::SetSnapDirectory(HeldFrontEnd()->snaps, directory);
}

}  // namespace testsupport
