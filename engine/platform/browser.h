#pragma once
// Opening an address in the system browser. Both forms accept only absolute http and https
// addresses without spaces or control characters: content and downloaded data choose these
// addresses, and nothing else (file:, javascript:, custom schemes, option-like text) may reach the
// system's opener. A refused address gets an error log line and OpenURL returns false.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Empty when `url` may be opened; otherwise why not, as a phrase for an error line.
std::string OpenableUrlProblem(std::string_view url);

// Checks `url`, logs "Open URL: <url>" (info) or "Cannot open URL "<url>": <problem>" (error),
// and returns whether it may be opened. Shared by the forms so their log lines agree.
bool CheckAndLogOpenURL(std::string_view url);

class BrowserService {
 public:
  virtual ~BrowserService() = default;
  // true when the address was handed to the browser (the browser itself may still fail later).
  virtual bool OpenURL(const std::string& url) = 0;
};

// Headless: records the addresses it would have opened.
class HeadlessBrowser final : public BrowserService {
 public:
  bool OpenURL(const std::string& url) override;
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  std::vector<std::string> opened_;
};

}  // namespace engine
