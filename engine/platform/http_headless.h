#pragma once
// The headless form of HTTP: real transfers through a transport (libcurl by default), with the
// simulated clock made to wait for them, so that a run gives the same log to the line however
// slow the machine or the server.
//
// Poll (frame step 2) first lets every transfer in flight finish, blocking in real time until
// each completes or fails by its own timeouts, and only then completes the requests whose
// simulated latency has passed, in the order they were made. With latency 0 a reply lands in the
// first frame after its request; with latency L in the first frame at least L simulated seconds
// after it. Frame time never moves while the network works, so nothing in a run can see how long
// a transfer really took.
//
// That rule is for runs nobody watches. Frames a player watches (a window, a browser page) must
// never wait for the network, so their front end turns waiting off (SetWaitsForNetwork(false)):
// Poll then only advances the transfers without blocking, and a reply lands in the first frame
// after its transfer has finished and its latency has passed, whenever that is, as on a phone.
// The transport is then whatever completes on its own (libcurl's multi interface, the browser's
// fetch), and a stalled or trickling server costs the frames nothing.
//
// Requests keep the HttpRequest contract: done only inside Poll or at Abort. A request that
// nobody but this service holds any more is dropped and its transfer cancelled. A request
// without a total timeout of its own gets kMaxTransferSeconds, so Poll never waits forever.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/http.h"

namespace engine {

class HeadlessHttpService final : public HttpService {
 public:
  // Simulated seconds now (the attached world's time).
  using TimeSource = std::function<double()>;
  static constexpr double kMaxTransferSeconds = 120;

  HeadlessHttpService(std::unique_ptr<HttpService> transport, TimeSource now);
  ~HeadlessHttpService() override;
  HeadlessHttpService(const HeadlessHttpService&) = delete;
  HeadlessHttpService& operator=(const HeadlessHttpService&) = delete;

  std::shared_ptr<HttpRequest> Get(std::string url, HttpOptions options = {}) override;
  void Poll() override;

  // Simulated seconds between a request and its reply; negative and non-finite values read as 0.
  void SetLatency(double seconds);
  double latency() const { return latency_; }
  // Whether Poll waits for the transfers in flight before it completes any (true at first).
  void SetWaitsForNetwork(bool waits) { waitsForNetwork_ = waits; }
  bool waitsForNetwork() const { return waitsForNetwork_; }
  // Requests made and not yet done.
  std::size_t pendingCount() const { return pending_.size(); }

 private:
  struct Pending {
    std::shared_ptr<HttpRequest> request;    // what the caller holds
    std::shared_ptr<HttpRequest> transfer;   // the transport's request
    double dueAt;                            // simulated time the reply may land
  };
  void Settle();
  void Drop(const HttpRequest* request);

  std::unique_ptr<HttpService> transport_;
  TimeSource now_;
  double latency_ = 0;
  bool waitsForNetwork_ = true;
  std::vector<Pending> pending_;  // in request order
};

}  // namespace engine
