#pragma once
// The program's packed text screens (format in console/packed_screen.h).
// packed_screens.cpp is made from the readable sources in data/screens/ by
// the packer; after changing a source, pack again from the source folder:
//   build/packscreen data/packed_screens.cpp
//       kTitlePanel=data/screens/title_panel.txt
//       kExitScreen=data/screens/exit_screen.txt
// (one command line)
// A test checks that the committed bytes are those the sources pack to.
#include <cstddef>
#include <cstdint>

namespace data {

extern const uint8_t kTitlePanel[];    // rows 1 to 11
extern const size_t kTitlePanelLength;
extern const uint8_t kExitScreen[];    // rows 1 to 22
extern const size_t kExitScreenLength;

}  // namespace data
