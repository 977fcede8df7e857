/*
 * Runs the headless runner on small content folders in a temporary directory and checks its exit
 * status, its log text and the frame numbers of logged lines. Probe components in the scene log
 * what they see of input, permissions and HTTP replies, and the tests read that log as evidence. A
 * probe has to be in the global registry before a run loads a scene that names it. RunnerTest
 * shares a fixture with content and a script; RunnerNetworkTest uses a local HTTP server to show
 * in which frame a reply lands.
 */
#include "tools/headless/runner.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/platform/ar/ar_trackable.h"
#include "engine/platform/http.h"
#include "engine/platform/platform.h"
#include "engine/platform/screen.h"
#include "tests/support/http_test_server.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace engine;

// Logs what a player's input and the platform did in each frame, so two runs can be compared.
struct ScriptProbe : Behaviour {
  ENGINE_COMPONENT(ScriptProbe, Behaviour)
 public:
  void Update() override {
    for (const char* key : {"left", "right"})
      if (Input::GetKeyDown(key)) Log::Info(std::string("key down ") + key);
    for (int i = 0; i < Input::touchCount(); ++i) {
      Touch t = Input::GetTouch(i);
      // Other phases are left out, so a long drag does not fill the log. The phase is logged as
      // its enum number and only x is given: the tap at [100, 200] reads "touch 0 at 100".
      if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Ended)
        Log::Info("touch " + std::to_string(static_cast<int>(t.phase)) + " at " + ToText(t.position.x));
    }
    Vector3 p = transform()->position();
    if (p != last_) Log::Info("moved to " + ToText(p.x) + "," + ToText(p.y));
    last_ = p;
    if (Screen::orientation() != orientation_) {
      orientation_ = Screen::orientation();
      Log::Info(std::string("orientation ") + ToText(orientation_));
    }
  }
  void OnApplicationPause(bool paused) override { Log::Info("pause " + ToText(paused)); }
  void OnAnswer(const std::string& text) { Log::Info("answer '" + text + "'"); }

 private:
  Vector3 last_;
  ScreenOrientation orientation_ = ScreenOrientation::Unknown;
};

// Asks for the camera at its first frame, as the bridge would, and logs the answer.
struct PermissionProbe : Behaviour {
  ENGINE_COMPONENT(PermissionProbe, Behaviour)
 public:
  void Start() override {
    // The object's name goes along as the address for the answer, which comes back as a message to
    // OnPermit.
    Platform::Current()->devicePlugin().CallStatic("Permissions", "requestPermission",
                                                   {std::string("android.permission.CAMERA"), gameObject()->name()});
  }
  void OnApplicationPause(bool paused) override { Log::Info("pause " + ToText(paused)); }
  // Asks the plugin again instead of reading the message, so the line shows that the new
  // permission state is already in force when the answer arrives.
  void OnPermit(const std::string&) { Log::Info("permitted, camera granted: " + ToText(Granted())); }
  void Elsewhere(const std::string& text) { Log::Info("elsewhere '" + text + "'"); }
  static bool Granted() {
    return Platform::Current()->devicePlugin().CallStaticBool("Permissions", "hasPermission",
                                                              {std::string("android.permission.CAMERA")});
  }
};

// Creates the parent folders first, since ofstream does not. An existing file is replaced, which
// lets a test write over the scene or script from SetUp. The temporary stream closes at the end of
// its statement, so the text is complete before a run reads it.
void Write(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Registry::Global().Add<ScriptProbe>().Method("OnAnswer", &ScriptProbe::OnAnswer);
    Write(dir.path() / "content/app.yaml", "scenes: [scenes/main.yaml]\n");
    Write(dir.path() / "content/scenes/main.yaml",
          "objects:\n  - {name: Probe, components: [{type: ScriptProbe}]}\n");
    // Events lie about 0.1 s apart, six frames at 1/60 s, and end well before the stop at 3 s. The
    // click names a button the scene does not have, so the run must report it and carry on to the
    // set event at 1.6.
    Write(dir.path() / "script.yaml", R"(device: {width: 1280, height: 720}
clock: "2026-12-23T10:00:00"
stop: {seconds: 3}
prefs: {currentPlayer: "Ana"}
files: {"/pbsdkdata/playerprefs/cubeScaleFactor": "0.072"}
permissions: {CAMERA: granted}
events:
  - {at: 0.5, key: left, for: 0.2}
  - {at: 0.6, tap: [100, 200]}
  - {at: 0.7, drag: {from: [10, 10], to: [40, 10], for: 0.1}}
  - {at: 0.8, gyro: [0, 0.2, 0]}
  - {at: 0.9, track: {target: FlennCube, status: tracked}}
  - {at: 0.9, pose: {target: FlennCube, position: [0, 0, 0.4], rotation: [0, 30, 0]}}
  - {at: 1.0, plugin: {message: OnAnswer, text: "yes"}}
  - {at: 1.1, permission: {CAMERA: denied}}
  - {at: 1.2, pause: true}
  - {at: 1.3, pause: false}
  - {at: 1.4, orientation: landscapeRight}
  - {at: 1.5, click: {object: "Nowhere/Button"}}
  - {at: 1.6, set: {object: Probe, position: [1, 2, 0], jitter: 0.5}}
)");
  }
  std::pair<int, std::string> RunOnce(const std::string& data, const std::string& log) {
    std::ostringstream transcript, errors;
    tools::RunOptions o;
    o.content = (dir.path() / "content").string();
    o.data = data;
    o.script = (dir.path() / "script.yaml").string();
    o.log = log;
    o.transcript = &transcript;
    o.errors = &errors;
    tools::HeadlessRun run(o);
    int status = run.Run();
    // The run object still exists while the file is read, so the lines must have been written out
    // by Run and not by its destructor.
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return {status, text.str() + errors.str()};
  }
  test_support::TempFolder dir;
};

TEST_F(RunnerTest, EveryEventKindTwiceGivesTheSameLogToTheLine) {
  // Separate data folders keep what the first run stores from changing the second. The paths
  // differ too, so a path printed in the log would break the comparison.
  auto first = RunOnce((dir.path() / "data1").string(), (dir.path() / "run1.log").string());
  auto second = RunOnce((dir.path() / "data2").string(), (dir.path() / "run2.log").string());
  ASSERT_EQ(first.first, 0) << first.second;
  EXPECT_EQ(first.second, second.second);
  const std::string& log = first.second;
  EXPECT_NE(log.find("\tinfo\tkey down left\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\tinfo\ttouch 0 at 100\n"), std::string::npos);
  EXPECT_NE(log.find("\tinfo\tpause True\n"), std::string::npos);
  EXPECT_NE(log.find("\tinfo\torientation landscapeRight\n"), std::string::npos);
  // x is 1 from the set position plus the jitter of 0.5, and y stays 2.
  EXPECT_NE(log.find("\tinfo\tmoved to 1.5,2\n"), std::string::npos) << "set, then jitter";
  EXPECT_NE(log.find("no active button 'Nowhere/Button' to click"), std::string::npos);
  // Frame numbers are the first column: the key event at 0.5 s lands at frame 30 (or 31).
  EXPECT_TRUE(log.find("31\tinfo\tkey down left") != std::string::npos ||
              log.find("30\tinfo\tkey down left") != std::string::npos);
  // The script gives an absolute path, yet the file lands below the run's own data folder.
  std::ifstream scale(dir.path() / "data1/pbsdkdata/playerprefs/cubeScaleFactor");
  std::string value;
  scale >> value;
  EXPECT_EQ(value, "0.072");
}

// A run may be killed at any frame: what it has logged must already be in the file by then.
TEST_F(RunnerTest, TheLogFileHoldsEachLineByTheEndOfItsFrame) {
  const std::string log = (dir.path() / "live.log").string();
  std::string seenDuringTheRun;
  std::ostringstream transcript, errors;
  tools::RunOptions o;
  o.content = (dir.path() / "content").string();
  o.data = (dir.path() / "data").string();
  o.script = (dir.path() / "script.yaml").string();
  o.log = log;
  o.transcript = &transcript;
  o.errors = &errors;
  // The key press falls near frame 30 and the stop at 3 s near frame 180, so at frame 40 the line
  // is due and the run is still going.
  o.observe = [&](World& world) {
    if (world.frameCount() != 40) return;  // after the key press at 0.5 s, long before the end
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    seenDuringTheRun = text.str();
  };
  tools::HeadlessRun run(o);
  ASSERT_EQ(run.Run(), 0) << errors.str();
  ASSERT_FALSE(seenDuringTheRun.empty());
  EXPECT_NE(seenDuringTheRun.find("\tinfo\tkey down left\n"), std::string::npos) << seenDuringTheRun;
  EXPECT_EQ(seenDuringTheRun.back(), '\n');
}

TEST_F(RunnerTest, TheSimulatedUserAnswersThePluginsDialogWhileTheAppIsPaused) {
  Registry::Global()
      .Add<PermissionProbe>()
      .Method("OnPermit", &PermissionProbe::OnPermit)
      .Method("Elsewhere", &PermissionProbe::Elsewhere);
  Write(dir.path() / "content/scenes/main.yaml",
        "objects:\n  - {name: Asker, components: [{type: PermissionProbe}]}\n"
        "  - {name: Other, components: [{type: PermissionProbe}]}\n");
  Write(dir.path() / "script.yaml", R"(stop: {frames: 40}
plugin: {requestPermission: {CAMERA: granted}, screenSeconds: 0.25}
events:
  - {at: 0.5, plugin: {message: Elsewhere, text: "hi", object: Other}}
)");
  auto r = RunOnce((dir.path() / "data").string(), (dir.path() / "run.log").string());
  ASSERT_EQ(r.first, 0) << r.second;
  // Both probes ask in frame 1; the app pauses in frame 2 and the user answers after 0.25 s.
  EXPECT_NE(r.second.find("2\tinfo\tpause True\n"), std::string::npos) << r.second;
  // 0.25 s is 15 frames of 1/60 s, so requests made in frame 1 are answered in frame 16. The order
  // within that frame matters too: both answers are delivered before the app resumes.
  EXPECT_NE(r.second.find("16\tinfo\tpermitted, camera granted: True\n16\tinfo\tpermitted, camera granted: True\n"
                          "16\tinfo\tpause False\n"),
            std::string::npos)
      << r.second;
  EXPECT_NE(r.second.find("\tinfo\telsewhere 'hi'\n"), std::string::npos) << "sent to the object the event names";
}

TEST_F(RunnerTest, BadScriptsAndContentExitTwoWithTheReason) {
  Write(dir.path() / "script.yaml", "events:\n  - {at: 1, tapp: [1, 2]}\n");
  auto r = RunOnce((dir.path() / "data").string(), (dir.path() / "bad.log").string());
  EXPECT_EQ(r.first, 2);
  // Column 13 is the first letter of tapp, counted from 1.
  EXPECT_NE(r.second.find("script.yaml:2:13: event: unknown key 'tapp' (did you mean 'tap'?)"), std::string::npos)
      << r.second;
  Write(dir.path() / "script.yaml", "stop: {frames: 3}\n");
  Write(dir.path() / "content/scenes/main.yaml", "objects:\n  - {name: P, components: [{type: Nope}]}\n");
  r = RunOnce((dir.path() / "data").string(), (dir.path() / "bad.log").string());
  EXPECT_EQ(r.first, 2);
  EXPECT_NE(r.second.find("scenes/main.yaml:2:35: P: unknown component type 'Nope'"), std::string::npos) << r.second;
}

// Asks the data server for "/slow" in frames 1 and 10 and logs each reply in the frame it lands.
struct NetworkProbe : Behaviour {
  ENGINE_COMPONENT(NetworkProbe, Behaviour)
 public:
  void Update() override {
    Platform& platform = *Platform::Current();
    if (Time::frameCount() == 1 || Time::frameCount() == 10) {
      requests_.push_back(platform.http().Get(platform.settings().dataServer + "/slow"));
      Log::Info("asked");
    }
    // Logging inside the predicate means a finished request is logged once and dropped in the same
    // pass. Any error text follows the closing quote and would spoil the expected line.
    std::erase_if(requests_, [](const std::shared_ptr<HttpRequest>& r) {
      if (r->isDone()) Log::Info("reply '" + r->text() + "'" + r->error());
      return r->isDone();
    });
  }

 private:
  std::vector<std::shared_ptr<HttpRequest>> requests_;
};

TEST(RunnerNetworkTest, ASlowServerGivesTheSameLogEveryRunWithRepliesAfterTheirLatency) {
  Registry::Global().Add<NetworkProbe>();
  test_support::HttpTestServer server;
  // 200 ms is about 12 frames of 1/60 s, yet the expected log has the reply one frame after the
  // request: the server's real delay must not show in the frame numbers.
  server.AddDelayed("/slow", std::chrono::milliseconds(200), "late but sure");
  test_support::TempFolder dir;
  Write(dir.path() / "content/app.yaml",
        "scenes: [scenes/main.yaml]\nsettings: {dataServer: \"" + server.baseUrl() + "\"}\n");
  Write(dir.path() / "content/scenes/main.yaml", "objects:\n  - {name: Probe, components: [{type: NetworkProbe}]}\n");
  // Each name has its own script, data folder and log. Running "first" again below reuses its data
  // folder and must still give the same text.
  auto run = [&](const std::string& network, const std::string& name) {
    Write(dir.path() / (name + ".yaml"), "stop: {frames: 45}\nnetwork: " + network + "\n");
    tools::RunOptions o;
    o.content = (dir.path() / "content").string();
    o.data = (dir.path() / ("data-" + name)).string();
    o.script = (dir.path() / (name + ".yaml")).string();
    o.log = (dir.path() / (name + ".log")).string();
    std::ostringstream errors;
    o.errors = &errors;
    EXPECT_EQ(tools::HeadlessRun(o).Run(), 0) << errors.str();
    std::ifstream in(o.log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const std::string reply = "info\treply 'late but sure'\n";
  EXPECT_EQ(run("{}", "first"), "1\tinfo\tasked\n2\t" + reply + "10\tinfo\tasked\n11\t" + reply);
  EXPECT_EQ(run("{}", "second"), run("{}", "first")) << "the same script, the same log, to the line";
  // 0.5 s is 30 frames of 1/60 s: the requests of frames 1 and 10 land in frames 31 and 40, inside
  // the script's 45 frames.
  EXPECT_EQ(run("{latency: 0.5}", "latency"), "1\tinfo\tasked\n10\tinfo\tasked\n31\t" + reply + "40\t" + reply);
}

// Asks the data server for "/held" in its first frame and logs the reply in the frame it lands.
struct HeldReplyProbe : Behaviour {
  ENGINE_COMPONENT(HeldReplyProbe, Behaviour)
 public:
  // Static so that the observer can read it without finding the component. It outlives a run and
  // must be cleared before the next, or the probe would not ask again.
  static inline bool landed = false;
  void Update() override {
    // The else branch is not reached in the frame that asks, so the earliest reply line is in the
    // following frame.
    if (!request_ && !landed) {
      request_ = Platform::Current()->http().Get(Platform::Current()->settings().dataServer + "/held");
      Log::Info("asked");
    } else if (request_ && request_->isDone()) {
      Log::Info("reply '" + request_->text() + "'" + request_->error());
      request_.reset();
      landed = true;
    }
  }

 private:
  std::shared_ptr<HttpRequest> request_;
};

// Frames of 1/60 s at a front end's pace, a millisecond or so each; whether a player watches them
// as they come is the driver's to say.
class PacedFrames final : public tools::FrameDriver {
 public:
  explicit PacedFrames(bool realTime) : realTime_(realTime) {}
  bool Start(World&, Platform&, std::string*) override { return true; }
  bool BeginFrame(float* deltaTime) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    *deltaTime = 1.0f / 60;
    return true;
  }
  void EndFrame() override {}
  bool Finish(std::string*) override { return true; }
  bool runsUntilClosed() const override { return false; }
  // The one driver setting that differs between the two runs below: with true the frames go on
  // without the reply, with false they wait for it.
  bool framesInRealTime() const override { return realTime_; }

 private:
  bool realTime_;
};

// A front end's frames never wait for the network: with the server holding its answer until
// frame 30, the frames go on and the reply lands after it. Frames nobody watches live (an
// offscreen render) keep the headless rule: the reply lands in the frame after the request.
TEST(RunnerNetworkTest, FramesAPlayerWatchesGoOnWhileTheServerHoldsItsAnswer) {
  Registry::Global().Add<HeldReplyProbe>();
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    void Open() {
      {
        // The flag changes under the mutex the handler waits with; otherwise the change could fall
        // between its check and its sleep, and the wake-up would be lost.
        std::lock_guard lock(mutex);
        open = true;
      }
      opened.notify_all();
    }
  };
  auto gate = std::make_shared<Gate>();
  struct OpenAtEnd {
    std::shared_ptr<Gate> gate;
    ~OpenAtEnd() { gate->Open(); }
  } openAtEnd{gate};
  test_support::HttpTestServer server;
  server.AddHandler("/held", [gate](const httplib::Request&, httplib::Response& response) {
    std::unique_lock lock(gate->mutex);
    // The predicate covers spurious wake-ups and a gate that is already open. After 20 s the wait
    // gives up and the answer is sent anyway, so a shut gate cannot hold the handler for ever.
    gate->opened.wait_for(lock, std::chrono::seconds(20), [&] { return gate->open; });
    response.set_content("at last", "text/plain");
  });
  test_support::TempFolder dir;
  Write(dir.path() / "content/app.yaml",
        "scenes: [scenes/main.yaml]\nsettings: {dataServer: \"" + server.baseUrl() + "\"}\n");
  Write(dir.path() / "content/scenes/main.yaml", "objects:\n  - {name: Probe, components: [{type: HeldReplyProbe}]}\n");
  Write(dir.path() / "run.yaml", "stop: {frames: 5000}\n");
  auto run = [&](bool realTime, int openAt) -> std::vector<tools::LoggedLine> {
    HeldReplyProbe::landed = false;
    PacedFrames driver(realTime);
    tools::RunOptions o;
    o.content = (dir.path() / "content").string();
    o.data = (dir.path() / "data").string();
    o.script = (dir.path() / "run.yaml").string();
    o.driver = &driver;
    // The gate is opened from inside the frame loop, so the frames must reach openAt without the
    // reply. Quitting once the reply has landed ends the run long before the limit of 5000 frames.
    o.observe = [&](World& world) {
      if (world.frameCount() == openAt) gate->Open();
      if (HeldReplyProbe::landed) world.RequestQuit();
    };
    std::ostringstream errors;
    o.errors = &errors;
    tools::HeadlessRun headless(o);
    EXPECT_EQ(headless.Run(), 0) << errors.str();
    return headless.log();
  };
  // This run has to come first. It leaves the gate open for the offscreen run, whose frames wait
  // for the reply and so could not reach a frame that opens it.
  std::vector<tools::LoggedLine> watched = run(true, 30);
  ASSERT_EQ(watched.size(), 2u);
  EXPECT_EQ(watched[0].frame, 1);
  EXPECT_EQ(watched[0].text, "asked");
  EXPECT_EQ(watched[1].text, "reply 'at last'");
  // Only a lower bound is checked, since the answer still has to travel over a real connection
  // after the gate opens in frame 30.
  EXPECT_GT(watched[1].frame, 30) << "the frames went on while the server held its answer";

  std::vector<tools::LoggedLine> offscreen = run(false, 0);  // the gate is open from the start
  ASSERT_EQ(offscreen.size(), 2u);
  EXPECT_EQ(offscreen[1].frame, 2) << "the frame after the request waited for the reply";
  EXPECT_EQ(offscreen[1].text, "reply 'at last'");
}

}  // namespace
