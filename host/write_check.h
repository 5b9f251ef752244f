#pragma once
// Whether a file can be written where the program will write it later,
// asked before a run spends its minutes. One check, one set of reasons, for
// every output: the files the command line names and the names typed at
// the prompts.
#include <string>

namespace host::files {

// Why a file could not be written at path, in words that name it: a name
// that is only dots or names a folder, a name too long for its folder's
// file system, a folder that is missing, is a file or takes no new file, a
// file that is not a plain one or cannot be written, a link another user
// planted in a shared folder. Empty when it could be written. Only looks:
// nothing is made or changed.
std::string WhyNotWritable(const std::string& path);

// The same as DOS codes, kOk when it can: a file that exists opens for
// appending (and is left as it was); one that does not could be created in
// its folder.
int CheckAppendable(const std::string& path);
// A new file could be created in the folder.
int CheckFolderTakesFiles(const std::string& folder);

}  // namespace host::files
