// Linux calls the engine makes that the browser's C library lacks, on top of what it has. Forced
// into every web-form source (-include), as the system headers would declare them natively.
#pragma once
#ifdef __cplusplus
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE 1
// The page runs one thread and no other process shares its files, so checking and renaming in
// two steps cannot race.
inline int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned int flags) {
  if (flags & RENAME_NOREPLACE) {
    struct stat st;
    if (fstatat(newdirfd, newpath, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      errno = EEXIST;
      return -1;
    }
  }
  return renameat(olddirfd, oldpath, newdirfd, newpath);
}
#endif
#endif
