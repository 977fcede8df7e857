#include "tools/headless/runner.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "engine/content/app_config.h"
#include "engine/content/resource_store.h"
#include "engine/content/scene_files.h"
#include "engine/core/engine.h"
#include "engine/input/input_source.h"
#include "engine/platform/clock.h"
#include "engine/platform/device.h"
#include "engine/platform/http_headless.h"
#include "engine/platform/network.h"
#include "engine/platform/persistent_files.h"
#include "engine/platform/platform.h"
#include "engine/platform/screen.h"
#include "engine/prefs/preference_store.h"
#include "app/remote/flenn_conf.h"
#include "app/story/page.h"
#include "tools/headless/live_reload.h"
#include "tools/registration.h"

namespace tools {

namespace {
std::function<std::string()>& ActivePageProbe() {
  static std::function<std::string()> probe;
  return probe;
}
// Runs that wait for a page stop after ten simulated minutes at most.
constexpr int kPageStopFrameLimit = 36000;
// A run that plays itself ends at an ending; one that reaches none stops after this long.
constexpr double kAutoPlayLimitSeconds = 1800;
}  // namespace

// Holds for the whole process, not for one run. Setting an empty function brings back
// ActiveStoryPage as the source of the page name.
void SetActivePageProbe(std::function<std::string()> probe) { ActivePageProbe() = std::move(probe); }

namespace {
// The active story page's name without the "(Clone)" its instantiation added.
std::string ActiveStoryPage() {
  // Without an active page the name is empty, which does not match a named stop page, so the run
  // goes on.
  Page* page = Page::_instance.get();
  if (!page) return {};
  std::string name = page->gameObject()->name();
  const std::string clone = "(Clone)";
  if (name.size() >= clone.size() && name.compare(name.size() - clone.size(), clone.size(), clone) == 0)
    name.resize(name.size() - clone.size());
  return name;
}
}  // namespace

std::string DefaultDataFolder() {
  // A variable that is set but empty counts as not set; otherwise the data would land in
  // /cubestory at the root of the file system.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/cubestory";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/cubestory";
  return ".cubestory-data";
}

struct HeadlessRun::State {
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::Platform> platform;
  std::unique_ptr<engine::ResourceStore> store;
  std::ofstream logFile;
  engine::Log::Sink previousSink;
  size_t nextEvent = 0;
  struct Jitter {
    engine::Ref<engine::Transform> target;
    float amount;
    int sign;
  };
  std::vector<Jitter> jitters;
  bool stopPageSeen = false;
  ScriptedChoices choices;
  std::unique_ptr<Transcript> transcript;
  std::unique_ptr<AutoPlayer> autoPlayer;
  std::unique_ptr<Preview> preview;
  std::unique_ptr<LiveReload> liveReload;
};

HeadlessRun::HeadlessRun(RunOptions options) : options_(std::move(options)), state_(std::make_unique<State>()) {}

HeadlessRun::~HeadlessRun() {
  if (state_->previousSink) engine::Log::SetSink(std::move(state_->previousSink));
  // The store holds templates in the world: it goes first, then the world, then the platform.
  state_->liveReload.reset();
  state_->store.reset();
  state_->world.reset();
  state_->platform.reset();
}

// Prepare can only return false, so the status is also kept in failStatus_ for Run to return.
int HeadlessRun::Fail(int status, const std::string& reason) {
  if (options_.errors) *options_.errors << reason << "\n";
  failStatus_ = status;
  state_->logFile.flush();
  return status;
}

bool HeadlessRun::Prepare() {
  State& st = *state_;
  st.world = std::make_unique<engine::World>();
  engine::World& world = *st.world;
  world.SetFrameTime(script_.frameTime);
  st.platform = engine::Platform::Headless();
  engine::Platform& platform = *st.platform;

  // The log: every line with its frame to the log file and the transcript.
  if (!options_.log.empty()) {
    st.logFile.open(options_.log, std::ios::binary | std::ios::trunc);
    if (!st.logFile) {
      Fail(1, "cannot write the log file " + options_.log + ": " + std::strerror(errno));
      return false;
    }
  }
  st.previousSink = engine::Log::SetSink([this](engine::LogLevel level, std::string_view text) {
    State& s = *state_;
    int frame = s.world ? s.world->frameCount() : 0;
    log_.push_back({frame, engine::LogLevelName(level), std::string(text)});
    // Flushed line by line: a run that is killed keeps every line logged before the kill.
    if (s.logFile.is_open())
      s.logFile << frame << '\t' << engine::LogLevelName(level) << '\t' << text << '\n' << std::flush;
    if (s.transcript) s.transcript->OnLog(s.world ? s.world->realtimeSinceStartup() : 0.0, level, std::string(text));
  });
  if (options_.transcript) st.transcript = std::make_unique<Transcript>(*options_.transcript);
  // Nobody plays a headless run without a script: the transcript says where it waits.
  if (st.transcript && options_.script.empty() && !options_.autoPlay && !options_.driver)
    st.transcript->SetWaitHints(true);

  // The device.
  const ScriptDevice& d = script_.device;
  auto* screen = platform.headlessScreen();
  engine::ScreenOrientation orientation = engine::ScreenOrientation::LandscapeLeft;
  engine::ParseScreenOrientation(d.orientation, &orientation);
  screen->SetSize(d.width, d.height);
  screen->SetDpi(d.dpi);
  screen->SetDeviceOrientation(orientation);  // the screen starts rotating automatically with it
  screen->SetSafeAreaInsets(d.safeArea);      // given for that orientation, turning with it later
  auto* device = platform.headlessDevice();
  device->SetModel(d.model);
  engine::DevicePlatform devicePlatform = engine::DevicePlatform::Desktop;
  engine::ParseDevicePlatform(d.platform, &devicePlatform);
  device->SetPlatform(devicePlatform);
  if (script_.clock) {
    engine::DateTime start;
    std::string error;
    if (!engine::DateTime::Parse(*script_.clock, &start, &error)) {
      Fail(2, options_.script + ": clock: " + error);
      return false;
    }
    platform.headlessClock()->SetStart(start);
  }
  platform.headlessNetwork()->SetReachable(script_.reachable);
  // Simulated time waits for the network: replies land a fixed number of frames after requests.
  // Frames a player watches never wait: their replies land when they arrive.
  if (auto* http = platform.headlessHttp()) {
    http->SetLatency(script_.latency);
    http->SetWaitsForNetwork(!(options_.driver && options_.driver->framesInRealTime()));
  }

  // The persistent data folder, its files and the preference store.
  std::string data = options_.data.empty() ? DefaultDataFolder() : options_.data;
  std::error_code ec;
  std::filesystem::create_directories(data, ec);
  if (ec) {
    Fail(1, "cannot create the data folder " + data + ": " + ec.message());
    return false;
  }
  platform.SetDataFolder(data);
  for (const auto& [path, text] : script_.files) {
    std::string parent = std::filesystem::path(path).parent_path().generic_string();
    if (!parent.empty() && parent != "/") platform.files().CreateDirectory(parent);
    auto status = platform.files().WriteText(path, text);
    if (!status.ok) {
      Fail(2, options_.script + ": files: " + status.error);
      return false;
    }
  }
  if (!platform.prefs().Open((std::filesystem::path(data) / "prefs.store").string())) {
    Fail(1, "cannot open the preference store in " + data);
    return false;
  }
  for (const auto& [key, value] : script_.prefs) {
    if (const auto* s = std::get_if<std::string>(&value)) platform.prefs().SetString(key, *s);
    else if (const auto* i = std::get_if<int>(&value)) platform.prefs().SetInt(key, *i);
    else platform.prefs().SetFloat(key, std::get<float>(value));
  }

  // Script events are applied before the platform's own step-2 work, so input given for a frame
  // is seen in that frame.
  world.AddFrameHook(engine::FramePhase::PlatformEvents, [this] {
    // In background the held cube reaches the app no more than a hand does.
    const bool paused = state_->world->paused();
    if (!paused) ApplyJitter();
    ApplyDueEvents();
    // Neither a player nor the script's choices act on an app in background.
    if (paused) return;
    if (state_->autoPlayer)
      state_->autoPlayer->Step(*state_->world, state_->world->deltaTime(), state_->choices, transcript());
    std::string side = state_->choices.Step();
    if (!side.empty() && state_->transcript)
      state_->transcript->NoteScriptedChoice(side, state_->choices.lastWhere().starts_with("--auto")
                                                       ? "--auto"
                                                       : "the script's choose event");
  });
  // A preview confirms the intro's screens before the transcript would see them.
  if (options_.preview.any()) st.preview = std::make_unique<Preview>(options_.preview);
  world.AddFrameHook(engine::FramePhase::EndOfFrame, [this] {
    if (state_->preview) state_->preview->EndOfFrame(*state_->world);
  });
  world.AddFrameHook(engine::FramePhase::EndOfFrame, [this] {
    if (state_->transcript) state_->transcript->Observe(state_->world->realtimeSinceStartup());
  });
  platform.Attach(world);
  ApplyPermissions(script_.permissions);
  if (auto* plugin = platform.headlessDevicePlugin()) plugin->SetUserChoices(script_.plugin);
  if (options_.autoPlay) {
    st.autoPlayer = std::make_unique<AutoPlayer>(*options_.autoPlay);
    st.autoPlayer->Start(platform, options_.content, !options_.driver);  // a window holds its own cube
  }
  if (options_.driver) {
    std::string error;
    if (!options_.driver->Start(world, platform, &error)) {
      Fail(1, error);
      return false;
    }
  }

  engine::Registry& registry = engine::Registry::Global();
  RegisterAllComponents(registry);
  if (options_.content.empty()) return true;
  engine::AppConfigResult app = engine::LoadAppConfig(options_.content);
  if (!app.ok()) {
    std::string all;
    for (const auto& e : app.errors) all += (all.empty() ? "" : "\n") + e;
    Fail(2, all);
    return false;
  }
  platform.settings() = app.config.settings;
  if (!app.config.name.empty()) platform.devicePlugin().SetAppName(app.config.name);
  FlennCube::FlennConf::SetAppIdentity(app.config.id, app.config.version);
  st.store = std::make_unique<engine::ResourceStore>(world, registry,
                                                     std::filesystem::path(options_.content) / "resources");
  engine::UseSceneFiles(world, registry, st.store.get(), app.config.scenes, app.config.parameters);
  // A first scene that does not load is bad content: report its error lines and stop.
  size_t before = log_.size();
  int scene = options_.scene;
  if (st.preview) {
    st.preview->BeforeLoad(platform, options_.content, !options_.driver && !options_.autoPlay);
    if (options_.preview.scene() >= 0) scene = options_.preview.scene();
    if (scene >= static_cast<int>(app.config.scenes.size())) {
      Fail(2, "--mode " + options_.preview.mode + ": the content has no scene " + std::to_string(scene) +
                  " in app.yaml's scenes (the 2D scene is the second)");
      return false;
    }
  }
  if (!world.LoadSceneNow(scene)) {
    std::string all;
    for (size_t i = before; i < log_.size(); ++i) all += (all.empty() ? "" : "\n") + log_[i].text;
    Fail(2, all);
    return false;
  }
  if (st.preview) {
    std::string error;
    if (!st.preview->AfterLoad(world, st.store.get(), &error)) {
      Fail(2, error);
      return false;
    }
  }
  // A window looks about four times a second; fixed frames look at every one, so an edit made
  // between two of them shows in the next.
  if (options_.watch && st.store)
    st.liveReload = std::make_unique<LiveReload>(world, *st.store,
                                                 options_.driver && options_.driver->framesInRealTime() ? 15 : 1);
  return true;
}

void HeadlessRun::ApplyPermissions(const std::map<std::string, std::string>& permissions) {
  // Only the word "granted" grants a permission; any other text counts as not granted.
  for (const auto& [name, stateText] : permissions) ApplyPermission(name, stateText == "granted");
}


void HeadlessRun::ApplyJitter() {
  // A tracked pose is never perfectly still: a tiny alternating change every frame.
  for (auto& j : state_->jitters) {
    if (engine::Transform* t = j.target.get()) {
      engine::Vector3 p = t->position();
      // With an amount of 0.001 an object at x = 1 goes to 1.001, back to 1 and so on, so it moves
      // each frame without wandering off.
      p.x += j.amount * static_cast<float>(j.sign);
      t->SetPosition(p);
      j.sign = -j.sign;
    }
  }
}

void HeadlessRun::ApplyDueEvents() {
  State& st = *state_;
  // The script's timeline is the device's: it goes on while the app is paused.
  double now = st.world->realtimeSinceStartup() + 1e-9;
  while (st.nextEvent < script_.events.size() && script_.events[st.nextEvent].at <= now)
    ApplyEvent(script_.events[st.nextEvent++]);
}

void HeadlessRun::ApplyEvent(const ScriptEvent& e) {
  State& st = *state_;
  engine::Platform& platform = *st.platform;
  engine::InputSource& input = engine::InputSource::Of(platform);
  using K = ScriptEvent::Kind;
  std::string where = options_.script + ":" + std::to_string(e.line) + ": ";
  auto refused = [&](const std::string& what) { engine::Log::Warning("Script: " + where + what); };
  // A paused app takes no input: the player's hand meets the system screen or another app.
  // (A choice waits for the options anyway, so it is kept.)
  const bool isInput = e.kind == K::Key || e.kind == K::Tap || e.kind == K::Drag || e.kind == K::Click;
  if (isInput && st.world->paused()) return refused("the app is paused: its input is not delivered");
  switch (e.kind) {
    case K::Key:
      if (!input.HoldKey(e.name, e.duration)) refused("key '" + e.name + "' cannot be held now");
      break;
    case K::Tap:
      if (!input.Tap(e.from)) refused("the tap cannot start now");
      break;
    case K::Drag:
      if (!input.Drag(e.from, e.to, e.duration)) refused("the drag cannot start now");
      break;
    case K::Gyro:
      input.SetGyroRate(e.vector);
      break;
    case K::Pause:
      st.world->SetPaused(e.flag);
      break;
    case K::Orientation: {
      engine::ScreenOrientation o = engine::ScreenOrientation::LandscapeLeft;
      engine::ParseScreenOrientation(e.name, &o);
      platform.headlessScreen()->SetDeviceOrientation(o);
      break;
    }
    case K::Permission:
      ApplyPermissions(e.permissions);
      break;
    case K::Set: {
      engine::GameObject* go = st.world->Find(e.name);
      if (!go) {
        refused("no active object '" + e.name + "' to set");
        break;
      }
      if (e.hasPosition) go->transform()->SetPosition(e.vector);
      if (e.hasRotation) go->transform()->SetRotation(engine::Quaternion::Euler(e.euler));
      std::erase_if(st.jitters, [go](const State::Jitter& j) { return j.target.get() == go->transform(); });
      if (e.jitter != 0) st.jitters.push_back({engine::Ref<engine::Transform>(go->transform()), e.jitter, 1});
      break;
    }
    case K::Choose:
      st.choices.Queue(e.name, where);
      break;
    case K::Click:
    case K::Track:
    case K::Pose:
    case K::Plugin:
      ApplyServiceEvent(e);
      break;
  }
}

Transcript* HeadlessRun::transcript() const { return state_->transcript.get(); }

bool HeadlessRun::StopReached() const {
  const State& st = *state_;
  const engine::World& world = *st.world;
  if (st.autoPlayer && st.autoPlayer->finished()) return true;
  if (options_.frames >= 0) return world.frameCount() >= options_.frames;
  if (st.autoPlayer) return false;
  switch (script_.stop.kind) {
    case ScriptStop::Kind::Frames: return world.frameCount() >= script_.stop.frames;
    case ScriptStop::Kind::Seconds: return world.realtimeSinceStartup() + 1e-6 >= script_.stop.seconds;
    case ScriptStop::Kind::Page: {
      const auto& probe = ActivePageProbe();
      return (probe ? probe() : ActiveStoryPage()) == script_.stop.page;
    }
  }
  return true;
}

int HeadlessRun::Run() {
  int status = Begin();
  if (status != 0) return status;
  while (StepFrame()) {
  }
  return End();
}

int HeadlessRun::Begin() {
  if (!options_.script.empty()) {
    ScriptResult parsed = LoadScript(options_.script);
    if (!parsed.ok()) {
      std::string all;
      for (const auto& e : parsed.errors) all += (all.empty() ? "" : "\n") + e;
      return Fail(2, all);
    }
    script_ = std::move(parsed.script);
  }
  if (!Prepare()) return failStatus_;
  endStatus_ = 0;
  if (options_.observe) options_.observe(*state_->world);
  return 0;
}

bool HeadlessRun::StepFrame() {
  engine::World& world = *state_->world;
  FrameDriver* driver = options_.driver;
  bool waitsForPage = !state_->autoPlayer && options_.frames < 0 && script_.stop.kind == ScriptStop::Kind::Page;
  bool untilClosed = driver && driver->runsUntilClosed() && options_.script.empty() && options_.frames < 0 &&
                     !state_->autoPlayer;
  if ((!untilClosed && StopReached()) || world.quitRequested()) return false;
  if (state_->autoPlayer && options_.frames < 0 && world.timeAsDouble() >= kAutoPlayLimitSeconds) {
    engine::Log::Error("--auto: no ending within " + std::to_string(static_cast<int>(kAutoPlayLimitSeconds / 60)) +
                       " simulated minutes");
    endStatus_ = 1;
    return false;
  }
  if (waitsForPage && world.frameCount() >= kPageStopFrameLimit) {
    engine::Log::Error("Script: the page '" + script_.stop.page + "' was not reached");
    endStatus_ = 1;
    return false;
  }
  if (driver) {
    float deltaTime = 0;
    if (!driver->BeginFrame(&deltaTime)) return false;
    world.Step(deltaTime);
    driver->EndFrame();
  } else {
    world.Step();
  }
  if (options_.observe) options_.observe(world);
  return true;
}

int HeadlessRun::End() {
  engine::World& world = *state_->world;
  world.Quit();
  if (endStatus_ != 0) {
    // The page a script waited for, or an ending for --auto, never came: the run failed, and
    // ends as it stands.
    state_->platform->prefs().Save();
    state_->logFile.flush();
    return endStatus_;
  }
  if (state_->platform->prefs().dirty()) state_->platform->prefs().Save();
  state_->logFile.flush();
  if (FrameDriver* driver = options_.driver) {
    std::string error;
    if (!driver->Finish(&error)) return Fail(1, error);
  }
  return 0;
}

}  // namespace tools
