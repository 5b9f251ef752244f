// The remedy for a refused drive fits its cause: a group to join (and a new
// login), a login older than the group, root only, or refused even to root.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "host/access_facts.h"

namespace host::disk {
namespace {

// Feeds hand-made access facts and an errno to PermissionProblem and checks the advice it words,
// without opening a device. Device fills in the facts for an ordinary user, ann, and leaves
// group_listed at its default; the test changes copies of them for cases that a mode and an owner
// cannot express. Each case lists phrases its text must hold and phrases it must not, so advice
// that cannot help fails as surely as advice left out.
AccessFacts Device(uint32_t mode, const std::string& owner, const std::string& group, uint32_t gid = 6) {
  return {.path_known = true, .owner_uid = owner == "root" ? 0u : 1000u, .group_gid = gid, .mode = mode,
          .owner_name = owner, .group_name = group, .as_root = false, .user_name = "ann"};
}

TEST(PermissionProblem, NamesTheRemedyThatFitsAndNoOther) {
  AccessFacts outside = Device(0660, "root", "disk");
  AccessFacts joined_since_login = outside;
  // Differs from outside in this flag alone, so the change of advice from joining the group to
  // logging in anew can come from nothing else.
  joined_since_login.group_listed = true;
  AccessFacts root = Device(0660, "root", "disk");
  root.as_root = true;
  root.user_name = "root";
  AccessFacts unknown;
  struct Case {
    const char* name;
    int error;
    AccessFacts facts;
    // Plain substrings, case-sensitive: a bare "group" bars every mention of one, while "join
    // group" still lets the text name the group.
    std::vector<std::string> says, never_says;
  };
  const Case cases[] = {
      {"a user outside the group that may read", EACCES, outside,
       {"/dev/sdq belongs to root:disk with mode 0660", "join group disk", "sudo usermod -aG disk ann",
        "new login", "or run as root"},
       {"this login began"}},
      {"a user the database puts in the group since this login", EACCES, joined_since_login,
       {"you are in group disk", "this login began before you joined it", "log out and in again", "su - ann"},
       {"join group", "usermod"}},
      {"a device only root may read", EACCES, Device(0600, "root", "root", 0),
       {"root:root with mode 0600", "only root may read it", "run as root"},
       {"group", "login"}},
      {"a group of root reads: joining it is no remedy", EACCES, Device(0640, "root", "root", 0),
       {"only root may read it"},
       {"join group", "login"}},
      {"a file of another user's", EACCES, Device(0600, "bob", "bob", 1000),
       {"bob:bob with mode 0600", "only bob and root may read it"},
       {"group", "login"}},
      {"a path behind a closed folder", EACCES, unknown,
       {"you need read access to /dev/sdq", "a folder on its way"},
       {"sudo", "group"}},
      {"root refused by the system", EPERM, root,
       {"refused even to root", "/dev/sdq"},
       {"sudo", "group", "login", "run as root"}},
      {"a mode that lets no one read, for root too", EACCES, [] {
         // Octal 0200 gives write to the owner and read to nobody, so root's refusal is put down
         // to the mode; root with 0660 and the same errno gets the allow_other text instead.
         // Device takes no as_root, hence the copy changed in a lambda.
         AccessFacts write_only = Device(0200, "root", "root", 0);
         write_only.as_root = true;
         return write_only;
       }(),
       {"access denied even to root", "mode 0200, which lets no one read it"},
       {"sudo", "group", "login", "run as root"}},
      {"root kept out by a file system", EACCES, root,
       {"even to root", "allow_other"},
       {"sudo", "group", "login", "run as root"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = PermissionProblem("/dev/sdq", c.error, c.facts);
    for (const std::string& part : c.says) EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    for (const std::string& part : c.never_says) EXPECT_EQ(text.find(part), std::string::npos) << part << "\n" << text;
  }
}

}  // namespace
}  // namespace host::disk
