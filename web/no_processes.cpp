// The browser starts no processes. The shared front-end code that would start one (the desktop's
// opener) gets this refusal, which it reports as a failure to open.
#include <errno.h>
#include <spawn.h>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
  return ENOSYS;
}
