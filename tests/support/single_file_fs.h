#pragma once
// What the test file systems share: a read-only FUSE file system of one
// file in its root, opened for direct I/O, so that every read a program asks
// for comes to the file system as it was asked, not as page-cache pages.
// A file system fills in the file's name and size and its own read.
#define FUSE_USE_VERSION 31
#include <fuse.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace testfs {

struct OneFile {
  std::string name = "disk.img";
  uint64_t size_bytes = 0;
  int refused_open_errno = 0;  // every open answers this error when not 0
};
inline OneFile one_file;

inline bool IsTheFile(const char* path) { return path[0] == '/' && one_file.name == path + 1; }

inline int GetAttr(const char* path, struct stat* st, fuse_file_info*) {
  std::memset(st, 0, sizeof *st);
  if (std::strcmp(path, "/") == 0) {
    st->st_mode = S_IFDIR | 0555;
    st->st_nlink = 2;
    return 0;
  }
  if (!IsTheFile(path)) return -ENOENT;
  st->st_mode = S_IFREG | 0444;
  st->st_nlink = 1;
  st->st_size = static_cast<off_t>(one_file.size_bytes);
  return 0;
}

inline int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
  if (std::strcmp(path, "/") != 0) return -ENOENT;
  fill(buffer, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  fill(buffer, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  fill(buffer, one_file.name.c_str(), nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  return 0;
}

inline int Open(const char* path, fuse_file_info* info) {
  if (!IsTheFile(path)) return -ENOENT;
  if (one_file.refused_open_errno != 0) return -one_file.refused_open_errno;
  if ((info->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
  info->direct_io = 1;
  return 0;
}

// Takes "--name=FILE" out of an argument; false when it is not one, or
// names no plain file.
inline bool TakeName(const std::string& arg, bool& bad) {
  if (arg.rfind("--name=", 0) != 0) return false;
  one_file.name = arg.substr(7);
  bad = one_file.name.empty() || one_file.name.find('/') != std::string::npos;
  return true;
}

// Takes "--refuse-open=EPERM" (or EACCES) out of an argument: every open
// of the file is refused so, as a locked or protected device refuses even
// root; false when it is not one.
inline bool TakeRefusal(const std::string& arg, bool& bad) {
  if (arg.rfind("--refuse-open=", 0) != 0) return false;
  const std::string name = arg.substr(14);
  one_file.refused_open_errno = name == "EPERM" ? EPERM : name == "EACCES" ? EACCES : 0;
  bad = one_file.refused_open_errno == 0;
  return true;
}

// Mounts read-only with the operations and the file's read; fuse_arguments
// holds the program's name, the mount point and any FUSE options.
inline int Serve(int fuse_argc, char** fuse_argv, int (*read)(const char*, char*, size_t, off_t, fuse_file_info*)) {
  fuse_operations operations{};
  operations.getattr = GetAttr;
  operations.readdir = ReadDir;
  operations.open = Open;
  operations.read = read;
  return fuse_main(fuse_argc, fuse_argv, &operations, nullptr);
}

}  // namespace testfs
