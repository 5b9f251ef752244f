#pragma once
// Symbolic links on the way to a file the program writes. In a folder that
// everyone may write to and whose sticky bit is set (as /tmp), a link is
// followed only when it belongs to the running user or to the folder's
// owner: a link another user planted there could otherwise send a write to
// one of the running user's own files. The program applies this rule
// itself, whatever the system's own setting for such folders.
#include <sys/types.h>

#include <string>

namespace host::files {

// Whether a link owned by link_owner, standing in a folder of folder_mode
// owned by folder_owner, may be followed by user.
bool MayFollowLink(mode_t folder_mode, uid_t folder_owner, uid_t link_owner, uid_t user);

struct LinkResolution {
  // The path with every link on its way followed, absolute, no "." or ".."
  // left; its last parts may not exist yet. On a refusal, the link that
  // was not followed.
  std::string path;
  // Why a link was not followed; empty when none was refused.
  std::string refusal;
  bool Refused() const { return !refusal.empty(); }
};
LinkResolution ResolveLinks(const std::string& path);

// Opens the resolved name without following a link, and checks that the
// file opened is the one the name held when it was looked at: the open's
// descriptor, or -1 with errno set (EXDEV when another file took the name
// meanwhile).
int OpenResolved(const std::string& resolved, int flags, mode_t mode);

// The words for a refusal that standard error and the screen carry.
std::string LinkRefusalText(const std::string& link, const std::string& folder, uid_t link_owner);

}  // namespace host::files
