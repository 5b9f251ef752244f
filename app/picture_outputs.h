#pragma once
// --picture: the finished graph of a run written to every file named, each
// in the format of its extension (PNG, SVG, PCX, EPS), in unattended and
// interactive runs alike, before the graph offers its keys.
#include <cstdint>
#include <string>
#include <vector>

namespace app {

// The formats a picture is written in, named by the file's extension.
enum class PictureFormat : uint8_t { None, Png, Svg, Pcx, Eps };
PictureFormat PictureFormatOf(const std::string& path);

// The bytes of the graph on screen as a file of the format path names.
std::string PictureBytes(const std::string& path, char drive_letter, const std::string& comment);

// Writes the graph on screen to every path. A file that cannot be written
// stops the program: its name and the reason on the screen and on standard
// error, exit code 1.
void WriteRunPictures(const std::vector<std::string>& paths, char drive_letter, const std::string& comment);

}  // namespace app
