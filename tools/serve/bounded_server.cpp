#include "tools/serve/bounded_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace serve {

namespace {

using Clock = std::chrono::steady_clock;

thread_local bool t_closeAfterRequest = false;

void AddressOf(socket_t sock, bool peer, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof(address);
  int got = peer ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length)
                 : ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
  if (got != 0) return;
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof(text));
    port = ntohs(v4->sin_port);
  } else if (address.ss_family == AF_INET6) {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof(text));
    port = ntohs(v6->sin6_port);
  }
  ip = text;
}

// A socket stream whose reads and writes give up at a deadline that covers a whole request or
// a whole answer, not each call.
class DeadlineStream final : public httplib::Stream {
 public:
  explicit DeadlineStream(socket_t sock) : sock_(sock) {}

  void StartReading(Clock::time_point deadline) {
    deadline_ = deadline;
    writing_ = false;
  }
  // Whether a read or write gave up at its deadline: the library may still answer (a 400), but
  // the connection must close, or a slow client would simply start its next "request".
  bool expired() const { return expired_; }
  void SetWriteTime(std::chrono::milliseconds writeTime) { writeTime_ = writeTime; }

  // Whether a byte can be read before `deadline` (buffered ones count).
  bool WaitReadable(Clock::time_point deadline) const {
    return buffered() > 0 || Wait(POLLIN, deadline);
  }

  bool is_readable() const override { return WaitReadable(deadline_); }
  bool is_writable() const override { return Wait(POLLOUT, deadline_); }

  ssize_t read(char* ptr, size_t size) override {
    if (buffered() == 0) {
      if (!Wait(POLLIN, deadline_)) return -1;
      ssize_t n;
      do {
        n = ::recv(sock_, buffer_, sizeof(buffer_), 0);
      } while (n < 0 && errno == EINTR);
      if (n <= 0) return n;
      begin_ = 0;
      end_ = static_cast<size_t>(n);
    }
    size_t n = std::min(size, buffered());
    std::copy(buffer_ + begin_, buffer_ + begin_ + n, ptr);
    begin_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!writing_) {
      // The request is read: the answer gets its own time from here.
      writing_ = true;
      deadline_ = Clock::now() + writeTime_;
    }
    if (!Wait(POLLOUT, deadline_)) return -1;
    ssize_t n;
    do {
      n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { AddressOf(sock_, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { AddressOf(sock_, false, ip, port); }
  socket_t socket() const override { return sock_; }

 private:
  size_t buffered() const { return end_ - begin_; }

  bool Wait(short events, Clock::time_point deadline) const {
    while (true) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        expired_ = true;
        return false;
      }
      pollfd fd{sock_, events, 0};
      int ready = ::poll(&fd, 1, static_cast<int>(std::min<long long>(left, 1000)));
      if (ready < 0 && errno != EINTR) return false;
      if (ready > 0) return (fd.revents & (events | POLLHUP | POLLERR)) != 0;
    }
  }

  socket_t sock_;
  Clock::time_point deadline_{};
  std::chrono::milliseconds writeTime_{0};
  bool writing_ = false;
  mutable bool expired_ = false;
  char buffer_[4096];
  size_t begin_ = 0;
  size_t end_ = 0;
};

}  // namespace

BoundedServer::BoundedServer(ConnectionLimits limits) : limits_(limits) {
  size_t workers = limits_.workers;
  new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
}

void BoundedServer::CloseAfterThisRequest() { t_closeAfterRequest = true; }

bool BoundedServer::process_and_close_socket(socket_t sock) {
  DeadlineStream stream(sock);
  stream.SetWriteTime(limits_.responseWrite);
  bool ok = false;
  for (size_t served = 0; served < limits_.requestsPerConnection && svr_sock_ != INVALID_SOCKET; ++served) {
    // The first request's read time runs from the accept; a later one's from its first byte,
    // which must come within the idle wait.
    Clock::time_point start = Clock::now();
    if (!stream.WaitReadable(start + (served == 0 ? limits_.requestRead : limits_.keepAliveIdle))) break;
    stream.StartReading((served == 0 ? start : Clock::now()) + limits_.requestRead);
    t_closeAfterRequest = false;
    bool last = served + 1 == limits_.requestsPerConnection;
    bool closed = false;
    ok = process_request(stream, last, closed, nullptr);
    if (!ok || closed || t_closeAfterRequest || stream.expired()) break;
  }
  t_closeAfterRequest = false;
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return ok;
}

}  // namespace serve
