#include "tools/serve/bounded_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace serve {
namespace {

using namespace std::chrono_literals;

// The caller owns the descriptor and must close it. A failed connect is recorded as a test
// failure, but the descriptor is returned all the same.
int Connect(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  return fd;
}

// Whether the server closed the connection within `wait` (a read sees the end or an error).
bool ClosedWithin(int fd, std::chrono::milliseconds wait) {
  auto deadline = std::chrono::steady_clock::now() + wait;
  char buffer[512];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    // Waiting in slices of 50 ms lets the deadline be checked between them. Bytes that arrive are
    // dropped, so a late answer does not count as a close.
    if (::poll(&p, 1, 50) > 0) {
      ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
      if (n <= 0) return true;
    }
  }
  return false;
}

class BoundedServerTest : public ::testing::Test {
 protected:
  void Start(ConnectionLimits limits) {
    server_ = std::make_unique<BoundedServer>(limits);
    server_->Get("/", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("ok", "text/plain");
    });
    // Binding here, before the listener thread starts, gives the test its port number at once, and
    // a port picked by the system cannot clash with another run.
    port_ = server_->bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    listener_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(1ms);
  }
  void TearDown() override {
    // The flag must be set before the joins, or a slow client would go on sending until it is cut
    // off or runs out of turns.
    stopSlowClients_ = true;
    for (std::thread& t : slowClients_) t.join();
    if (server_) server_->stop();
    if (listener_.joinable()) listener_.join();
  }
  std::string Fetch() {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(20);
    httplib::Result result = client.Get("/");
    return result ? result->body : "failed: " + httplib::to_string(result.error());
  }

  std::unique_ptr<BoundedServer> server_;
  int port_ = 0;
  std::thread listener_;
  std::vector<std::thread> slowClients_;
  std::atomic<bool> stopSlowClients_{false};
};

TEST_F(BoundedServerTest, SlowClientsAreCutOffAndCannotStarveTheWorkers) {
  ConnectionLimits limits;
  limits.requestRead = 600ms;
  limits.keepAliveIdle = 200ms;
  limits.workers = 2;
  Start(limits);
  // More slow clients than workers, each sending a header line every 100 ms and never the end.
  std::atomic<int> cutOff{0};
  for (int i = 0; i < 6; ++i) {
    slowClients_.emplace_back([this, &cutOff] {
      int fd = Connect(port_);
      std::string line = "GET / HTTP/1.1\r\n";
      // The 200 turns of about 100 ms bound a client to some 20 s if the server never cuts it off.
      for (int n = 0; !stopSlowClients_ && n < 200; ++n) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the test process. ClosedWithin also sets the pace, as it waits out the
        // 100 ms while the connection stays open.
        if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) < 0 || ClosedWithin(fd, 100ms)) {
          ++cutOff;
          break;
        }
        line = "X-Slow: " + std::to_string(n) + "\r\n";
      }
      ::close(fd);
    });
  }
  EXPECT_EQ(Fetch(), "ok");
  for (int i = 0; i < 200 && cutOff < 6; ++i) std::this_thread::sleep_for(50ms);
  EXPECT_EQ(cutOff, 6);

  // A connection that never sends, and one left idle after an answer, are closed too.
  int silent = Connect(port_);
  EXPECT_TRUE(ClosedWithin(silent, 10s));
  ::close(silent);
  int idle = Connect(port_);
  std::string request = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
  ASSERT_EQ(::send(idle, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
  // The request does not ask for a close, so HTTP/1.1 keeps the connection open after the answer
  // and the server has to end it.
  EXPECT_TRUE(ClosedWithin(idle, 10s));
  ::close(idle);
}

// Everything the server sent on `fd` until it closed the connection (or 20 s passed).
std::string ReadUntilClosed(int fd) {
  std::string all;
  char buffer[4096];
  auto deadline = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
    if (n <= 0) break;
    all.append(buffer, static_cast<size_t>(n));
  }
  return all;
}

// Sends all of `bytes`, as far as the server takes them.
void SendAll(int fd, const std::string& bytes) {
  for (size_t at = 0; at < bytes.size();) {
    ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (n <= 0) return;
    at += static_cast<size_t>(n);
  }
}

TEST_F(BoundedServerTest, TheWholeHeaderBlockIsCappedWith431) {
  Start(ConnectionLimits{});
  struct Case {
    const char* what;
    size_t lines;  // header lines of 31 bytes each
    const char* status;
  };
  const Case cases[] = {
      {"under the cap", 1800, "HTTP/1.1 200"},
      {"over it in small lines", 2200, "HTTP/1.1 431"},
      {"far over it", 200000, "HTTP/1.1 431"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int fd = Connect(port_);
    std::string request = "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n";
    for (size_t i = 0; i < c.lines; ++i) {
      std::string line = "X-Filler-" + std::to_string(100000 + i) + ": 0123456789ab\r\n";
      request += line;
    }
    request += "\r\n";
    std::thread sender([fd, &request] { SendAll(fd, request); });
    std::string reply = ReadUntilClosed(fd);
    ::shutdown(fd, SHUT_RDWR);
    sender.join();
    ::close(fd);
    EXPECT_EQ(reply.substr(0, 12), c.status) << reply.substr(0, 200);
  }
}

// Connections that are idle between requests, or halfway through sending one, wait without a
// worker: with both workers' worth of each and more, a new client is answered at once.
TEST_F(BoundedServerTest, IdleAndSlowConnectionsHoldNoWorker) {
  ConnectionLimits limits;
  limits.workers = 2;
  limits.keepAliveIdle = 60s;  // longer than the client below waits
  limits.requestRead = 60s;
  Start(limits);
  std::vector<int> held;
  for (int i = 0; i < 8; ++i) {
    int idle = Connect(port_);
    SendAll(idle, "GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    char buffer[512];
    pollfd p{idle, POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, 10000), 0);
    ASSERT_GT(::recv(idle, buffer, sizeof(buffer), 0), 0);  // answered, then kept alive
    held.push_back(idle);
    int slow = Connect(port_);
    SendAll(slow, "GET / HTTP/1.1\r\nX-Half: ");
    held.push_back(slow);
  }
  EXPECT_EQ(Fetch(), "ok");  // within the client's 20 s, far less than the 60 s they may wait
  for (int fd : held) ::close(fd);
}

TEST_F(BoundedServerTest, PipelinedRequestsAreAnsweredInOrder) {
  Start(ConnectionLimits{});
  int fd = Connect(port_);
  SendAll(fd, "GET / HTTP/1.1\r\nHost: x\r\n\r\nGET / HTTP/1.1\r\nHost: x\r\n\r\n"
              "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  std::string replies = ReadUntilClosed(fd);
  ::close(fd);
  size_t answers = 0;
  for (size_t at = replies.find("HTTP/1.1 200"); at != std::string::npos; at = replies.find("HTTP/1.1 200", at + 1))
    ++answers;
  EXPECT_EQ(answers, 3u) << replies;
}

TEST_F(BoundedServerTest, KeepAliveServesSeveralRequestsOnOneConnection) {
  Start(ConnectionLimits{});
  httplib::Client client("127.0.0.1", port_);
  client.set_keep_alive(true);
  for (int i = 0; i < 3; ++i) {
    httplib::Result result = client.Get("/");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, "ok");
  }
}

}  // namespace
}  // namespace serve
