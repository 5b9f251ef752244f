#pragma once
// The graph screen as an Encapsulated PostScript file: a fixed frame of
// PostScript lines around the screen as a one-bit image in hexadecimal,
// turned to landscape, background white and everything drawn black.
#include <cstdint>
#include <string>

#include "export/export_failure.h"
#include "host/clock.h"

namespace exporter {

// "03/15/1993" and "14:05:09.27".
std::string EpsDateText(const host::clock::DateTime& when);
std::string EpsTimeText(const host::clock::DateTime& when);

// The image only fits when the screen is 640 x 480.
bool EpsScreenFits(int width, int height);
// The lines before the image data, dated started.
std::string EpsHead(const host::clock::DateTime& started, int width, int height);
// The image data of a frame of colour numbers: 2 digits a byte, 8 pixels a
// byte, the digits cut into lines of 64.
std::string EpsImageData(const uint8_t* frame, int width, int height);
// The lines after the image data, with the time it was finished.
std::string EpsTail(const host::clock::DateTime& finished);

// The whole file for the 640 x 480 screen as it is now.
std::string EpsOfScreen();

// Writes the screen to name (replaced) and answers true; false, and no
// file, when the screen is not 640 x 480. A file that cannot be written is
// a File failure with its DOS code, for the program to stop on.
bool SaveEps(const std::string& name, ExportFailure& failure);

}  // namespace exporter
