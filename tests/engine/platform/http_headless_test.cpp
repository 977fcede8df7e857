#include "engine/platform/http_headless.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/world.h"
#include "engine/platform/http_curl.h"
#include "engine/platform/platform.h"
#include "tests/support/http_test_server.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using test_support::HttpTestServer;

// The headless platform's HTTP over a real server on 127.0.0.1, ticked by a world's frames.
class HeadlessHttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Connects the platform to the world, so that stepping the world also ticks the HTTP service.
    platform->Attach(world);
    server.AddText("/fast", "quick");
    server.AddDelayed("/slow", 200ms, "worth the wait");
    server.AddStatus("/missing", 404);
  }
  HeadlessHttpService& http() { return *platform->headlessHttp(); }
  // The frame in which the request became done, or -1 within `frames` frames.
  int LandingFrame(const HttpRequest& request, int frames) {
    for (int i = 0; i < frames && !request.isDone(); ++i) world.Step();
    return request.isDone() ? world.frameCount() : -1;
  }

  HttpTestServer server;
  World world;
  // Declared last, so it is destroyed before the world it is attached to and the server it talks
  // to.
  std::unique_ptr<Platform> platform = Platform::Headless();
};

TEST_F(HeadlessHttpTest, EveryReplyLandsInTheFirstFrameAfterItsRequest) {
  ASSERT_NE(platform->headlessHttp(), nullptr);
  struct Case {
    std::string url;
    std::string error;
    std::string body;
  };
  const Case cases[] = {
      {server.url("/fast"), "", "quick"},
      {server.url("/slow"), "", "worth the wait"},
      {server.url("/missing"), "HTTP 404 Not Found", ""},
      {"http://127.0.0.1:" + std::to_string(test_support::UnusedLoopbackPort()) + "/",
       "Failed to connect to 127.0.0.1 port " , ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Idle frames separate the rows: the first is asked at frame 3 and lands in 4, the second is
    // asked at 7 and lands in 8.
    world.RunFrames(3);
    int asked = world.frameCount();
    auto request = http().Get(c.url);
    EXPECT_FALSE(request->isDone()) << "never done before a frame";
    EXPECT_EQ(LandingFrame(*request, 5), asked + 1);
    EXPECT_EQ(request->error().substr(0, c.error.size()), c.error);
    EXPECT_EQ(request->text(), c.body);
  }
  // Several at once, made in different frames: each lands in the frame after its own.
  auto first = http().Get(server.url("/slow"));
  world.Step();
  auto second = http().Get(server.url("/slow"));
  EXPECT_TRUE(first->isDone());
  EXPECT_FALSE(second->isDone());
  world.Step();
  EXPECT_TRUE(second->isDone());
}

TEST_F(HeadlessHttpTest, LatencyIsSimulatedSecondsWhateverTheRealDelay) {
  // Table: latency, path -> frames at 1/60 s until the reply lands (requested before frame 1).
  const std::tuple<double, const char*, int> cases[] = {
      {0.5, "/fast", 30}, {0.5, "/slow", 30}, {0.05, "/slow", 3}, {1.0 / 60.0, "/slow", 1}, {-1, "/slow", 1}};
  for (auto [latency, path, frames] : cases) {
    SCOPED_TRACE(std::string(path) + " after " + std::to_string(latency));
    // A fresh world and platform for each row, so no latency or elapsed time carries over.
    World w;
    std::unique_ptr<Platform> p = Platform::Headless();
    p->Attach(w);
    p->headlessHttp()->SetLatency(latency);
    auto request = p->http().Get(server.url(path));
    // Stops one frame short. For 0.5 s that is 29 steps without a reply, and the 30th brings it;
    // for 0.05 s the reply comes at step 3 although the server holds it for 200 ms. A negative
    // latency still takes one frame.
    w.RunFrames(frames - 1);
    EXPECT_FALSE(request->isDone());
    w.Step();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "");
  }
}

TEST_F(HeadlessHttpTest, AbortedDroppedAndShutDownRequestsHoldNoFrame) {
  auto aborted = http().Get(server.url("/slow"));
  aborted->Abort();
  EXPECT_TRUE(aborted->isDone());
  EXPECT_EQ(aborted->error(), "Request aborted");
  http().Get(server.url("/slow"));  // nobody keeps it
  // The aborted request left the count at once; the dropped one stays until the next tick.
  EXPECT_EQ(http().pendingCount(), 1u);
  world.Step();
  EXPECT_EQ(http().pendingCount(), 0u);

  auto pending = http().Get(server.url("/fast"));
  // Ends the service with the request still open. http() must not be called after this, as it
  // dereferences the platform.
  platform.reset();
  EXPECT_TRUE(pending->isDone());
  EXPECT_EQ(pending->error(), "HTTP client shut down before the request completed");
}

// A server's hold on its answers, opened by the test: handlers wait at it (at most 20 s, so a
// stuck run still ends).
struct Gate {
  void Open() {
    {
      std::lock_guard lock(mutex);
      open = true;
    }
    opened.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex);
    opened.wait_for(lock, 20s, [this] { return open; });
  }
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
};

// Frames a player watches: the service never waits for the network. A server that accepts and
// holds its answer, and one that sends half a body and then holds the rest, stop no frame; each
// reply lands, whole, in a frame after it has arrived.
TEST_F(HeadlessHttpTest, WithoutWaitingAStalledOrTricklingServerHoldsNoFrame) {
  auto gate = std::make_shared<Gate>();
  struct OpenAtEnd {
    std::shared_ptr<Gate> gate;
    ~OpenAtEnd() { gate->Open(); }
  } openAtEnd{gate};
  server.AddHandler("/stalled", [gate](const httplib::Request&, httplib::Response& response) {
    gate->Wait();
    response.set_content("at last", "text/plain");
  });
  const std::string body(64 * 1024, 'x');
  server.AddHandler("/trickled", [gate, body](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(body.size(), "application/octet-stream",
                                  [gate, body](size_t offset, size_t, httplib::DataSink& sink) {
                                    if (offset >= body.size() / 2) gate->Wait();  // the second half waits
                                    return sink.write(body.data() + offset, 4096);
                                  });
  });
  http().SetWaitsForNetwork(false);
  // Bounded: a service that did wait would give up here (and fail below) instead of hanging.
  HttpOptions options;
  options.totalTimeoutSeconds = 15;
  auto stalled = http().Get(server.url("/stalled"), options);
  auto trickled = http().Get(server.url("/trickled"), options);
  auto fast = http().Get(server.url("/fast"), options);
  // Frames go on while half the trickled body is in: it shows as progress, not as done.
  for (int i = 0; i < 5000 && !(trickled->progress() > 0 && fast->isDone()); ++i) {
    world.Step();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(fast->isDone()) << "a quick reply is not held behind slow ones";
  EXPECT_EQ(fast->text(), "quick");
  EXPECT_GT(trickled->progress(), 0.0f);
  EXPECT_LT(trickled->progress(), 1.0f);
  world.RunFrames(30);
  EXPECT_FALSE(stalled->isDone()) << stalled->error();
  EXPECT_FALSE(trickled->isDone()) << trickled->error();
  const int released = world.frameCount();
  gate->Open();
  for (int i = 0; i < 5000 && !(stalled->isDone() && trickled->isDone()); ++i) {
    world.Step();
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(stalled->isDone() && trickled->isDone());
  EXPECT_EQ(stalled->error(), "");
  EXPECT_EQ(stalled->text(), "at last");
  EXPECT_EQ(trickled->error(), "");
  EXPECT_EQ(trickled->text(), body);
  EXPECT_GT(world.frameCount(), released);

  // The latency still holds: a quick reply lands no sooner than 0.5 simulated seconds after it was
  // asked for (30 frames at 1/60 s).
  http().SetLatency(0.5);
  auto late = http().Get(server.url("/fast"));
  const int asked = world.frameCount();
  world.RunFrames(29);
  EXPECT_FALSE(late->isDone());
  for (int i = 0; i < 5000 && !late->isDone(); ++i) {
    world.Step();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(late->text(), "quick");
  EXPECT_GE(world.frameCount(), asked + 30);
}

// A transport of its own: records the options each request asked for; `blocking` says whether it
// can wait for its transfers (the real one can).
class RecordingTransport final : public HttpService {
 public:
  std::shared_ptr<HttpRequest> Get(std::string url, HttpOptions options) override {
    // Recorded before the branch, so both kinds of transport leave an entry.
    options_.push_back(options);
    if (!blocking_) return std::make_shared<HttpRequest>(std::move(url));  // never answers
    return real_.Get(std::move(url), options);
  }
  void Poll() override { real_.Poll(); }
  // When not blocking, returns false without touching the real transport, which tells the caller
  // that waiting is pointless.
  bool WaitForActivity(double maxSeconds) override { return blocking_ && real_.WaitForActivity(maxSeconds); }

  explicit RecordingTransport(bool blocking, std::vector<HttpOptions>& options)
      : blocking_(blocking), options_(options) {}

 private:
  bool blocking_;
  // Refers to the test's own list, which must outlive the transport; the service takes ownership
  // of the transport, so the test reads the options through this list.
  std::vector<HttpOptions>& options_;
  CurlHttpService real_;
};

TEST_F(HeadlessHttpTest, ARequestWithoutATimeoutGetsOneAndATransportThatCannotWaitHoldsNoFrame) {
  std::vector<HttpOptions> asked;
  double now = 0;
  // The clock stays at 0 throughout, and the reply still lands at the first Poll.
  HeadlessHttpService bounded(std::make_unique<RecordingTransport>(true, asked), [&now] { return now; });
  HttpOptions unlimited;
  unlimited.totalTimeoutSeconds = 0;
  auto request = bounded.Get(server.url("/fast"), unlimited);
  bounded.Poll();
  EXPECT_TRUE(request->isDone());
  ASSERT_EQ(asked.size(), 1u);
  // A timeout of 0 asks for no limit. The service replaces it with its own maximum, so that a
  // frame waiting for the transfer cannot wait forever.
  EXPECT_EQ(asked[0].totalTimeoutSeconds, HeadlessHttpService::kMaxTransferSeconds);

  HeadlessHttpService silent(std::make_unique<RecordingTransport>(false, asked), [&now] { return now; });
  auto unanswered = silent.Get(server.url("/fast"));
  silent.Poll();
  EXPECT_FALSE(unanswered->isDone()) << "Poll returned without the transport";
}

}  // namespace
}  // namespace engine
