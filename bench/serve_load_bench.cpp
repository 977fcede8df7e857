// `cubestory serve` under load on loopback, with bounded load: what a normal client waits while
// many other clients hold connections, and what a flood of huge header blocks costs in memory.
// Each benchmark runs once; the figures are its counters:
//   worst_ms, median_ms  a normal client's slowest and median request (a new connection each)
//                        while 500 kept-alive clients keep asking, or 300 slowloris connections
//                        send one header line a second and never finish
//   rss_peak_MB          the process's resident memory at the worst moment of 16 clients each
//                        sending 24 MB of small header lines; refused_431 how many were refused
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/serve/data_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kRequest = "GET /PBSDK/MULTICUBE/?action=version HTTP/1.1\r\nHost: bench\r\n\r\n";

struct Served {
  std::filesystem::path root;
  serve::DataServer server;
  int port = 0;
  explicit Served(std::filesystem::path r) : root(r), server(r) {
    std::filesystem::create_directories(root / "multicube");
    std::ofstream(root / "multicube/version.txt") << "7\n";
    std::ofstream(root / "multicube/FlennCube.dat", std::ios::binary) << std::string(64 * 1024, 'd');
    port = server.Start("127.0.0.1", 0).port;
  }
};

std::filesystem::path TempRoot() {
  std::string pattern = (std::filesystem::temp_directory_path() / "serve_load_XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

int Connect(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  return fd;
}

void RaiseFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// A normal client: `count` requests, each on a new connection, timed; worst and median in ms.
std::pair<double, double> NormalClient(int port, int count) {
  std::vector<double> times;
  for (int i = 0; i < count; ++i) {
    auto start = Clock::now();
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30);
    httplib::Result result = client.Get("/PBSDK/MULTICUBE/?action=file&arg=FlennCube.dat");
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    times.push_back(result && result->status == 200 ? ms : 30000.0);
    std::this_thread::sleep_for(20ms);
  }
  std::sort(times.begin(), times.end());
  return {times.back(), times[times.size() / 2]};
}

// Clients on kept-alive connections, each asking again 300 ms after its last answer (within the
// server's idle wait), reconnecting when the server closes a connection.
void KeepAliveClients(int port, int clients, const std::atomic<bool>& stop) {
  struct Client {
    int fd = -1;
    Clock::time_point next{};
    bool waiting = false;
  };
  std::vector<Client> all(static_cast<std::size_t>(clients));
  char buffer[4096];
  while (!stop) {
    auto now = Clock::now();
    std::vector<pollfd> polls;
    for (Client& c : all) {
      if (c.fd < 0) {
        c.fd = Connect(port);
        c.waiting = false;
        c.next = now;
      }
      if (!c.waiting && now >= c.next &&
          ::send(c.fd, kRequest, std::char_traits<char>::length(kRequest), MSG_NOSIGNAL) > 0)
        c.waiting = true;
      polls.push_back({c.fd, POLLIN, 0});
    }
    ::poll(polls.data(), polls.size(), 20);
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = ::recv(all[i].fd, buffer, sizeof(buffer), 0);
      if (n == 0 || (n < 0 && errno != EAGAIN)) {
        ::close(all[i].fd);
        all[i].fd = -1;
      } else if (n > 0) {
        all[i].waiting = false;
        all[i].next = Clock::now() + 300ms;
      }
    }
  }
  for (Client& c : all)
    if (c.fd >= 0) ::close(c.fd);
}

// Connections that send a header line a second and never end their request, reconnecting when
// cut off.
void SlowlorisClients(int port, int clients, const std::atomic<bool>& stop) {
  std::vector<int> fds(static_cast<std::size_t>(clients), -1);
  int line = 0;
  char buffer[4096];
  while (!stop) {
    for (int& fd : fds) {
      if (fd < 0) {
        fd = Connect(port);
        ::send(fd, "GET / HTTP/1.1\r\n", 16, MSG_NOSIGNAL);
        continue;
      }
      std::string header = "X-Slow-" + std::to_string(line) + ": 1\r\n";
      if (::send(fd, header.data(), header.size(), MSG_NOSIGNAL) < 0 && errno != EAGAIN) {
        ::close(fd);
        fd = -1;
        continue;
      }
      ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
      if (n == 0 || (n < 0 && errno != EAGAIN)) {
        ::close(fd);
        fd = -1;
      }
    }
    ++line;
    for (int i = 0; i < 20 && !stop; ++i) std::this_thread::sleep_for(50ms);
  }
  for (int fd : fds)
    if (fd >= 0) ::close(fd);
}

void BM_NormalClientUnder500KeepAliveClients(benchmark::State& state) {
  RaiseFileLimit();
  Served served(TempRoot());
  for (auto _ : state) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> load;
    for (int i = 0; i < 5; ++i) load.emplace_back([&] { KeepAliveClients(served.port, 100, stop); });
    std::this_thread::sleep_for(2s);  // all connected and asking
    auto [worst, median] = NormalClient(served.port, 100);
    stop = true;
    for (std::thread& t : load) t.join();
    state.counters["worst_ms"] = worst;
    state.counters["median_ms"] = median;
  }
  served.server.Stop();
  std::filesystem::remove_all(served.root);
}
BENCHMARK(BM_NormalClientUnder500KeepAliveClients)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NormalClientUnder300SlowlorisConnections(benchmark::State& state) {
  RaiseFileLimit();
  Served served(TempRoot());
  for (auto _ : state) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> load;
    for (int i = 0; i < 3; ++i) load.emplace_back([&] { SlowlorisClients(served.port, 100, stop); });
    std::this_thread::sleep_for(2s);
    auto [worst, median] = NormalClient(served.port, 250);  // past the 5 s deadlines: cut, reconnected
    stop = true;
    for (std::thread& t : load) t.join();
    state.counters["worst_ms"] = worst;
    state.counters["median_ms"] = median;
  }
  served.server.Stop();
  std::filesystem::remove_all(served.root);
}
BENCHMARK(BM_NormalClientUnder300SlowlorisConnections)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

long ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

void BM_HeaderFloodOf16Times24MB(benchmark::State& state) {
  RaiseFileLimit();
  Served served(TempRoot());
  for (auto _ : state) {
    std::atomic<bool> done{false};
    std::atomic<long> peak{ResidentMegabytes()};
    std::thread sampler([&] {
      while (!done) {
        peak = std::max(peak.load(), ResidentMegabytes());
        std::this_thread::sleep_for(5ms);
      }
    });
    std::atomic<int> refused{0};
    std::vector<std::thread> floods;
    for (int i = 0; i < 16; ++i) {
      floods.emplace_back([&] {
        int fd = Connect(served.port);
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 5000);
        std::string chunk = "GET / HTTP/1.1\r\n";
        while (chunk.size() < 64 * 1024) chunk += "X-Flood: 0123\r\n";  // 2 million such lines in all
        std::string reply;
        char buffer[4096];
        for (std::size_t sent = 0; sent < 24u * 1024 * 1024;) {
          pollfd both{fd, POLLOUT | POLLIN, 0};
          if (::poll(&both, 1, 5000) <= 0) break;
          if (both.revents & POLLIN) {
            ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0) break;
            reply.append(buffer, static_cast<std::size_t>(n));
          }
          if (both.revents & POLLOUT) {
            ssize_t n = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
          }
        }
        for (int i = 0; i < 100 && reply.size() < 12; ++i) {
          pollfd in{fd, POLLIN, 0};
          if (::poll(&in, 1, 20) > 0) {
            ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0) break;
            reply.append(buffer, static_cast<std::size_t>(n));
          }
        }
        if (reply.rfind("HTTP/1.1 431", 0) == 0) ++refused;
        ::close(fd);
      });
    }
    for (std::thread& t : floods) t.join();
    done = true;
    sampler.join();
    state.counters["rss_peak_MB"] = static_cast<double>(peak.load());
    state.counters["refused_431"] = refused.load();
  }
  served.server.Stop();
  std::filesystem::remove_all(served.root);
}
BENCHMARK(BM_HeaderFloodOf16Times24MB)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
