#pragma once
// The SDK fixture main scene (tests/fixtures/sdk) loaded headless for the SDK benchmarks: an
// Android phone in landscape, no network (update checks fail at once), a temporary data folder.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "app/remote/flenn_conf.h"
#include "app/sdk/flenn_cube_sdk.h"
#include "bench/frame_counting.h"
#include "engine/content/app_config.h"
#include "engine/content/resource_store.h"
#include "engine/content/scene_files.h"
#include "engine/core/engine.h"
#include "engine/platform/ar/simulated_ar_tracker.h"
#include "engine/platform/device.h"
#include "engine/platform/device_plugin_headless.h"
#include "engine/platform/network.h"
#include "engine/platform/platform.h"
#include "tools/registration.h"

namespace bench {

inline std::filesystem::path SdkFixture() {
  return std::filesystem::path(CUBESTORY_SOURCE_DIR) / "tests" / "fixtures" / "sdk";
}

// A temporary persistent data folder, removed with it.
class DataFolder {
 public:
  DataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sdk_bench.XXXXXX").string();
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

// The fixture scene (or scene 0 of another content folder) loaded (its creation calls run, no
// frame yet). Member order: the log counter outlives the world, the store and the platform end
// before the world.
class SdkFixtureRun {
  LogCounter log_;

 public:
  // The headset store announces the server path it uses at every start: no problem of the run.
  // `expected` are further warnings a content folder writes on every run.
  SdkFixtureRun(const std::string& dataFolder, bool cameraGranted,
                const std::filesystem::path& content = SdkFixture(), std::vector<std::string> expected = {})
      : log_([&expected] {
          expected.push_back("Set To Run mode");
          return std::move(expected);
        }()) {
    FlennCube::FlennCubeSDK::ResetStaticState();
    platform_->headlessDevice()->SetModel("Pixel 7");
    platform_->headlessDevice()->SetPlatform(engine::DevicePlatform::Android);
    platform_->headlessNetwork()->SetReachable(false);
    if (cameraGranted) platform_->headlessDevicePlugin()->SetPermission("CAMERA", engine::PermissionState::Granted);
    platform_->SetDataFolder(dataFolder);
    platform_->Attach(world);
    engine::Registry& registry = engine::Registry::Global();
    tools::RegisterAllComponents(registry);
    engine::AppConfigResult app = engine::LoadAppConfig(content);
    if (!app.ok()) {
      loadError_ = app.errors.front();
      return;
    }
    platform_->settings() = app.config.settings;
    FlennCube::FlennConf::SetAppIdentity(app.config.id, app.config.version);
    store_ = std::make_unique<engine::ResourceStore>(world, registry, content / "resources");
    engine::UseSceneFiles(world, registry, store_.get(), app.config.scenes, app.config.parameters);
    if (!world.LoadSceneNow(0)) loadError_ = "scene 0 of " + content.string() + " did not load: " + log_.firstProblem();
  }
  SdkFixtureRun(const SdkFixtureRun&) = delete;
  SdkFixtureRun& operator=(const SdkFixtureRun&) = delete;

  engine::World world;

  // Why the scene could not load; empty when it did.
  const std::string& loadError() const { return loadError_; }
  // The load error, else the first warning or error line since the start.
  std::string error() const { return !loadError_.empty() ? loadError_ : log_.firstProblem(); }
  long logLines() const { return log_.lines(); }
  engine::SimulatedArTracker& tracker() { return *platform_->simulatedArTracker(); }
  engine::HeadlessDevicePlugin& plugin() { return *platform_->headlessDevicePlugin(); }

 private:
  std::unique_ptr<engine::Platform> platform_ = engine::Platform::Headless();
  std::unique_ptr<engine::ResourceStore> store_;
  std::string loadError_;
};

// The behaviours of these types that run now (enabled on active objects), in hierarchy order.
inline std::vector<engine::Behaviour*> RunningBehaviours(engine::World& world,
                                                         const std::set<std::string, std::less<>>& types) {
  std::vector<engine::Behaviour*> out;
  world.ForEachObject([&](engine::GameObject& go) {
    for (const auto& c : go.components())
      if (auto* b = dynamic_cast<engine::Behaviour*>(c.get()); b && b->isActiveAndEnabled() && types.count(b->GetType().name()))
        out.push_back(b);
  });
  return out;
}

}  // namespace bench
