// The remedy for a drive the system would not open for want of a right,
// made from the path's owner, group and mode and from who runs the
// program: root is never told to use sudo, a group is named only where it
// may read, and a group joined since this login began asks for a new login.
#include <cerrno>
#include <cstdio>

#include "host/access_facts.h"

namespace host::disk {
namespace {

// Octal read bits as stat gives them: mode 0640 has the owner's and the group's, not the others'.
constexpr uint32_t kOwnerReads = 0400;
constexpr uint32_t kGroupReads = 0040;
constexpr uint32_t kOthersRead = 0004;

// The mask leaves at most four octal digits, so the text and its terminator fit in eight bytes;
// 0660 prints as "0660".
std::string OwnerGroupAndMode(const std::string& path, const AccessFacts& facts) {
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(facts.mode & 07777));
  return path + " belongs to " + facts.owner_name + ":" + facts.group_name + " with mode " + mode;
}

std::string RefusedToRoot(const std::string& path, int error, const AccessFacts& facts) {
  // path_known must be tested as well, since mode is also 0 when stat failed and nothing is known
  // of the path.
  if (error == EACCES && facts.path_known && (facts.mode & (kOwnerReads | kGroupReads | kOthersRead)) == 0)
    return "access denied even to root: " + OwnerGroupAndMode(path, facts) + ", which lets no one read it";
  if (error == EPERM)
    return "refused even to root: the system does not let " + path +
           " be opened (a locked or protected disk, a virtual disk, or a security policy); no other user can "
           "open it either";
  return "access denied even to root: " + path +
         " is closed by a security policy or by a file system that keeps root out (a FUSE mount without "
         "allow_other)";
}

std::string RemedyForUser(const std::string& path, const AccessFacts& facts) {
  const std::string facts_text = OwnerGroupAndMode(path, facts);
  // The bits already grant reading, yet the open failed, so the cause lies outside the mode. This
  // must come before the group advice, or a user whose login has the group would be told to join
  // it.
  if ((facts.mode & kOthersRead) != 0 || (facts.group_in_login && (facts.mode & kGroupReads) != 0))
    return "permission denied: " + facts_text +
           ", which would let you read it: a folder on its way, an access list or a security policy keeps you out";
  // Group 0 is left out, so no one is advised to join root's own group; such a path falls through
  // to the answers below.
  if ((facts.mode & kGroupReads) != 0 && facts.group_gid != 0) {
    if (facts.group_listed)
      return "permission denied: " + facts_text + "; you are in group " + facts.group_name +
             ", but this login began before you joined it: log out and in again (or start a new login with "
             "\"su - " + facts.user_name + "\"), then run it again";
    return "permission denied: " + facts_text + ": join group " + facts.group_name + " to read it (\"sudo usermod -aG " +
           facts.group_name + " " + facts.user_name +
           "\"), then log out and in again, as a group counts from a new login; or run as root";
  }
  // An owner of uid 0 drops to the last line, which names root alone.
  if ((facts.mode & kOwnerReads) != 0 && facts.owner_uid != 0)
    return "permission denied: " + facts_text + ", so only " + facts.owner_name +
           " and root may read it: run it as " + facts.owner_name + " or as root";
  return "permission denied: " + facts_text + ", so only root may read it: run as root (for example with sudo)";
}

}  // namespace

// The order matters. Root is answered first, so it never gets advice to use sudo. An unknown path
// comes next, because its owner and group names are empty and its mode is 0. EPERM is then split
// off, as mode and group do not explain it, and only the rest is judged by permission bits.
std::string PermissionProblem(const std::string& path, int error, const AccessFacts& facts) {
  if (facts.as_root) return RefusedToRoot(path, error, facts);
  if (!facts.path_known)
    return "permission denied: you need read access to " + path + ", and a folder on its way is closed to you";
  if (error == EPERM)
    return "refused: the system does not let " + path + " be opened (operation not permitted: a locked or " +
           "protected disk, or a security policy)";
  return RemedyForUser(path, facts);
}

}  // namespace host::disk
