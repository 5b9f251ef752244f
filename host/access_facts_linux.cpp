// The facts behind a refused open, from stat and the user and group
// databases: whether the user is in the path's group in this login, and
// whether the database counts them in it (joined since the login began).
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "host/access_facts.h"

namespace host::disk {
namespace {

std::string UserName(uid_t uid) {
  const passwd* entry = ::getpwuid(uid);
  return entry != nullptr ? entry->pw_name : "user " + std::to_string(uid);
}

std::string GroupName(gid_t gid) {
  const group* entry = ::getgrgid(gid);
  return entry != nullptr ? entry->gr_name : "group " + std::to_string(gid);
}

bool InThisLogin(gid_t gid) {
  if (::getegid() == gid) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  const int got = ::getgroups(count, groups.data());
  return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

// The groups the database gives the user: the primary group of its
// passwd entry and every group that lists it.
bool ListedInGroup(uid_t uid, gid_t gid) {
  const passwd* entry = ::getpwuid(uid);
  if (entry == nullptr) return false;
  if (entry->pw_gid == gid) return true;
  const std::string name = entry->pw_name;
  const gid_t primary = entry->pw_gid;
  int count = 64;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  if (::getgrouplist(name.c_str(), primary, groups.data(), &count) < 0) {
    groups.resize(static_cast<size_t>(count));
    if (::getgrouplist(name.c_str(), primary, groups.data(), &count) < 0) return false;
  }
  return std::find(groups.begin(), groups.begin() + count, gid) != groups.begin() + count;
}

}  // namespace

AccessFacts AccessFactsOf(const std::string& path) {
  AccessFacts facts;
  const uid_t uid = ::geteuid();
  facts.as_root = uid == 0;
  facts.user_name = UserName(uid);
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return facts;
  facts.path_known = true;
  facts.owner_uid = st.st_uid;
  facts.group_gid = st.st_gid;
  facts.mode = st.st_mode & 07777;
  facts.owner_name = UserName(st.st_uid);
  facts.group_name = GroupName(st.st_gid);
  facts.group_in_login = InThisLogin(st.st_gid);
  facts.group_listed = ListedInGroup(uid, st.st_gid);
  return facts;
}

}  // namespace host::disk
