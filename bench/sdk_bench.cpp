// SDK figures on the fixture main scene (tests/fixtures/sdk: SDK root with its menu, tracking
// core and services, tracking hub, generator, AR camera, bridge, headset rig, overlay canvas), run
// as the headless app runs it: a steady AR frame with the cube tracked and the menu closed (time
// and heap allocations per frame), and the real time from the first frame to the initialisation
// notification with the AR layer started.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/remote/flenn_conf.h"
#include "app/sdk/flenn_cube_sdk.h"
#include "app/tracking/flenn_multi_target.h"
#include "bench/frame_counting.h"
#include "bench/sdk_fixture_run.h"
#include "engine/content/app_config.h"
#include "engine/content/resource_store.h"
#include "engine/content/scene_files.h"
#include "engine/core/engine.h"
#include "engine/platform/ar/simulated_ar_tracker.h"
#include "engine/platform/device.h"
#include "engine/platform/device_plugin_headless.h"
#include "engine/platform/network.h"
#include "engine/platform/platform.h"
#include "engine/platform/screen.h"
#include "tools/registration.h"

namespace {

using bench::DataFolder;
using SdkRun = bench::SdkFixtureRun;

// The fixture scene brought to steady state: the AR layer started, the dataset loaded with a
// handler on every trackable, the cube tracked (a fixed pose 10 units ahead, re-posed by the
// tracker every frame) long enough that the handlers' competition is over, the hub and its
// scaled content under the winning trackable, the menu closed, the fullscreen view. Empty when
// it got there; else what went wrong.
std::string Settle(SdkRun& run) {
  if (!run.error().empty()) return run.error();
  // The cube comes into view once the trackables have their handlers (a frame after the start).
  if (!run.world.RunUntil([&run] { return run.tracker().isStarted(); }, 60)) return "the AR layer did not start";
  run.world.RunFrames(2);
  run.tracker().SetPose("FlennCube", engine::Vector3(0, 0, 10), engine::Quaternion::identity());
  run.tracker().SetStatus("FlennCube", engine::ArTrackableStatus::Tracked);
  run.world.RunSeconds(11);  // past the 10 s of the competition
  FlennMultiTarget* hub = FlennMultiTarget::instance();
  FlennCube::FlennCubeSDK* sdk = FlennCube::FlennCubeSDK::instance();
  if (!run.error().empty()) return run.error();
  if (!hub || !hub->isTracking()) return "the cube is not tracked";
  if (!sdk || sdk->menuIsOpen()) return "the menu is not closed";
  return {};
}

// The app's own behaviours in the fixture scene that run now (enabled on active objects).
std::vector<engine::Behaviour*> AppBehaviours(engine::World& world) {
  static const std::set<std::string, std::less<>> kApp = {
      "FlennCubeSDK", "FlennCubeScreenRotateManager", "FlennConfigurationFile", "FlennCubeCore",
      "HeadsetCompatibilityCore", "FlennMultiTargetCore", "FlennConf", "FlennMultiTarget",
      "FlennTrackableEventHandler", "FlennMultiTargetGenerator", "DND", "FlennAndroidBridge", "AnimationToggle"};
  return bench::RunningBehaviours(world, kApp);
}

// Disabled, the app's behaviours leave the engine's share of a frame (UI canvas and event system,
// animators, the simulated tracker).
void DisableAppBehaviours(engine::World& world) {
  for (engine::Behaviour* b : AppBehaviours(world)) b->SetEnabled(false);
}

void MeasureFrames(benchmark::State& state, SdkRun& run) { bench::StepCountingFrames(state, run); }

// One World::Step of the fixture scene in steady state (see Settle): the engine's and the app's
// work together; the next two figures split it.
void BM_SdkSteadyArFrame(benchmark::State& state) {
  DataFolder data;
  SdkRun run(data.path(), /*cameraGranted=*/true);
  if (std::string why = Settle(run); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  MeasureFrames(state, run);
  if (!FlennMultiTarget::instance()->isTracking()) state.SkipWithError("tracking was lost while measured");
}
BENCHMARK(BM_SdkSteadyArFrame)->Unit(benchmark::kMicrosecond);

// The same steady frame with the app's behaviours disabled: the engine's share.
void BM_SdkSteadyArFrameEngineShare(benchmark::State& state) {
  DataFolder data;
  SdkRun run(data.path(), /*cameraGranted=*/true);
  if (std::string why = Settle(run); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  DisableAppBehaviours(run.world);
  run.world.RunFrames(2);
  MeasureFrames(state, run);
}
BENCHMARK(BM_SdkSteadyArFrameEngineShare)->Unit(benchmark::kMicrosecond);

// The app logic of the steady frame alone: the per-frame and late calls of every running app
// behaviour of the scene, called as the frame calls them. In this state nothing else of the app
// runs in a frame (no status change, no deferred call, no routine). Target: under 10 us, no heap
// allocation.
void BM_SdkSteadyArAppLogic(benchmark::State& state) {
  DataFolder data;
  SdkRun run(data.path(), /*cameraGranted=*/true);
  if (std::string why = Settle(run); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  std::vector<engine::Behaviour*> app = AppBehaviours(run.world);
  bench::CallBehavioursCounting(state, app);
  if (!FlennMultiTarget::instance()->isTracking()) state.SkipWithError("tracking was lost while measured");
}
BENCHMARK(BM_SdkSteadyArAppLogic)->Unit(benchmark::kMicrosecond);

// Real time from the first frame of the loaded fixture scene until the SDK root has raised
// OnInitializationComplete and the AR library reports that it has started (the camera permission
// is granted, so Initialize starts it). The scene load before the first frame is not counted.
// Target: under 5 ms.
void BM_SdkStartUpToArStarted(benchmark::State& state) {
  DataFolder data;
  long frames = 0, runs = 0;
  for (auto _ : state) {
    SdkRun run(data.path(), /*cameraGranted=*/true);
    FlennCube::FlennCubeSDK* sdk = FlennCube::FlennCubeSDK::instance();
    if (!run.error().empty() || !sdk) {
      state.SkipWithError(run.error().empty() ? "no SDK root" : run.error().c_str());
      return;
    }
    bool initialized = false;
    sdk->OnInitializationComplete.Add(&initialized, [&initialized] { initialized = true; });
    auto start = std::chrono::steady_clock::now();
    int f = 0;
    while (!(initialized && run.tracker().isStarted()) && f < 600) {
      run.world.Step();
      ++f;
    }
    auto end = std::chrono::steady_clock::now();
    if (!initialized || !run.tracker().isStarted()) {
      state.SkipWithError("the SDK did not start the AR layer");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    frames += f;
    ++runs;
  }
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(runs > 0 ? runs : 1);
}
BENCHMARK(BM_SdkStartUpToArStarted)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
