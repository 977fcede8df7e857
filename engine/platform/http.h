#pragma once
// HTTP GET requests as asynchronous operations, behind a service interface so the engine can run
// against the real network (CurlHttpService) or a scripted, deterministic form.
//
// Threading: a service and its requests belong to the thread that runs the frame loop. Nothing
// here is safe to touch from another thread.
//
// Completion: a request turns done only inside HttpService::Poll (frame step 2) or when it is
// aborted, never at any other moment, so everything that reads a request during one frame sees
// the same state.
//
// error() is empty on success. Otherwise it is one of these forms:
//   "HTTP <code> <reason>"     the server answered with a status >= 400, e.g. "HTTP 404 Not Found".
//                              The reason is the server's own (printable ASCII only), or the
//                              standard phrase when the server sent none; the body stays readable.
//   "<curl's message>"         the transfer failed, e.g. "Failed to connect to 127.0.0.1 port 9:
//                              Couldn't connect to server", "Could not resolve host: x.invalid",
//                              "Operation timed out with 0 bytes received", "Maximum (5) redirects
//                              followed", "Protocol "file" not supported or disabled in libcurl".
//                              curl's elapsed-time figure ("after 6 ms") is removed, so a failure
//                              reads the same on every run.
//   "URL contains a NUL character"
//   "Response body exceeds the limit of <n> bytes"
//   "Request aborted"          Abort() was called before completion.
//   "HTTP client shut down before the request completed"
// After any error other than an HTTP status the body is empty: a partial body is never handed out.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/async_operation.h"

namespace engine {

struct HttpOptions {
  // A value <= 0 sets no limit of our own (the transport may still apply its defaults).
  double connectTimeoutSeconds = 10;
  double totalTimeoutSeconds = 30;
  // Guards memory against huge or endless replies.
  std::size_t maxBodyBytes = std::size_t{64} * 1024 * 1024;
};

class HttpRequest final : public AsyncOperation, public std::enable_shared_from_this<HttpRequest> {
 public:
  explicit HttpRequest(std::string url);
  ~HttpRequest() override;
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  bool isDone() const override { return done_; }
  // Fraction of the body received while the size is known, 0 while unknown, 1 once done.
  float progress() const override { return done_ ? 1.0f : progress_; }

  const std::string& url() const { return url_; }
  // Callers check error() first: text() and bytes() are empty until done.
  std::string text() const { return std::string(body_.begin(), body_.end()); }
  const std::vector<std::uint8_t>& bytes() const { return body_; }
  const std::string& error() const { return error_; }
  // The final HTTP status, 0 when no response arrived.
  long responseCode() const { return responseCode_; }

  // Cancels the transfer and makes the request done at once with "Request aborted". No effect
  // once done.
  void Abort();

  // --- For HttpService implementations only. ---
  // The hook Abort() calls to stop the transfer; the service clears it before it lets go.
  void SetCancelHook(std::function<void()> hook) { cancelHook_ = std::move(hook); }
  void SetProgress(float fraction);
  // Makes the request done. Later calls are ignored, so a race between abort and completion
  // cannot overwrite the first outcome.
  void Complete(long responseCode, std::vector<std::uint8_t> body, std::string error);

 private:
  std::string url_;
  bool done_ = false;
  float progress_ = 0.0f;
  long responseCode_ = 0;
  std::vector<std::uint8_t> body_;
  std::string error_;
  std::function<void()> cancelHook_;
};

// The error text for an HTTP status >= 400. `serverReason` is the reason phrase from the status
// line (may be empty or untrusted): control and non-ASCII characters are dropped and it is cut to
// a sane length, because this text ends up in log lines.
std::string HttpStatusErrorText(long code, std::string_view serverReason);
// The standard reason phrase for a status code, or "" for an unknown one.
std::string_view HttpStandardReason(long code);

class HttpService {
 public:
  virtual ~HttpService() = default;
  // Starts a GET. The request is never done when this returns, even when it cannot start: such
  // a failure shows at the next Poll like any other.
  virtual std::shared_ptr<HttpRequest> Get(std::string url, HttpOptions options = {}) = 0;
  // Advances transfers without blocking and completes the finished ones. Once per frame.
  virtual void Poll() = 0;
  // Blocks for at most `maxSeconds` of real time until a transfer may have moved on (the next
  // Poll shows it); false, at once, when this service has nothing it could wait for. The headless
  // form waits for the network through it; a frame loop never calls it.
  virtual bool WaitForActivity(double maxSeconds) {
    (void)maxSeconds;
    return false;
  }
};

// The system's own transport: libcurl natively (CurlHttpService), the browser's fetch in the web
// form. Each form's build links exactly one definition.
std::unique_ptr<HttpService> MakeSystemHttpService();

}  // namespace engine
