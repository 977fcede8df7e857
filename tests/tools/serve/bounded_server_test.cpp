/*
 * Runs the server on a loopback port and plays both bad and ordinary clients against it, to see
 * that connections which dawdle or fall silent are closed while normal requests still get answers.
 * The fixture listens on its own thread, and a test calls Start before connecting because the port
 * is 0 until then. Misbehaving clients use raw sockets and well-behaved ones the httplib client.
 * TearDown ends the slow clients first and the server after them.
 */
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
