#pragma once
// A small framed list of the files of a directory that match a mask, then
// its subdirectories, to walk the tree and choose a file. PCX images saved
// by the program show their drive letter and comment beside their name.
#include <cstdint>
#include <string>

namespace testlog {

struct PickResult {
  std::string path;     // the file chosen, or the directory listed (ending "/") on Esc
  bool chosen = false;  // a file was chosen with Enter
};

// Every caller uses the same placement.
constexpr int kPickerLeft = 1;
constexpr int kPickerTop = 14;
constexpr int kPickerHeight = 10;
constexpr uint8_t kPickerBoxColour = 0x0F;
constexpr uint8_t kPickerListColour = 0x5E;

PickResult PickFile(const std::string& mask, int left, int top, int height, uint8_t box_colour,
                    uint8_t list_colour, bool show_comment);

// The drive letter, colon, blank and comment saved at the end of a PCX file
// written by this program; empty for any other file.
std::string SavedPcxComment(const std::string& path);

// How an entry is shown within the box: NAME    .EXT for names that fit
// 8.3, other names cut to the box's width; directories keep their "/".
std::string EntryText(const std::string& name, bool is_directory);

}  // namespace testlog
