#include "engine/platform/browser_desktop.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <utility>

#include "engine/core/log.h"

extern char** environ;

namespace engine {

DesktopBrowser::DesktopBrowser(std::string opener) : opener_(std::move(opener)) {}

DesktopBrowser::~DesktopBrowser() {
  // Never wait: an opener still running is left to finish on its own.
  ReapFinished();
}

bool DesktopBrowser::OpenURL(const std::string& url) {
  ReapFinished();
  if (!CheckAndLogOpenURL(url)) return false;

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  // The opener must not read our terminal nor write into our standard output (a transcript may
  // be going there); its diagnostics still reach standard error.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
#ifdef POSIX_SPAWN_SETSID
  // Its own session: a Ctrl+C meant for us does not reach the browser it starts.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
#endif

  std::string program = opener_;
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, opener_.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    Log::Error("Cannot open URL: starting " + opener_ + " failed: " + std::strerror(failed));
    return false;
  }
  children_.push_back(pid);
  return true;
}

void DesktopBrowser::ReapFinished() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    const pid_t result = waitpid(pid, &status, WNOHANG);
    return result != 0;  // exited (pid) or no longer ours to wait for (-1)
  });
}

}  // namespace engine
