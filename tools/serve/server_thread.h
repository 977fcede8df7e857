#pragma once
// A BoundedServer listening on a thread of its own, for the servers `cubestory serve` runs: the
// port bound (0 picks a free one), the accept loop started, and at the end stopped and joined.
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "tools/serve/bounded_server.h"

namespace serve {

struct StartResult {
  int port = 0;       // the bound port on success
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

// Answers every method but GET and HEAD with 405 and `message`, before routing: so before the
// library reads a body (a POST without Content-Length would be a 400) or turns a method it has no
// handler kind for (TRACE, CONNECT) into a 400. The body stays unread, so the connection closes
// after the answer.
void AnswerGetAndHeadOnly(BoundedServer& server, std::string message);

class ServerThread {
 public:
  ServerThread() = default;
  ~ServerThread() { Stop(); }
  ServerThread(const ServerThread&) = delete;
  ServerThread& operator=(const ServerThread&) = delete;

  bool running() const { return server_ != nullptr; }
  // Binds host:port and returns once the accept loop runs (a Stop() before that would be lost).
  StartResult Start(std::unique_ptr<BoundedServer> server, const std::string& host, int port);
  void Stop();

 private:
  std::unique_ptr<BoundedServer> server_;
  std::thread listener_;
  std::atomic<bool> listenerDone_{false};
};

}  // namespace serve
