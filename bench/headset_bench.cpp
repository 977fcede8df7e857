// Headset-view figures: the app logic of a steady HEADSET frame of the fixture main scene
// (tests/fixtures/sdk) with the gaze ray resting on its in-world button, the reticle grown, the
// lens built and the menu closed (time and heap allocations per frame), and one AdjustLens with
// the default 20 x 20 grid.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/input/gaze_caster.h"
#include "app/remote/flenn_conf.h"
#include "app/sdk/expanding_menu_manager.h"
#include "app/sdk/flenn_cube_sdk.h"
#include "app/sdk/lens_generator.h"
#include "bench/alloc_counter.h"
#include "bench/frame_counting.h"
#include "bench/sdk_fixture_run.h"
#include "engine/content/app_config.h"
#include "engine/content/resource_store.h"
#include "engine/content/scene_files.h"
#include "engine/core/engine.h"
#include "engine/platform/device.h"
#include "engine/platform/network.h"
#include "engine/platform/platform.h"
#include "tools/registration.h"

namespace {

using bench::DataFolder;

// The fixture scene on an Android phone held in landscape, no network, switched to the headset
// view and run past the headset library's ready notification, so the picker has built the lens.
class HeadsetRun {
 public:
  explicit HeadsetRun(const std::string& dataFolder) : run_(dataFolder, /*cameraGranted=*/false) {
    error = run_.loadError();
    if (!error.empty()) return;
    world.Step();
    FlennCube::FlennCubeSDK* sdk = FlennCube::FlennCubeSDK::instance();
    if (!sdk) {
      error = "no SDK root";
      return;
    }
    sdk->SwitchView();
    world.RunSeconds(4);  // the library is ready at 3 s; the reticle has grown on the button
    GazeCaster* caster = GazeCaster::instance();
    if (FlennCube::FlennCubeSDK::currentViewMode() != FlennCube::FlennCubeBase::ViewMode::HEADSET)
      error = "not in the headset view";
    else if (!LensGenerator::instance() || !LensGenerator::instance()->hasEyes())
      error = "the lens has no eyes";
    else if (!caster || !caster->GetCurrentGazeState())
      error = "the gaze does not rest on the button";
    else if (sdk->menuIsOpen())
      error = "the menu is open";
  }

 private:
  bench::SdkFixtureRun run_;

 public:
  engine::World& world = run_.world;
  std::string error;
  long logLines() const { return run_.logLines(); }
};

std::vector<engine::Behaviour*> AppBehaviours(engine::World& world) {
  static const std::set<std::string, std::less<>> kApp = {
      "FlennCubeSDK", "FlennCubeScreenRotateManager", "FlennConfigurationFile", "FlennCubeCore",
      "HeadsetCompatibilityCore", "FlennMultiTargetCore", "FlennConf", "FlennMultiTarget",
      "FlennTrackableEventHandler", "FlennMultiTargetGenerator", "DND", "FlennAndroidBridge", "AnimationToggle",
      "GazeCaster", "FlennReticle", "LensGenerator", "ExpandingMenuManager", "BasicGazeButton", "ToggleSprite"};
  return bench::RunningBehaviours(world, kApp);
}

// The per-frame and late calls of every running app behaviour in the steady headset frame: the
// gaze ray cast against the button, the reticle and the lens (built, so idle), the picker
// (closed). Target: under 15 us, no heap allocation.
void BM_HeadsetSteadyFrameAppLogic(benchmark::State& state) {
  DataFolder data;
  HeadsetRun run(data.path());
  if (!run.error.empty()) {
    state.SkipWithError(run.error.c_str());
    return;
  }
  std::vector<engine::Behaviour*> app = AppBehaviours(run.world);
  bench::CallBehavioursCounting(state, app);
  if (!GazeCaster::instance()->GetCurrentGazeState()) state.SkipWithError("the gaze left the button");
}
BENCHMARK(BM_HeadsetSteadyFrameAppLogic)->Unit(benchmark::kMicrosecond);

// The whole World::Step of the same frame, the engine's share included.
void BM_HeadsetSteadyFrame(benchmark::State& state) {
  DataFolder data;
  HeadsetRun run(data.path());
  if (!run.error.empty()) {
    state.SkipWithError(run.error.c_str());
    return;
  }
  bench::StepCountingFrames(state, run);
}
BENCHMARK(BM_HeadsetSteadyFrame)->Unit(benchmark::kMicrosecond);

// One AdjustLens with the default 20 x 20 grid: both old eyes destroyed, two meshes of 441
// vertices and 800 triangles built with distorted texture coordinates and normals. Target: under
// 50 us.
void BM_AdjustLens(benchmark::State& state) {
  engine::World world;
  engine::GameObject* spawn = world.CreateGameObject("Eyes");
  LensGenerator* lens = world.CreateGameObject("Lens")->AddComponent<LensGenerator>();
  lens->spawnLocation = spawn->transform();
  FlennCube::HeadsetsConfigurationData conf;
  conf.size = engine::Vector2(4.6f, 4.6f);
  conf.positions = engine::Vector2(6.3f, 0);
  conf.distortionCoefficients = engine::Vector2(0.22f, 0.24f);
  lens->AdjustLens(conf);
  for (auto _ : state) {
    lens->AdjustLens(conf);
    benchmark::DoNotOptimize(lens->eye(1));
  }
  world.DestroyImmediate(lens->gameObject());
}
BENCHMARK(BM_AdjustLens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
