#pragma once
// A small framed list of the files of a directory that match a mask, then
// its subdirectories, to walk the tree and choose a file. PCX images saved
// by the program show their drive letter and comment beside their name.
#include <cstdint>
#include <string>

namespace console {

struct PickResult {
  std::string path;     // the file chosen, or the directory listed (ending "/") on Esc
  bool chosen = false;  // a file was chosen with Enter
};

// Whether the saved pictures' drive letters and comments are shown.
enum class PickerComments : uint8_t { Hidden, Shown };

// The list, at its place below the prompts, for the files of the mask's
// directory that match it ("*.log", or a path ending in one).
PickResult PickFile(const std::string& mask, PickerComments comments);

// The drive letter, colon, blank and comment saved at the end of a PCX file
// written by this program; empty for any other file.
std::string SavedPcxComment(const std::string& path);

// How an entry is shown within the box: NAME    .EXT for names that fit
// 8.3, other names cut to the box's width; directories keep their "/".
std::string EntryText(const std::string& name, bool is_directory);

}  // namespace console
