#pragma once
// Desktop browser: hands the address to the desktop's opener (xdg-open) as one argument of a new
// process, never through a shell, so no character of the address can become a command. The call
// returns at once; the opener's exit is collected later without blocking.
#include <string>
#include <sys/types.h>
#include <vector>

#include "engine/platform/browser.h"

namespace engine {

class DesktopBrowser final : public BrowserService {
 public:
  // `opener` is a program name looked up on PATH, or a path (tests pass their own program).
  explicit DesktopBrowser(std::string opener = "xdg-open");
  ~DesktopBrowser() override;
  DesktopBrowser(const DesktopBrowser&) = delete;
  DesktopBrowser& operator=(const DesktopBrowser&) = delete;

  bool OpenURL(const std::string& url) override;

 private:
  // Collects openers that have exited, so none lingers as a zombie process.
  void ReapFinished();

  std::string opener_;
  std::vector<pid_t> children_;
};

}  // namespace engine
