// Figures of the bundled app (content/): the first start, run headless from the first frame to
// the story's first page active, and on to its options open on the tracked cube, with the
// scripted answers a new player gives (simulated and real time); and a steady frame of the AR story inside the whole SDK shell (the
// garden page active with its options open, the cube tracked and trembling as a held cube does):
// the whole frame, and the app logic alone, in time and heap allocations.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/sdk/flenn_cube_sdk.h"
#include "app/story/page.h"
#include "app/tracking/flenn_multi_target.h"
#include "bench/frame_counting.h"
#include "bench/sdk_fixture_run.h"
#include "engine/core/engine.h"
#include "engine/core/hierarchy_version.h"
#include "engine/platform/ar/simulated_ar_tracker.h"
#include "engine/platform/device_plugin_headless.h"
#include "engine/ui/button.h"
#include "tools/headless/runner.h"

namespace {

using bench::DataFolder;

const std::filesystem::path kContent = std::filesystem::path(CUBESTORY_SOURCE_DIR) / "content";

// The first start as a new player makes it, on a phone held sideways with the data servers out
// of reach: the need-a-cube page confirmed, the fullscreen button, the camera and storage pages
// answered "allow" at the system screens (each keeps the app paused half a second), the cube
// shown at 24 s, after the garden's narration (which starts at the intro's end, 9.4 s).
const char* const kFirstStart =
    "device: {width: 1920, height: 1080, dpi: 400, orientation: landscapeLeft, model: \"Pixel 7\", "
    "platform: android}\n"
    "network: {reachable: false}\n"
    "plugin: {requestPermission: granted, screenSeconds: 0.5}\n"
    "stop: {seconds: 25}\n"
    "events:\n"
    "  - {at: 1.0, click: {object: IntroCanvas/Page_FlennCubeRequired/Done}}\n"
    "  - {at: 5.5, click: {object: IntroCanvas/TitleScreen/Buttons/FullscreenButton}}\n"
    "  - {at: 6.0, click: {object: IntroCanvas/Page_CameraAccess/Done}}\n"
    "  - {at: 8.0, click: {object: IntroCanvas/Page_PhotoAccess/Done}}\n"
    "  - {at: 24.0, pose: {target: FlennCube, position: [0, 0, 3.5], rotation: [2, 3, 0]}}\n"
    "  - {at: 24.0, track: {target: FlennCube, status: tracked}}\n"
    "  - {at: 24.1, set: {object: CubeRoot, position: [0, 0, -31.5], jitter: 0.0001}}\n";

// How far the first start is timed: to the frame in which the story's first page becomes the
// active page (the garden, activated at the intro's end, its narration and music starting), or
// on to the frame in which its options open on the tracked cube (its two neighbour pages and
// their narrations loaded, the narration heard, the cube shown).
enum Milestone { kFirstPageActive = 0, kOptionsOpen = 1 };

bool Reached(Milestone milestone) {
  Page* active = Page::_instance.get();
  if (milestone == kFirstPageActive) return active != nullptr;
  FlennMultiTarget* hub = FlennMultiTarget::instance();
  return active && active->optionsUnlocked && hub && hub->isTracking();
}

bool StoryOpen() { return Reached(kOptionsOpen); }

// Real time from the first frame of the loaded scene (the load is not counted) to the milestone's
// frame; the run's remaining frames are not counted either. Target: under 50 ms. `simulated_s`
// is the simulated time then.
void BM_BundledAppFirstStartToStory(benchmark::State& state) {
  const auto milestone = static_cast<Milestone>(state.range(0));
  state.SetLabel(milestone == kFirstPageActive ? "first page active" : "options open on the cube");
  DataFolder folder;
  std::filesystem::path script = std::filesystem::path(folder.path()) / "first_start.yaml";
  std::ofstream(script) << kFirstStart;
  double simulated = 0;
  int frames = 0;
  long runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(folder.path()) / "data", ec);
    FlennCube::FlennCubeSDK::ResetStaticState();
    std::ostringstream transcript, errors;
    std::chrono::steady_clock::time_point start, end;
    bool loaded = false, open = false;
    tools::RunOptions o;
    o.content = kContent.string();
    o.data = (std::filesystem::path(folder.path()) / "data").string();
    o.script = script.string();
    o.transcript = &transcript;
    o.errors = &errors;
    o.observe = [&](engine::World& world) {
      if (!loaded) {
        loaded = true;
        start = std::chrono::steady_clock::now();
        return;
      }
      if (open || !Reached(milestone)) return;
      open = true;
      end = std::chrono::steady_clock::now();
      simulated = world.time();
      frames = world.frameCount();
    };
    tools::HeadlessRun run(o);
    const int status = run.Run();
    state.ResumeTiming();
    if (status != 0 || !open) {
      const std::string why = status != 0 ? "the run failed: " + errors.str() : "the story did not open";
      state.SkipWithError(why.c_str());
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    ++runs;
  }
  state.counters["simulated_s"] = simulated;
  state.counters["frames"] = frames;
}
BENCHMARK(BM_BundledAppFirstStartToStory)
    ->Arg(kFirstPageActive)
    ->Arg(kOptionsOpen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The bundled scene 0 on a fresh data folder, with the camera granted.
class BundledAppRun : public bench::SdkFixtureRun {
 public:
  explicit BundledAppRun(const std::string& dataFolder)
      : SdkFixtureRun(dataFolder, /*cameraGranted=*/true, kContent, {"Process Should Done"}) {}
};

void GrantEverything(BundledAppRun& run) {
  for (const char* p : {"READ_EXTERNAL_STORAGE", "WRITE_EXTERNAL_STORAGE", "RECORD_AUDIO"})
    run.plugin().SetPermission(p, engine::PermissionState::Granted);
}

// A held cube: 3.5 units ahead, a little tilted, trembling by a ten-thousandth on x each frame
// (a page whose cube never moves counts as lost).
void HoldCube(BundledAppRun& run) {
  static bool right = false;
  right = !right;
  run.tracker().SetPose("FlennCube", engine::Vector3(right ? 0.0001f : -0.0001f, 0, 3.5f),
                        engine::Quaternion::Euler(2, 3, 0));
}

bool Press(engine::World& world, const char* path) {
  engine::GameObject* go = world.Find(path);
  engine::Button* button = go && go->activeInHierarchy() ? go->GetComponent<engine::Button>() : nullptr;
  if (!button) return false;
  button->Press();
  return true;
}

const char* const kCubePage = "IntroCanvas/Page_FlennCubeRequired";
const char* const kTitle = "IntroCanvas/TitleScreen";

bool Shown(engine::World& world, const char* path) {
  engine::GameObject* go = world.Find(path);
  return go && go->activeInHierarchy();
}

// Scene 0 on its fresh data folder, every permission granted, run to the first start's need-a-cube
// page (which holds the splash until confirmed) or, that page confirmed, on to the title. Empty
// when it got there; else what went wrong.
std::string ReachIntroPage(BundledAppRun& run, bool title) {
  if (!run.error().empty()) return run.error();
  GrantEverything(run);
  engine::World& world = run.world;
  if (!world.RunUntil([&] { return Shown(world, kCubePage); }, 60))
    return "the need-a-cube page did not show: " + run.error();
  if (!title) return {};
  if (!Press(world, "IntroCanvas/Page_FlennCubeRequired/Done")) return "no done button on the need-a-cube page";
  if (!world.RunUntil([&] { return Shown(world, kTitle); }, 600)) return "the title did not show: " + run.error();
  return {};
}

// Scene 0 brought to the steady story, every permission granted: the title left for the fullscreen
// view, the cube tracked, the garden's options open, the hub's handlers' competition over. Empty
// when it got there; else what went wrong.
std::string SettleStory(BundledAppRun& run) {
  if (std::string why = ReachIntroPage(run, /*title=*/true); !why.empty()) return why;
  engine::World& world = run.world;
  if (!Press(world, "IntroCanvas/TitleScreen/Buttons/FullscreenButton")) return "no fullscreen button";
  run.tracker().SetStatus("FlennCube", engine::ArTrackableStatus::Tracked);
  for (int f = 0; f < 60 * 30 && !StoryOpen(); ++f) {
    HoldCube(run);
    world.Step();
  }
  if (!StoryOpen()) return "the garden's options did not open: " + run.error();
  for (int f = 0; f < 60 * 11; ++f) {
    HoldCube(run);
    world.Step();
  }
  if (!run.error().empty()) return run.error();
  if (!StoryOpen()) return "the story closed again";
  if (FlennCube::FlennCubeSDK::instance()->menuIsOpen()) return "the menu is open";
  return {};
}

// The app's behaviours running now: every one whose type is not the engine's own.
std::vector<engine::Behaviour*> AppBehaviours(engine::World& world) {
  std::vector<engine::Behaviour*> out;
  world.ForEachObject([&](engine::GameObject& go) {
    for (const auto& c : go.components()) {
      auto* b = dynamic_cast<engine::Behaviour*>(c.get());
      if (!b || !b->isActiveAndEnabled()) continue;
      const std::string type = typeid(*b).name();
      if (type.rfind("N6engine", 0) != 0) out.push_back(b);
    }
  });
  return out;
}

// SettleStory, or the benchmark skipped with what went wrong (false then).
bool SettleOrSkip(benchmark::State& state, BundledAppRun& run) {
  std::string why = SettleStory(run);
  if (!why.empty()) state.SkipWithError(why.c_str());
  return why.empty();
}

// One World::Step of the steady story (see SettleStory): the engine's and the app's work.
void BM_BundledAppSteadyStoryFrame(benchmark::State& state) {
  DataFolder data;
  BundledAppRun run(data.path());
  if (!SettleOrSkip(state, run)) return;
  bench::StepCountingFrames(state, run, [&] { HoldCube(run); });
  if (!StoryOpen()) state.SkipWithError("the story closed while measured");
}
BENCHMARK(BM_BundledAppSteadyStoryFrame)->Unit(benchmark::kMicrosecond);

// The app logic of the steady story frame alone: the per-frame and late calls of every running
// app behaviour (SDK shell, tracking hub, story page, presentation), called as the frame calls
// them. Target: under 20 us, no heap allocation.
void BM_BundledAppSteadyStoryAppLogic(benchmark::State& state) {
  DataFolder data;
  BundledAppRun run(data.path());
  if (!SettleOrSkip(state, run)) return;
  std::vector<engine::Behaviour*> app = AppBehaviours(run.world);
  // Without frames the tracker does not move the cube: the story's root trembles instead, or the
  // page would count its repeated calls as a cube held still and shut its options.
  engine::Transform* cube = run.world.Find("CubeRoot")->transform();
  const engine::Vector3 held = cube->localPosition();
  bool right = false;
  bench::CallBehavioursCounting(state, app, [&] {
    right = !right;
    cube->SetLocalPosition(held + engine::Vector3(right ? 0.0001f : -0.0001f, 0, 0));
  });
  if (!StoryOpen()) {
    Page* active = Page::_instance.get();
    std::string why = std::string("the story closed while measured: ") + (active ? active->gameObject()->name() : "no page") +
                      (active && active->optionsUnlocked ? " open" : " shut") +
                      (FlennMultiTarget::instance() && FlennMultiTarget::instance()->isTracking() ? " tracked" : " lost");
    state.SkipWithError(why.c_str());
  }
}
BENCHMARK(BM_BundledAppSteadyStoryAppLogic)->Unit(benchmark::kMicrosecond);

// Scene 0 on a fresh data folder waiting in the intro, the whole SDK shell up: at the first
// start's need-a-cube page, or (that page confirmed) at the title screen. Two seconds more let
// the page's fades end, so the frames measured are the steady wait. Empty when it got there;
// else what went wrong.
std::string SettleIntro(BundledAppRun& run, bool atTitle) {
  if (std::string why = ReachIntroPage(run, atTitle); !why.empty()) return why;
  engine::World& world = run.world;
  for (int f = 0; f < 120; ++f) world.Step();
  if (!run.error().empty()) return run.error();
  if (!Shown(world, atTitle ? kTitle : kCubePage)) return atTitle ? "the title closed" : "the need-a-cube page closed";
  return {};
}

// One World::Step of the intro waiting for the player (see SettleIntro): the screen-space pages,
// their canvas's layout and the pointer's hit test every frame. Arg 0: need-a-cube page; 1: title.
void BM_BundledAppSteadyIntroFrame(benchmark::State& state) {
  const bool atTitle = state.range(0) != 0;
  state.SetLabel(atTitle ? "title" : "need-a-cube page");
  DataFolder data;
  BundledAppRun run(data.path());
  std::string why = SettleIntro(run, atTitle);
  if (!why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  // The canvases keep their walks while the hierarchy stands: a frame that changes it pays for
  // new ones, so the figure says how often that happens.
  const uint64_t versionBefore = engine::HierarchyVersion::current();
  bench::StepCountingFrames(state, run);
  state.counters["hierarchy_changes_per_frame"] =
      static_cast<double>(engine::HierarchyVersion::current() - versionBefore) /
      static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
}
BENCHMARK(BM_BundledAppSteadyIntroFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
