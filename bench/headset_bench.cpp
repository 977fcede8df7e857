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
#include "engine/content/app_config.h"
#include "engine/content/resource_store.h"
#include "engine/content/scene_files.h"
#include "engine/core/engine.h"
#include "engine/platform/device.h"
#include "engine/platform/network.h"
#include "engine/platform/platform.h"
#include "tools/registration.h"

namespace {

std::filesystem::path Fixture() { return std::filesystem::path(CUBESTORY_SOURCE_DIR) / "tests" / "fixtures" / "sdk"; }

class DataFolder {
 public:
  DataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "headset_bench.XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~DataFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The fixture scene on an Android phone held in landscape, no network, switched to the headset
// view and run past the headset library's ready notification, so the picker has built the lens.
class HeadsetRun {
 public:
  explicit HeadsetRun(const std::string& dataFolder) {
    FlennCube::FlennCubeSDK::ResetStaticState();
    platform_->headlessDevice()->SetModel("Pixel 7");
    platform_->headlessDevice()->SetPlatform(engine::DevicePlatform::Android);
    platform_->headlessNetwork()->SetReachable(false);
    platform_->SetDataFolder(dataFolder);
    platform_->Attach(world);
    engine::Registry& registry = engine::Registry::Global();
    tools::RegisterAllComponents(registry);
    engine::AppConfigResult app = engine::LoadAppConfig(Fixture());
    if (!app.ok()) {
      error = app.errors.front();
      return;
    }
    platform_->settings() = app.config.settings;
    FlennCube::FlennConf::SetAppIdentity(app.config.id, app.config.version);
    store_ = std::make_unique<engine::ResourceStore>(world, registry, Fixture() / "resources");
    engine::UseSceneFiles(world, registry, store_.get(), app.config.scenes);
    if (!world.LoadSceneNow(0)) {
      error = "the fixture scene did not load";
      return;
    }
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

  engine::World world;
  std::string error;

 private:
  std::unique_ptr<engine::Platform> platform_ = engine::Platform::Headless();
  std::unique_ptr<engine::ResourceStore> store_;
};

std::vector<engine::Behaviour*> AppBehaviours(engine::World& world) {
  static const std::set<std::string, std::less<>> kApp = {
      "FlennCubeSDK", "FlennCubeScreenRotateManager", "FlennConfigurationFile", "FlennCubeCore",
      "HeadsetCompatibilityCore", "FlennMultiTargetCore", "FlennConf", "FlennMultiTarget",
      "FlennTrackableEventHandler", "FlennMultiTargetGenerator", "DND", "FlennAndroidBridge", "AnimationToggle",
      "GazeCaster", "FlennReticle", "LensGenerator", "ExpandingMenuManager", "BasicGazeButton", "ToggleSprite"};
  std::vector<engine::Behaviour*> out;
  world.ForEachObject([&out](engine::GameObject& go) {
    for (const auto& c : go.components())
      if (auto* b = dynamic_cast<engine::Behaviour*>(c.get()); b && b->isActiveAndEnabled() && kApp.count(b->GetType().name()))
        out.push_back(b);
  });
  return out;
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
  const long allocationsBefore = bench::allocations.load();
  long frames = 0;
  for (auto _ : state) {
    for (engine::Behaviour* b : app) b->Update();
    for (engine::Behaviour* b : app) b->LateUpdate();
    ++frames;
  }
  const double n = static_cast<double>(frames > 0 ? frames : 1);
  state.counters["allocs_per_frame"] = static_cast<double>(bench::allocations.load() - allocationsBefore) / n;
  state.counters["behaviours"] = static_cast<double>(app.size());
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
  const long allocationsBefore = bench::allocations.load();
  long frames = 0;
  for (auto _ : state) {
    run.world.Step();
    ++frames;
  }
  const double n = static_cast<double>(frames > 0 ? frames : 1);
  state.counters["allocs_per_frame"] = static_cast<double>(bench::allocations.load() - allocationsBefore) / n;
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
