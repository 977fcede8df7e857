#include "engine/core/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <system_error>

namespace engine {

std::string ErrnoText(int error) { return std::generic_category().message(error); }

bool IsLeftOverTemporaryFile(const std::string& path) {
  constexpr std::time_t kUntouchedSeconds = 60;
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  const std::time_t now = std::time(nullptr);
  // A clock set back makes a leftover look young (or from the future); it goes once the clock
  // has passed it by a minute.
  return now - info.st_mtime >= kUntouchedSeconds;
}

std::string WriteAndSync(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return ErrnoText(errno);
  std::string error;
  while (!bytes.empty() && error.empty()) {
    // write() may take fewer bytes than asked, so the loop drops what was taken and continues; an
    // interrupted call is simply retried.
    const ssize_t n = ::write(fd, bytes.data(), std::min<std::size_t>(bytes.size(), std::size_t{1} << 30));
    if (n < 0) {
      if (errno != EINTR) error = ErrnoText(errno);
      continue;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  // A failed write skips the sync but still reaches close(), so the descriptor isn't leaked.
  if (error.empty() && ::fsync(fd) != 0) error = ErrnoText(errno);
  // close() can report a delayed write error (e.g. on network file systems).
  if (::close(fd) != 0 && error.empty()) error = ErrnoText(errno);
  return error;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace engine
