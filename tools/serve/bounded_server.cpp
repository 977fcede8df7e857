#include "tools/serve/bounded_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "tools/serve/byte_ranges.h"

namespace serve {

using Clock = std::chrono::steady_clock;

// A connection between requests: its socket and the bytes read but not yet answered.
struct ParkedConnection {
  enum class Phase {
    kAwaiting,  // no byte of the next request yet (a new connection, or kept alive)
    kReading,   // part of a request header block
    kLingering  // refused: reading and dropping what the client still sends, then closing
  };
  socket_t sock = INVALID_SOCKET;
  Phase phase = Phase::kAwaiting;
  Clock::time_point deadline{};
  std::string buffer;
  std::size_t served = 0;  // requests answered on this connection
};

namespace {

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

void SetNonBlocking(socket_t sock, bool on) {
  int flags = ::fcntl(sock, F_GETFL, 0);
  if (flags >= 0) ::fcntl(sock, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK));
}

// Where the header block in `bytes` ends (just past its empty line), or npos while incomplete.
std::size_t HeaderBlockEnd(const std::string& bytes) {
  std::size_t crlf = bytes.find("\r\n\r\n");
  std::size_t lf = bytes.find("\n\n");
  if (crlf == std::string::npos && lf == std::string::npos) return std::string::npos;
  if (lf == std::string::npos || (crlf != std::string::npos && crlf < lf)) return crlf + 4;
  return lf + 2;
}

// A Range header that is not a well-formed byte-range set is dropped (so the request is answered
// whole, as the production server does), and a well-formed one is written the way the library
// parses it. Only the header block at the start of `bytes` is touched.
void PrepareRangeHeaders(std::string& bytes, std::size_t blockEnd) {
  std::string block = bytes.substr(0, blockEnd);
  std::string rewritten;
  std::size_t at = 0;
  while (at < block.size()) {
    std::size_t end = block.find('\n', at);
    end = end == std::string::npos ? block.size() : end + 1;
    std::string_view line(block.data() + at, end - at);
    at = end;
    std::size_t colon = line.find(':');
    if (colon == 5) {
      std::string name(line.substr(0, 5));
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      if (name == "range") {
        std::string_view value = line.substr(6);
        while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.remove_suffix(1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        if (std::optional<std::string> canonical = CanonicalByteRanges(value))
          rewritten += "Range: " + *canonical + "\r\n";
        continue;
      }
    }
    rewritten += line;
  }
  bytes.replace(0, blockEnd, rewritten);
}

// A socket stream that starts with the bytes the reception read, and whose reads and writes give
// up at a deadline that covers a whole request body or a whole answer, not each call.
class DeadlineStream final : public httplib::Stream {
 public:
  DeadlineStream(socket_t sock, std::string buffered) : sock_(sock), data_(std::move(buffered)) {}

  void StartReading(Clock::time_point deadline) {
    deadline_ = deadline;
    writing_ = false;
  }
  // Whether a read or write gave up at its deadline: the library may still answer (a 400), but
  // the connection must close, or a slow client would simply start its next "request".
  bool expired() const { return expired_; }
  void SetWriteTime(std::chrono::milliseconds writeTime) { writeTime_ = writeTime; }
  // Starts over with `buffered` as the next bytes to read.
  void Refill(std::string buffered) {
    data_ = std::move(buffered);
    pos_ = 0;
    expired_ = false;
  }
  // The bytes read past the requests answered so far (a pipelined request, or part of one).
  std::string TakeLeftover() {
    std::string rest = data_.substr(pos_);
    data_.clear();
    pos_ = 0;
    return rest;
  }

  bool is_readable() const override { return pos_ < data_.size() || Wait(POLLIN, deadline_); }
  bool is_writable() const override { return Wait(POLLOUT, deadline_); }

  ssize_t read(char* ptr, size_t size) override {
    if (pos_ >= data_.size()) {
      if (!Wait(POLLIN, deadline_)) return -1;
      char chunk[4096];
      ssize_t n;
      do {
        n = ::recv(sock_, chunk, sizeof(chunk), 0);
      } while (n < 0 && errno == EINTR);
      if (n <= 0) return n;
      data_.assign(chunk, static_cast<size_t>(n));
      pos_ = 0;
    }
    size_t n = std::min(size, data_.size() - pos_);
    std::copy(data_.data() + pos_, data_.data() + pos_ + n, ptr);
    pos_ += n;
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
  std::string data_;
  size_t pos_ = 0;
  Clock::time_point deadline_{};
  std::chrono::milliseconds writeTime_{0};
  bool writing_ = false;
  mutable bool expired_ = false;
};

// A short answer written by the reception itself, as far as the socket takes it at once.
void SendRefusal(socket_t sock, int status, const char* reason, const std::string& body) {
  std::string reply = "HTTP/1.1 " + std::to_string(status) + " " + reason +
                      "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                      std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  ::send(sock, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace

// Watches every connection that has no complete request, and the workers that answer the ones
// that have. Connections are owned by whichever holds them: the reception's set, the work queue
// or a worker.
struct BoundedServer::Reception {
  BoundedServer& server;
  ConnectionLimits limits;
  int epoll = -1;
  int wake = -1;  // an eventfd: new or returned connections, or the end
  std::atomic<bool> ending{false};
  std::thread watcher;
  std::vector<std::thread> workers;

  std::mutex mutex;
  std::vector<ParkedConnection*> incoming;  // for the watcher
  std::deque<ParkedConnection*> ready;      // for the workers
  std::condition_variable readyChanged;

  std::unordered_set<ParkedConnection*> watched;  // the watcher's own

  Reception(BoundedServer& s, ConnectionLimits l) : server(s), limits(l) {
    epoll = ::epoll_create1(EPOLL_CLOEXEC);
    wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.ptr = nullptr;
    ::epoll_ctl(epoll, EPOLL_CTL_ADD, wake, &event);
    watcher = std::thread([this] { Watch(); });
    for (std::size_t i = 0; i < std::max<std::size_t>(1, limits.workers); ++i)
      workers.emplace_back([this] { Work(); });
  }

  ~Reception() {
    ending = true;
    Wake();
    readyChanged.notify_all();
    watcher.join();
    for (std::thread& worker : workers) worker.join();
    for (ParkedConnection* c : watched) Close(c);
    for (ParkedConnection* c : incoming) Close(c);
    for (ParkedConnection* c : ready) Close(c);
    ::close(epoll);
    ::close(wake);
  }

  static void Close(ParkedConnection* c) {
    ::shutdown(c->sock, SHUT_RDWR);
    ::close(c->sock);
    delete c;
  }

  void Wake() {
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wake, &one, sizeof(one));
  }

  // From the accept loop or a worker: the connection waits here for its next request.
  void Park(ParkedConnection* c) {
    {
      std::lock_guard lock(mutex);
      incoming.push_back(c);
    }
    Wake();
  }

  void Dispatch(ParkedConnection* c) {
    {
      std::lock_guard lock(mutex);
      ready.push_back(c);
    }
    readyChanged.notify_one();
  }

  void Unwatch(ParkedConnection* c) {
    ::epoll_ctl(epoll, EPOLL_CTL_DEL, c->sock, nullptr);
    watched.erase(c);
  }

  void Refuse(ParkedConnection* c, int status, const char* reason, const std::string& body) {
    SendRefusal(c->sock, status, reason, body);
    if (server.refusalLog_) {
      std::string_view line(c->buffer);
      line = line.substr(0, std::min(line.find_first_of("\r\n"), std::size_t{8192}));
      std::size_t space = line.find(' ');
      std::string method(line.substr(0, space));
      std::string target;
      if (space != std::string_view::npos) {
        std::string_view rest = line.substr(space + 1);
        target = std::string(rest.substr(0, rest.find(' ')));
      }
      server.refusalLog_(method, target, status);
    }
    // Lingering: closing with unread bytes would reset the connection and could lose the answer.
    ::shutdown(c->sock, SHUT_WR);
    c->phase = ParkedConnection::Phase::kLingering;
    c->buffer.clear();
    c->deadline = Clock::now() + std::chrono::seconds(1);
  }

  void OnReadable(ParkedConnection* c) {
    char chunk[16384];
    while (true) {
      ssize_t n = ::recv(c->sock, chunk, sizeof(chunk), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (n <= 0) {
        Unwatch(c);
        Close(c);
        return;
      }
      if (c->phase == ParkedConnection::Phase::kLingering) continue;
      if (c->phase == ParkedConnection::Phase::kAwaiting) {
        c->phase = ParkedConnection::Phase::kReading;
        if (c->served > 0) c->deadline = Clock::now() + limits.requestRead;
      }
      c->buffer.append(chunk, static_cast<std::size_t>(n));
      std::size_t end = HeaderBlockEnd(c->buffer);
      if (end != std::string::npos && end <= limits.maxHeaderBytes) {
        Unwatch(c);
        PrepareRangeHeaders(c->buffer, end);
        Dispatch(c);
        return;
      }
      if (c->buffer.size() > limits.maxHeaderBytes) {
        Refuse(c, 431, "Request Header Fields Too Large",
               "request header fields too large: at most " + std::to_string(limits.maxHeaderBytes) +
                   " bytes of request line and headers\n");
        return;
      }
    }
  }

  void Admit(ParkedConnection* c) {
    SetNonBlocking(c->sock, true);
    // Bytes already read may hold a whole request (pipelined behind the last one).
    if (std::size_t end = HeaderBlockEnd(c->buffer); end != std::string::npos && end <= limits.maxHeaderBytes) {
      PrepareRangeHeaders(c->buffer, end);
      Dispatch(c);
      return;
    }
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.ptr = c;
    if (::epoll_ctl(epoll, EPOLL_CTL_ADD, c->sock, &event) != 0) {
      Close(c);
      return;
    }
    watched.insert(c);
  }

  void Expire() {
    const Clock::time_point now = Clock::now();
    std::vector<ParkedConnection*> due;
    for (ParkedConnection* c : watched)
      if (c->deadline <= now) due.push_back(c);
    for (ParkedConnection* c : due) {
      if (c->phase == ParkedConnection::Phase::kReading) {
        // A request that did not arrive in time (one header line a second, say).
        Refuse(c, 400, "Bad Request", "bad request: the request did not arrive in time\n");
        continue;
      }
      Unwatch(c);
      Close(c);
    }
  }

  void Watch() {
    std::vector<epoll_event> events(256);
    while (!ending) {
      int n = ::epoll_wait(epoll, events.data(), static_cast<int>(events.size()), 50);
      for (int i = 0; i < n; ++i) {
        auto* c = static_cast<ParkedConnection*>(events[static_cast<std::size_t>(i)].data.ptr);
        if (!c) {
          std::uint64_t count;
          while (::read(wake, &count, sizeof(count)) > 0) {
          }
          continue;
        }
        if (watched.count(c)) OnReadable(c);
      }
      std::vector<ParkedConnection*> arrived;
      {
        std::lock_guard lock(mutex);
        arrived.swap(incoming);
      }
      for (ParkedConnection* c : arrived) Admit(c);
      Expire();
      // Once the server stops listening, connections waiting for a request are closed.
      if (server.svr_sock_ == INVALID_SOCKET && !watched.empty()) {
        for (ParkedConnection* c : std::vector<ParkedConnection*>(watched.begin(), watched.end())) {
          Unwatch(c);
          Close(c);
        }
      }
    }
  }

  void Work() {
    while (true) {
      ParkedConnection* c = nullptr;
      {
        std::unique_lock lock(mutex);
        readyChanged.wait(lock, [&] { return ending || !ready.empty(); });
        if (ready.empty()) return;
        c = ready.front();
        ready.pop_front();
      }
      server.Answer(c);
    }
  }
};

BoundedServer::BoundedServer(ConnectionLimits limits) : limits_(limits) {
  reception_ = std::make_unique<Reception>(*this, limits_);
}

BoundedServer::~BoundedServer() { reception_.reset(); }

void BoundedServer::CloseAfterThisRequest() { t_closeAfterRequest = true; }

bool BoundedServer::process_and_close_socket(socket_t sock) {
  auto* c = new ParkedConnection;
  c->sock = sock;
  // The first request must arrive within the read time of the accept.
  c->deadline = Clock::now() + limits_.requestRead;
  reception_->Park(c);
  return true;
}

void BoundedServer::Answer(ParkedConnection* c) {
  SetNonBlocking(c->sock, false);
  DeadlineStream stream(c->sock, std::move(c->buffer));
  stream.SetWriteTime(limits_.responseWrite);
  bool keep = true;
  std::string leftover;
  // The requests whose header blocks are buffered: the one that woke the worker, and any that
  // the client pipelined behind it.
  while (true) {
    stream.StartReading(Clock::now() + limits_.requestRead);
    t_closeAfterRequest = false;
    bool last = c->served + 1 >= limits_.requestsPerConnection || svr_sock_ == INVALID_SOCKET;
    bool closed = false;
    bool ok = process_request(stream, last, closed, nullptr);
    ++c->served;
    keep = ok && !closed && !last && !t_closeAfterRequest && !stream.expired();
    t_closeAfterRequest = false;
    if (!keep) break;
    leftover = stream.TakeLeftover();
    std::size_t end = HeaderBlockEnd(leftover);
    if (end == std::string::npos || end > limits_.maxHeaderBytes) break;
    PrepareRangeHeaders(leftover, end);
    stream.Refill(std::move(leftover));
    leftover.clear();
  }
  if (!keep) {
    Reception::Close(c);
    return;
  }
  c->buffer = std::move(leftover);
  c->phase = c->buffer.empty() ? ParkedConnection::Phase::kAwaiting : ParkedConnection::Phase::kReading;
  c->deadline = Clock::now() + (c->buffer.empty() ? limits_.keepAliveIdle : limits_.requestRead);
  reception_->Park(c);
}

}  // namespace serve
