#include "engine/platform/http_headless.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {
constexpr const char* kShutDownError = "HTTP client shut down before the request completed";
// How long one wait for the transport lasts before the service looks again; the transfers'
// own timeouts decide when a wait ends for good.
constexpr double kWaitSliceSeconds = 0.1;
// Frame times add up in doubles; a reply due at exactly a frame's time lands in that frame.
constexpr double kTimeSlack = 1e-6;
}  // namespace

HeadlessHttpService::HeadlessHttpService(std::unique_ptr<HttpService> transport, TimeSource now)
    : transport_(std::move(transport)), now_(std::move(now)) {}

HeadlessHttpService::~HeadlessHttpService() {
  for (Pending& p : pending_) {
    p.request->SetCancelHook(nullptr);
    p.request->Complete(0, {}, kShutDownError);
  }
  pending_.clear();
}

void HeadlessHttpService::SetLatency(double seconds) { latency_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0; }

std::shared_ptr<HttpRequest> HeadlessHttpService::Get(std::string url, HttpOptions options) {
  auto request = std::make_shared<HttpRequest>(url);
  if (!(options.totalTimeoutSeconds > 0)) options.totalTimeoutSeconds = kMaxTransferSeconds;
  std::shared_ptr<HttpRequest> transfer = transport_->Get(std::move(url), options);
  request->SetCancelHook([this, raw = request.get()] { Drop(raw); });
  pending_.push_back({request, std::move(transfer), (now_ ? now_() : 0.0) + latency_});
  return request;
}

void HeadlessHttpService::Drop(const HttpRequest* request) {
  auto it = std::find_if(pending_.begin(), pending_.end(),
                         [request](const Pending& p) { return p.request.get() == request; });
  if (it == pending_.end()) return;
  std::shared_ptr<HttpRequest> transfer = std::move(it->transfer);
  pending_.erase(it);
  transfer->Abort();
}

void HeadlessHttpService::Settle() {
  auto inFlight = [this] {
    return std::any_of(pending_.begin(), pending_.end(), [](const Pending& p) { return !p.transfer->isDone(); });
  };
  transport_->Poll();
  while (inFlight()) {
    // A transport that cannot block has no real transfers to wait for: frames go on without it.
    if (!transport_->WaitForActivity(kWaitSliceSeconds)) break;
    transport_->Poll();
  }
}

void HeadlessHttpService::Poll() {
  if (pending_.empty()) {
    transport_->Poll();
    return;
  }
  // Nobody can read these any more: no frame waits for them.
  for (size_t i = pending_.size(); i-- > 0;)
    if (pending_[i].request.use_count() == 1) Drop(pending_[i].request.get());
  if (waitsForNetwork_) Settle();
  else transport_->Poll();
  const double now = (now_ ? now_() : 0.0) + kTimeSlack;
  for (size_t i = 0; i < pending_.size();) {
    if (!pending_[i].transfer->isDone() || pending_[i].dueAt > now) {
      // A transfer still running shows how far it has got (only frames that do not wait see it).
      if (!pending_[i].transfer->isDone()) pending_[i].request->SetProgress(pending_[i].transfer->progress());
      ++i;
      continue;
    }
    Pending landed = std::move(pending_[i]);
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
    const HttpRequest& t = *landed.transfer;
    landed.request->Complete(t.responseCode(), t.bytes(), t.error());
  }
}

}  // namespace engine
