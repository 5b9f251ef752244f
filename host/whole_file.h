#pragma once
// Files that only ever appear whole. The bytes go to a new file of the
// target's own folder that no other name reaches (an unnamed file, or one
// created exclusively under a random name, never through a link), and that
// file takes the target's name in one step once it is complete and flushed.
// A failure, or a kill at any point, leaves the earlier file as it was.
#include <string>

#include "host/files.h"

namespace host::files {

// The answer of a whole-file write: the system's errno (0 when it worked)
// and the DOS code the program tests.
enum class WholeFileStep { Done, Create, Write, Place };
struct WholeFileResult {
  WholeFileStep failed_step = WholeFileStep::Done;
  int errno_value = 0;
  int dos_code = kOk;
  // What the system's word would not say: a link another user planted, a
  // name another user's file holds in a shared folder. Empty otherwise.
  std::string refusal{};
  bool Ok() const { return errno_value == 0; }
  std::string Reason() const;   // the refusal, else the system's words for errno_value
};

// Writes bytes as the whole of path (names matched without regard to case,
// a link followed as host/link_rule.h lets it be): an existing file is
// replaced only by the complete new one.
WholeFileResult WriteWholeFile(const std::string& path, const std::string& bytes);

// A new file being written, before it has a name of its own. The creator
// holds its lock from the start, which tells a live one from one left by a
// process that is gone.
struct NewFile {
  File file;
  std::string work_path;   // empty while the file has no name
  int errno_value = 0;     // why placing it failed
};

// Where the new file goes once written: over whatever the name holds now,
// or only if the name is free (else kAccessDenied and nothing changes).
enum class Placement { Replace, OnlyIfFree };

// Starts a new file in folder ("" for the current one). Work files left in
// the folder by processes that are gone are cleared first.
int CreateNewFile(const std::string& folder, NewFile& file);
// Flushes the file and gives it the name path, then flushes the folder so
// that the name lasts too. Where the file system has no hard links (FAT),
// a file placed only if the name is free is made under that name
// exclusively and the bytes copied into it under its lock. On any failure
// the new file goes; the file is closed either way.
int PlaceNewFile(NewFile& file, const std::string& path, Placement placement);
// Throws the new file away.
void DiscardNewFile(NewFile& file);

// Why path could not be replaced, when the rename was refused: the file
// there belongs to another user and the folder is a shared one (sticky);
// the file is named shown_name in the words.
// Empty when that is not the cause.
std::string ReplaceRefusal(const std::string& path, const std::string& shown_name);

// Whether name is the form of the program's own work files.
bool IsWorkFileName(const std::string& name);
// Erases the work files of folder whose creators are gone.
void ClearStaleWorkFiles(const std::string& folder);

// The folder part of path, "" for a bare name.
std::string FolderOf(const std::string& path);

}  // namespace host::files
