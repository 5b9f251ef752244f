/*
 * Walks a path part by part and follows its symbolic links by hand, so that each can be held
 * against its folder's mode and owners first. ResolveLinks keeps the parts still to walk on a
 * stack and the path walked so far in a string; a link's target goes onto the same stack and so
 * meets the same rule. OpenResolved opens a name and compares the descriptor with what the name
 * holds afterwards.
 */
#include "host/link_rule.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace host::files {

namespace {

// The system's own bound on the links one lookup follows.
constexpr int kMaxLinks = 40;

std::string Join(const std::string& folder, const std::string& part) {
  return folder == "/" ? "/" + part : folder + "/" + part;
}

std::string Parent(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // The root is its own parent, so ".." can't climb above it.
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// The parts of path, last first, so that the next one to walk is back().
void PushParts(const std::string& path, std::vector<std::string>& pending) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    // Empty parts are dropped: "/a//b" yields a and b, pushed as b, a.
    if (slash > at) parts.push_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  pending.insert(pending.end(), parts.rbegin(), parts.rend());
}

std::string UserName(uid_t uid) {
  passwd entry {};
  passwd* found = nullptr;
  char buffer[1024];
  if (getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr) return found->pw_name;
  return "uid " + std::to_string(uid);
}

std::string CurrentFolder() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string("/");
}

}  // namespace

bool MayFollowLink(mode_t folder_mode, uid_t folder_owner, uid_t link_owner, uid_t user) {
  // Both bits are needed: mode 1777 counts as shared, 0777 does not.
  const bool shared = (folder_mode & S_ISVTX) != 0 && (folder_mode & S_IWOTH) != 0;
  return !shared || link_owner == user || link_owner == folder_owner;
}

std::string LinkRefusalText(const std::string& link, const std::string& folder, uid_t link_owner) {
  return link + " is a link that another user (" + UserName(link_owner) + ") made in the shared folder " + folder +
         ": it is not followed, so that nothing is written through it";
}

LinkResolution ResolveLinks(const std::string& path) {
  std::vector<std::string> pending;
  PushParts(path, pending);
  // Pushed second, so that the current folder's parts come off the stack before the path's own.
  if (!path.empty() && path.front() != '/') PushParts(CurrentFolder(), pending);
  std::string done = "/";
  int links = 0;
  while (!pending.empty()) {
    const std::string part = pending.back();
    pending.pop_back();
    if (part == ".") continue;
    if (part == "..") {
      done = Parent(done);   // done holds no link: its parent is the lexical one
      continue;
    }
    const std::string candidate = Join(done, part);
    struct stat named {};
    // A name that does not exist is kept as it stands, so a file yet to be made can be resolved.
    if (::lstat(candidate.c_str(), &named) != 0 || !S_ISLNK(named.st_mode)) {
      done = candidate;
      continue;
    }
    struct stat folder {};
    if (::stat(done.c_str(), &folder) == 0 && !MayFollowLink(folder.st_mode, folder.st_uid, named.st_uid, ::geteuid()))
      return {candidate, LinkRefusalText(candidate, done, named.st_uid)};
    // Counted over the whole walk, which ends links that point at each other.
    if (++links > kMaxLinks) return {candidate, candidate + ": too many links on the way"};
    char target[PATH_MAX];
    const ssize_t length = ::readlink(candidate.c_str(), target, sizeof target - 1);
    if (length <= 0) {
      done = candidate;
      continue;
    }
    const std::string pointed(target, size_t(length));
    // A relative target goes on from done, the folder holding the link.
    if (pointed.front() == '/') done = "/";
    PushParts(pointed, pending);
  }
  return {done, ""};
}

int OpenResolved(const std::string& resolved, int flags, mode_t mode) {
  const int fd = ::open(resolved.c_str(), flags | O_NOFOLLOW, mode);
  if (fd < 0) return fd;
  struct stat opened {}, named {};
  // An inode number is unique only within its device, so both are compared.
  if (::fstat(fd, &opened) != 0 || ::lstat(resolved.c_str(), &named) != 0 || opened.st_dev != named.st_dev ||
      opened.st_ino != named.st_ino) {
    ::close(fd);
    // Set after close, which may change errno itself.
    errno = EXDEV;
    return -1;
  }
  return fd;
}

}  // namespace host::files
