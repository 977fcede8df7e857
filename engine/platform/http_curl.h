#pragma once
// The real HTTP service: libcurl's multi interface, advanced by Poll once per frame and never
// waited on, so a slow server cannot stall a frame.
//
// Every request: GET, redirects followed (at most 5, http and https only), User-Agent
// "cubestory", compressed replies accepted, certificate and host verification left on (libcurl's
// defaults and the system's CA store), proxies from the environment as libcurl reads them. Only
// http:// and https:// addresses are fetched; any other scheme fails with curl's message.
//
// Lifetime: destroying the service stops every pending transfer and completes its request with
// "HTTP client shut down before the request completed"; request objects stay valid after that.
// A pending request that nobody but the service holds any more is cancelled at the next Poll.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/http.h"

namespace engine {

class CurlHttpService final : public HttpService {
 public:
  CurlHttpService();
  ~CurlHttpService() override;
  CurlHttpService(const CurlHttpService&) = delete;
  CurlHttpService& operator=(const CurlHttpService&) = delete;

  std::shared_ptr<HttpRequest> Get(std::string url, HttpOptions options = {}) override;
  void Poll() override;
  bool WaitForActivity(double maxSeconds) override;

  // Requests started and not yet done.
  std::size_t pendingCount() const { return transfers_.size() + failedToStart_.size(); }

 private:
  struct Transfer;
  void Finish(void* easy, int curlResult);
  void Cancel(void* easy);

  void* multi_ = nullptr;  // CURLM*, kept out of this header so users need no curl headers
  std::map<void*, std::unique_ptr<Transfer>> transfers_;  // keyed by the CURL* easy handle
  struct FailedStart {
    std::shared_ptr<HttpRequest> request;
    std::string error;
  };
  std::vector<FailedStart> failedToStart_;  // completed at the next Poll, like any other outcome
};

}  // namespace engine
