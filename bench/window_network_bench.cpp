// Frame times of the bundled app in a window while its data servers misbehave: a server on
// 127.0.0.1 that accepts every request and never answers, one that trickles every answer at
// 256 KiB/s (a new dataset whose data file is 2 MiB), and one that answers only after 3 s. The
// window (SDL's offscreen video driver, so no display is needed) runs in real time at the app's
// frame rate; every frame's length is taken from the end of one frame to the end of the next.
// A player must never see a frame wait for the network. The figures: the longest time one frame
// spent in the HTTP transport (polling it, or waiting for it), and the longest frame after the
// first (the first uploads the whole scene to the GPU, whatever the network does; a server that
// answers at once is the baseline, and on a busy machine it shows the odd slow frame too).
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/http_curl.h"
#include "engine/platform/http_headless.h"
#include "engine/platform/platform.h"
#include "tools/headless/runner.h"
#include "tools/play_window.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

enum class Misbehaviour { Stalls, Trickles, Slow, None };

const char* Name(Misbehaviour m) {
  switch (m) {
    case Misbehaviour::Stalls: return "stalls";
    case Misbehaviour::Trickles: return "trickles 256 KiB/s";
    case Misbehaviour::Slow: return "answers after 3 s";
    case Misbehaviour::None: return "answers 404 at once";
  }
  return "?";
}

// The data and configuration server, misbehaving on every request until it is stopped.
class BadServer {
 public:
  explicit BadServer(Misbehaviour how) : how_(how) {
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) { Answer(request, response); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~BadServer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int requests() const { return requests_; }

 private:
  // Waits up to `delay`; false once the server stops.
  bool Sleep(std::chrono::microseconds delay) {
    std::unique_lock<std::mutex> lock(mutex_);
    return !wake_.wait_for(lock, delay, [this] { return stopping_; });
  }
  void Answer(const httplib::Request& request, httplib::Response& response) {
    ++requests_;
    switch (how_) {
      case Misbehaviour::Stalls:
        while (Sleep(std::chrono::milliseconds(1000))) {
        }
        response.status = 503;
        return;
      case Misbehaviour::Slow:
        if (Sleep(std::chrono::milliseconds(3000))) response.status = 404;
        else response.status = 503;
        return;
      case Misbehaviour::None:
        response.status = 404;
        return;
      case Misbehaviour::Trickles:
        break;
    }
    // A newer dataset, its data file 2 MiB; everything else a small text. All of it at 256 KiB/s.
    std::string body = "bench-2";
    const std::string target = request.target;
    if (target.find("arg=FlennCube.dat") != std::string::npos) body.assign(2u << 20, '\x5a');
    else if (target.find("arg=FlennCube.xml") != std::string::npos) body = DatasetDescription();
    else if (target.find("/check") != std::string::npos) body = "not a configuration";
    auto shared = std::make_shared<std::string>(std::move(body));
    response.set_content_provider(shared->size(), "application/octet-stream",
                                  [this, shared](size_t offset, size_t, httplib::DataSink& sink) {
                                    constexpr size_t kSlice = 4096;  // 64 slices a second: 256 KiB/s
                                    if (!Sleep(std::chrono::microseconds(15625))) return false;
                                    const size_t n = std::min(kSlice, shared->size() - offset);
                                    return sink.write(shared->data() + offset, n);
                                  });
  }
  static std::string DatasetDescription() {
    std::ifstream in(fs::path(CUBESTORY_SOURCE_DIR) / "content/resources/FlennCube.xml", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  Misbehaviour how_;
  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::atomic<int> requests_{0};
};

// The real transport, timed: how long the current frame has spent in it.
class TimedTransport final : public engine::HttpService {
 public:
  explicit TimedTransport(double* spentMs) : spentMs_(spentMs) {}
  std::shared_ptr<engine::HttpRequest> Get(std::string url, engine::HttpOptions options) override {
    return real_.Get(std::move(url), options);
  }
  void Poll() override {
    const Clock::time_point start = Clock::now();
    real_.Poll();
    *spentMs_ += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  bool WaitForActivity(double maxSeconds) override {
    const Clock::time_point start = Clock::now();
    const bool waited = real_.WaitForActivity(maxSeconds);
    *spentMs_ += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return waited;
  }

 private:
  engine::CurlHttpService real_;
  double* spentMs_;
};

// The window as play opens it, with the platform's HTTP over the timed transport: the service
// keeps the rule and the latency the run chose for the window.
class TimedNetworkDriver final : public tools::FrameDriver {
 public:
  explicit TimedNetworkDriver(std::unique_ptr<tools::FrameDriver> window) : window_(std::move(window)) {}
  bool Start(engine::World& world, engine::Platform& platform, std::string* error) override {
    const engine::HeadlessHttpService* chosen = platform.headlessHttp();
    auto timed = std::make_unique<engine::HeadlessHttpService>(std::make_unique<TimedTransport>(&frameMs_), [&platform] {
      engine::World* w = platform.attachedWorld();
      return w ? w->timeAsDouble() : 0.0;
    });
    timed->SetLatency(chosen->latency());
    timed->SetWaitsForNetwork(chosen->waitsForNetwork());
    platform.SetHttp(std::move(timed));
    return window_->Start(world, platform, error);
  }
  bool BeginFrame(float* deltaTime) override {
    frameMs_ = 0;
    return window_->BeginFrame(deltaTime);
  }
  void EndFrame() override {
    window_->EndFrame();
    maxNetworkMs = std::max(maxNetworkMs, frameMs_);
  }
  bool Finish(std::string* error) override { return window_->Finish(error); }
  bool runsUntilClosed() const override { return window_->runsUntilClosed(); }
  bool framesInRealTime() const override { return window_->framesInRealTime(); }

  double maxNetworkMs = 0;

 private:
  std::unique_ptr<tools::FrameDriver> window_;
  double frameMs_ = 0;
};

// The bundled app with its servers pointed at `server`: its resources as they are (its scenes
// are the shell's), its app.yaml with the two server settings changed.
fs::path ContentFor(const BadServer& server, const fs::path& folder) {
  const fs::path bundled = fs::path(CUBESTORY_SOURCE_DIR) / "content";
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::create_directory_symlink(bundled / "resources", folder / "resources");
  std::ifstream in(bundled / "app.yaml");
  std::ofstream out(folder / "app.yaml");
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("dataServer:") != std::string::npos) line = "  dataServer: \"" + server.url() + "\"";
    if (line.find("configServer:") != std::string::npos) line = "  configServer: \"" + server.url() + "\"";
    out << line << "\n";
  }
  return folder;
}

void BM_WindowFramesWhileTheServer(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const auto how = static_cast<Misbehaviour>(state.range(0));
  const int frames = static_cast<int>(state.range(1));
  for (auto _ : state) {
    BadServer server(how);
    const fs::path work = fs::temp_directory_path() / ("window_network_bench_" + std::to_string(getpid()));
    tools::WindowRequest request;
    request.content = ContentFor(server, work / "content").string();
    std::ostringstream notes, transcript, errors;
    int status = 0;
    std::unique_ptr<tools::FrameDriver> window = tools::MakeWindowDriver(request, notes, &status);
    if (!window) {
      state.SkipWithError(("no window: " + notes.str()).c_str());
      return;
    }
    TimedNetworkDriver driver(std::move(window));
    std::vector<double> lengths;
    Clock::time_point last;
    bool started = false;
    tools::RunOptions options;
    options.content = request.content;
    options.data = (work / "data").string();
    options.frames = frames;
    options.transcript = &transcript;
    options.errors = &errors;
    options.driver = &driver;
    options.observe = [&](engine::World&) {
      const Clock::time_point now = Clock::now();
      if (started) lengths.push_back(std::chrono::duration<double, std::milli>(now - last).count());
      started = true;
      last = now;
    };
    const Clock::time_point begun = Clock::now();
    const int exit = tools::HeadlessRun(options).Run();
    const double seconds = std::chrono::duration<double>(Clock::now() - begun).count();
    fs::remove_all(work);
    if (exit != 0 || lengths.empty()) {
      state.SkipWithError(("the app did not run: " + errors.str()).c_str());
      return;
    }
    // The first frame apart: it uploads the scene, network or not.
    const double first = lengths.front();
    std::vector<double> later(lengths.begin() + 1, lengths.end());
    std::vector<double> sorted = later;
    std::sort(sorted.begin(), sorted.end());
    state.SetIterationTime(seconds);
    state.counters["frames"] = static_cast<double>(lengths.size());
    state.counters["max_network_ms_in_a_frame"] = driver.maxNetworkMs;
    state.counters["first_frame_ms"] = first;
    state.counters["max_later_frame_ms"] = sorted.back();
    state.counters["p99_frame_ms"] = sorted[sorted.size() * 99 / 100];
    state.counters["median_frame_ms"] = sorted[sorted.size() / 2];
    state.counters["later_frames_over_50ms"] =
        static_cast<double>(std::count_if(later.begin(), later.end(), [](double ms) { return ms > 50; }));
    state.counters["requests"] = server.requests();
    state.SetLabel(Name(how));
  }
}
// 600 frames: ten seconds at the app's 60 frames a second, past the trickled 2 MiB (8 s).
BENCHMARK(BM_WindowFramesWhileTheServer)
    ->Args({static_cast<int>(Misbehaviour::Stalls), 600})
    ->Args({static_cast<int>(Misbehaviour::Trickles), 600})
    ->Args({static_cast<int>(Misbehaviour::Slow), 600})
    ->Args({static_cast<int>(Misbehaviour::None), 600})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
