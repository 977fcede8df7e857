#pragma once
// A real HTTP server on 127.0.0.1 for tests: a free port, its own thread, routes added at any time
// (also while it serves), every request recorded. Stops in its destructor; handlers that wait
// (delayed replies) are woken so stopping never waits for them.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace test_support {

class HttpTestServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  struct ReceivedRequest {
    std::string method;
    std::string path;
    std::multimap<std::string, std::string> headers;
  };

  // Https serves a self-signed certificate for 127.0.0.1 that no client trusts: it exists to
  // show that clients check certificates.
  enum class Scheme { Http, Https };

  // Throws std::runtime_error when no port can be bound (test code only).
  explicit HttpTestServer(Scheme scheme = Scheme::Http);
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" (or https://), no trailing slash.
  std::string baseUrl() const;
  // baseUrl() + path; path starts with '/'.
  std::string url(const std::string& path) const { return baseUrl() + path; }

  // Exact-path GET routes; adding a path again replaces its route.
  void AddText(const std::string& path, std::string body, int status = 200,
               std::string contentType = "text/plain");
  void AddBytes(const std::string& path, std::vector<std::uint8_t> body,
                std::string contentType = "application/octet-stream");
  void AddStatus(const std::string& path, int status, std::string body = "");
  // Answers after `delay`, or at once with 503 when the server stops first.
  void AddDelayed(const std::string& path, std::chrono::milliseconds delay, std::string body);
  void AddRedirect(const std::string& path, std::string location, int status = 302);
  void AddHandler(const std::string& path, Handler handler);

  std::vector<ReceivedRequest> received() const;
  int requestCount(const std::string& path) const;

 private:
  void Serve(const httplib::Request& request, httplib::Response& response);
  // Waits up to `delay`; false when the server is stopping.
  bool Sleep(std::chrono::milliseconds delay);

  std::unique_ptr<httplib::Server> server_;
  Scheme scheme_;
  int port_ = -1;
  std::thread thread_;

  mutable std::mutex mutex_;
  std::condition_variable stopping_;
  bool stopped_ = false;
  std::map<std::string, std::shared_ptr<Handler>> routes_;
  std::vector<ReceivedRequest> received_;
};

// A port on 127.0.0.1 where nothing listens: bound and released at once, so connecting to it is
// refused (unless something else grabs it in between, which tests accept as unlikely).
int UnusedLoopbackPort();

}  // namespace test_support
