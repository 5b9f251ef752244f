#pragma once
// What the system says of a drive's path that could not be opened for want
// of a right, read when the open fails: the path's owner, group and mode,
// and who the program runs as. The remedy a person is given is made from
// these alone (host/access_remedy), so that it fits the cause: a group to
// join, a new login, root only, or refused even to root.
#include <cstdint>
#include <string>

namespace host::disk {

struct AccessFacts {
  bool path_known = false;  // the path itself could be looked at
  uint32_t owner_uid = 0;
  uint32_t group_gid = 0;
  uint32_t mode = 0;  // the permission bits, 07777
  std::string owner_name;
  std::string group_name;
  bool as_root = false;          // the program runs with user id 0
  std::string user_name;         // who it runs as
  bool group_in_login = false;   // the path's group is one of this login's groups
  bool group_listed = false;     // the group database counts the user in that group
};

// The facts of path, for the user the program runs as.
AccessFacts AccessFactsOf(const std::string& path);

// Why path cannot be opened (errno EACCES or EPERM) and what to do, one
// line with no end.
std::string PermissionProblem(const std::string& path, int error, const AccessFacts& facts);

}  // namespace host::disk
