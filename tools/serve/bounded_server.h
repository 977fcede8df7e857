#pragma once
// An HTTP server whose connections cannot hold a worker for long. The library's own connection
// loop waits for each read and write separately, so a client that sends one header byte a second
// keeps a worker forever, and a handful of such clients starve the pool. Here every request has
// a deadline for reading all of it (request line, headers, body) and another for writing its
// answer, and an idle connection is closed after a short keep-alive wait.
#include <httplib.h>

#include <chrono>
#include <cstddef>

namespace serve {

struct ConnectionLimits {
  std::chrono::milliseconds requestRead{5000};     // from the first byte awaited to the last
  std::chrono::milliseconds responseWrite{60000};  // the whole answer, the largest file too
  std::chrono::milliseconds keepAliveIdle{1000};   // between requests on one connection
  std::size_t requestsPerConnection = 100;
  std::size_t workers = 32;
};

class BoundedServer : public httplib::Server {
 public:
  explicit BoundedServer(ConnectionLimits limits);

  // From a handler: the connection closes once this answer is written (an unread request body
  // must never be taken for the next request).
  static void CloseAfterThisRequest();

 private:
  bool process_and_close_socket(socket_t sock) override;

  ConnectionLimits limits_;
};

}  // namespace serve
