#pragma once
// HTTP on the browser's fetch (Emscripten's fetch API), with the completion rule, the limits and
// the timeouts of the desktop's service: a request turns done only inside Poll (or at Abort), a
// body over the limit fails the request and hands out nothing, a transfer that outlasts its total
// timeout fails with a timeout, and a status >= 400 is an error that keeps the body readable.
// Cross-origin answers that the browser withholds (no CORS permission) are transfer failures.
// The browser follows redirects itself; it reports no separate connect phase, so the connect
// timeout bounds the wait for the first byte of the answer.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/http.h"

struct emscripten_fetch_t;

namespace web {

class FetchHttpService final : public engine::HttpService {
 public:
  FetchHttpService();
  ~FetchHttpService() override;
  FetchHttpService(const FetchHttpService&) = delete;
  FetchHttpService& operator=(const FetchHttpService&) = delete;

  std::shared_ptr<engine::HttpRequest> Get(std::string url, engine::HttpOptions options = {}) override;
  void Poll() override;

  std::size_t pendingCount() const { return transfers_.size(); }

  // What the fetch callbacks report (browser callbacks between frames).
  struct Transfer;
  void Finished(Transfer* transfer, emscripten_fetch_t* fetch, bool succeeded);
  void Progressed(Transfer* transfer, emscripten_fetch_t* fetch);

 private:
  void Cancel(Transfer* transfer, std::string error);

  std::vector<std::unique_ptr<Transfer>> transfers_;
};

std::unique_ptr<engine::HttpService> MakeBrowserHttpService();

}  // namespace web
