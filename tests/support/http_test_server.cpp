#include "tests/support/http_test_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace test_support {

namespace {

// Self-signed, for 127.0.0.1, valid until 2126. A test key only: it guards nothing.
constexpr const char* kTestCertificate = R"(-----BEGIN CERTIFICATE-----
MIIBjzCCATagAwIBAgIURTSE56LNbXAIBc0D1B8T/7yr+L4wCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIyMzExMTY0NloYDzIxMjYxMTI5
MTExNjQ2WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAASos//2xfrWlhucP1GU8dKVKvEHTvX9hYAJpQSmO8494zfc2Gnkv5UN
PSoq4Yn63LQQj0yPqxDrcMYrnSEuA6txo2QwYjAdBgNVHQ4EFgQUMfEJAOO4urWs
Gh3+OSiFeSyj1b0wHwYDVR0jBBgwFoAUMfEJAOO4urWsGh3+OSiFeSyj1b0wDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0cAMEQC
ID/5NIH9H/AYCW2unm1c5ClALpikRqFscmJLUQ1O8AN/AiBZQ3IG6VXHyxhcZa1U
lAKs3ayX2iGCtvu43tfL5vMYRw==
-----END CERTIFICATE-----
)";
constexpr const char* kTestPrivateKey = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgNEEwq3WDZkmTODbv
PXwnnNBAaqFR5mXYzmVYzS67C7WhRANCAASos//2xfrWlhucP1GU8dKVKvEHTvX9
hYAJpQSmO8494zfc2Gnkv5UNPSoq4Yn63LQQj0yPqxDrcMYrnSEuA6tx
-----END PRIVATE KEY-----
)";

// The TLS server reads its certificate and key from files; they are needed only while it starts.
std::unique_ptr<httplib::Server> MakeTlsServer() {
  namespace fs = std::filesystem;
  static std::atomic<int> serial{0};
  const fs::path folder = fs::temp_directory_path() / ("cubestory-tls-" + std::to_string(::getpid()) +
                                                       "-" + std::to_string(serial++));
  fs::create_directories(folder);
  const fs::path certificate = folder / "cert.pem";
  const fs::path key = folder / "key.pem";
  std::ofstream(certificate) << kTestCertificate;
  std::ofstream(key) << kTestPrivateKey;
  auto server = std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str());
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  if (!server->is_valid()) throw std::runtime_error("HttpTestServer: the TLS server did not load");
  return server;
}

}  // namespace

HttpTestServer::HttpTestServer(Scheme scheme)
    : server_(scheme == Scheme::Https ? MakeTlsServer() : std::make_unique<httplib::Server>()),
      scheme_(scheme) {
  // One request per connection: an idle keep-alive connection would hold a worker (and so the
  // destructor) for the keep-alive timeout.
  server_->set_keep_alive_max_count(1);
  server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    Serve(request, response);
  });
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("HttpTestServer: cannot bind a port on 127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() before the loop runs would be lost and leave the thread listening forever. The socket
  // already listens (connections queue), so waiting here only guards the shutdown.
  for (int i = 0; i < 5000 && !server_->is_running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!server_->is_running()) {
    server_->stop();
    thread_.detach();
    throw std::runtime_error("HttpTestServer: the server thread did not start");
  }
}

HttpTestServer::~HttpTestServer() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  stopping_.notify_all();
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string HttpTestServer::baseUrl() const {
  return (scheme_ == Scheme::Https ? "https://127.0.0.1:" : "http://127.0.0.1:") +
         std::to_string(port_);
}

void HttpTestServer::AddHandler(const std::string& path, Handler handler) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::make_shared<Handler>(std::move(handler));
}

void HttpTestServer::AddText(const std::string& path, std::string body, int status,
                             std::string contentType) {
  AddHandler(path, [body = std::move(body), status, contentType = std::move(contentType)](
                       const httplib::Request&, httplib::Response& response) {
    response.status = status;
    response.set_content(body, contentType.c_str());
  });
}

void HttpTestServer::AddBytes(const std::string& path, std::vector<std::uint8_t> body,
                              std::string contentType) {
  AddHandler(path, [body = std::move(body), contentType = std::move(contentType)](
                       const httplib::Request&, httplib::Response& response) {
    response.set_content(reinterpret_cast<const char*>(body.data()), body.size(), contentType.c_str());
  });
}

void HttpTestServer::AddStatus(const std::string& path, int status, std::string body) {
  AddText(path, std::move(body), status);
}

void HttpTestServer::AddDelayed(const std::string& path, std::chrono::milliseconds delay,
                                std::string body) {
  AddHandler(path, [this, delay, body = std::move(body)](const httplib::Request&,
                                                          httplib::Response& response) {
    if (!Sleep(delay)) {
      response.status = 503;
      return;
    }
    response.set_content(body, "text/plain");
  });
}

void HttpTestServer::AddRedirect(const std::string& path, std::string location, int status) {
  AddHandler(path, [location = std::move(location), status](const httplib::Request&,
                                                            httplib::Response& response) {
    response.status = status;
    response.set_header("Location", location);
  });
}

std::vector<HttpTestServer::ReceivedRequest> HttpTestServer::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

int HttpTestServer::requestCount(const std::string& path) const {
  std::lock_guard lock(mutex_);
  int count = 0;
  for (const auto& r : received_) count += r.path == path ? 1 : 0;
  return count;
}

void HttpTestServer::Serve(const httplib::Request& request, httplib::Response& response) {
  std::shared_ptr<Handler> handler;
  {
    std::lock_guard lock(mutex_);
    ReceivedRequest record{request.method, request.path, {}};
    for (const auto& [name, value] : request.headers) record.headers.emplace(name, value);
    received_.push_back(std::move(record));
    auto found = routes_.find(request.path);
    if (found != routes_.end()) handler = found->second;
  }
  if (!handler) {
    response.status = 404;
    response.set_content("no route for " + request.path, "text/plain");
    return;
  }
  (*handler)(request, response);
}

bool HttpTestServer::Sleep(std::chrono::milliseconds delay) {
  std::unique_lock lock(mutex_);
  return !stopping_.wait_for(lock, delay, [this] { return stopped_; });
}

int UnusedLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("UnusedLoopbackPort: socket() failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = 0;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    throw std::runtime_error("UnusedLoopbackPort: cannot bind a port on 127.0.0.1");
  }
  ::close(fd);
  return ntohs(address.sin_port);
}

}  // namespace test_support
