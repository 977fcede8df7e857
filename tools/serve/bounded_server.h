#pragma once
// An HTTP server whose connections cannot hold a worker. The library's own connection loop gives
// each connection a worker for its whole life, so clients that stay connected without asking
// (kept-alive idle ones, or ones that send one header byte a second) starve the pool and a new
// client waits. Here one reception thread watches every connection with epoll until a complete
// request header block has arrived, and only then hands the connection to a worker, which answers
// that request (and any already pipelined behind it) and gives the connection back. Idle and slow
// connections cost a small buffer each, never a worker.
//
// The reception also bounds what a connection may do: the header block must arrive within a
// deadline and may not exceed a size (answered 431), and an idle kept-alive connection is closed
// after a short wait.
#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <memory>

namespace serve {

struct ParkedConnection;

struct ConnectionLimits {
  std::chrono::milliseconds requestRead{5000};     // from the first byte awaited to the last
  std::chrono::milliseconds responseWrite{60000};  // the whole answer, the largest file too
  std::chrono::milliseconds keepAliveIdle{1000};   // between requests on one connection
  std::size_t requestsPerConnection = 100;
  std::size_t workers = 32;              // answering requests; waiting connections need none
  std::size_t maxHeaderBytes = 64 * 1024;  // request line and headers together; more is a 431
};

class BoundedServer : public httplib::Server {
 public:
  explicit BoundedServer(ConnectionLimits limits);
  ~BoundedServer() override;

  // From a handler: the connection closes once this answer is written (an unread request body
  // must never be taken for the next request).
  static void CloseAfterThisRequest();

  // Called (from the reception's thread) for each request refused before it reached a handler:
  // its method and target as sent (either may be empty) and the status answered (431, 400).
  using RefusalLog = std::function<void(const std::string& method, const std::string& target, int status)>;
  void SetRefusalLog(RefusalLog log) { refusalLog_ = std::move(log); }

 private:
  struct Reception;
  // Called by the library's accept loop for each new connection: hands it to the reception.
  bool process_and_close_socket(socket_t sock) override;
  // On a worker: answers the requests whose headers are buffered, then parks or closes.
  friend struct Reception;
  void Answer(ParkedConnection* connection);

  ConnectionLimits limits_;
  RefusalLog refusalLog_;
  std::unique_ptr<Reception> reception_;
};

}  // namespace serve
