#pragma once
// A headless world for the tracking hub: the simulated AR tracker of a headless platform, a
// persistent folder holding a three-trackable dataset the dataset cache publishes, an AR camera
// 35 units behind the origin, and the hub with a scaled content root and a generator.
//
//   FlennMultiTarget (hub)
//     FlennMultiTargetScalerRoot
//       Content            mesh renderer + box collider
//     Extra                box collider
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/remote/flenn_multi_target_core.h"
#include "app/remote/register_remote.h"
#include "app/tracking/flenn_multi_target.h"
#include "app/tracking/flenn_multi_target_generator.h"
#include "app/tracking/flenn_trackable_event_handler.h"
#include "app/tracking/register_tracking.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/ar/ar_camera.h"
#include "engine/platform/ar/ar_trackable.h"
#include "engine/platform/ar/simulated_ar_tracker.h"
#include "engine/platform/network.h"
#include "engine/platform/persistent_files.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/temp_folder.h"

namespace tracking_test {

// Three targets, none a face of a cube: three trackables, in this order.
inline const char* const kDataset = R"(<TrackingDataset version="1">
  <ImageTarget name="Alpha" size="0.072 0.072"/>
  <ImageTarget name="Beta" size="0.072 0.072"/>
  <ImageTarget name="Gamma" size="0.072 0.072"/>
</TrackingDataset>
)";

using engine::ArTrackableStatus;

class TrackingWorld : public ::testing::Test {
 protected:
  TrackingWorld() {
    FlennCube::RegisterRemoteComponents(registry);
    RegisterTrackingComponents(registry);
    platform->SetDataFolder(data.Path());
    platform->headlessNetwork()->SetReachable(false);
    platform->Attach(world);
    engine::PersistentFiles& files = platform->files();
    files.CreateDirectory("/pbsdkdata/multicube");
    files.CreateDirectory("/pbsdkdata/playerprefs");
    files.WriteText("/pbsdkdata/multicube/FlennCube.xml", kDataset);
    files.WriteText("/pbsdkdata/multicube/FlennCube.dat", "features");
    files.WriteText("/pbsdkdata/playerprefs/cubeScaleFactor", "0.072");
    // The dataset cache publishes the path the generator loads.
    world.CreateGameObject("FlennCubeSDK")->AddComponent<FlennCube::FlennMultiTargetCore>();

    engine::GameObject* camera = world.CreateGameObject("ARCamera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition({0, 0, -35});
    camera->AddComponent<engine::Camera>();
    camera->AddComponent<engine::ArCamera>();
  }

  // The hub as a scene builds it: its tree first, then its creation call.
  FlennMultiTarget* MakeHub(HandleType type = HandleType::DisableChild) {
    engine::GameObject* go = world.CreateTemplateObject("FlennMultiTarget");
    auto* hub = go->AddComponent<FlennMultiTarget>();
    hub->trackingHandleType = type;
    engine::GameObject* root = world.CreateTemplateObject(FlennMultiTarget::kScalerRootName);
    root->transform()->SetParent(go->transform());
    hub->FlennMultiTargetScalerRoot = root->transform();
    engine::GameObject* content = world.CreateTemplateObject("Content");
    content->transform()->SetParent(root->transform());
    content->AddComponent<engine::MeshRenderer>();
    content->AddComponent<engine::BoxCollider>();
    engine::GameObject* extra = world.CreateTemplateObject("Extra");
    extra->transform()->SetParent(go->transform());
    extra->AddComponent<engine::BoxCollider>();
    engine::GameObject* live = world.Instantiate(*go);
    live->SetName("FlennMultiTarget");
    return live->GetComponent<FlennMultiTarget>();
  }

  // Hub, generator, AR start: the dataset is loaded and its trackables have started handlers.
  FlennMultiTarget* StartTracking(HandleType type = HandleType::DisableChild) {
    FlennMultiTarget* hub = MakeHub(type);
    world.CreateGameObject("Generator")->AddComponent<FlennMultiTargetGenerator>();
    world.Step();
    platform->arTracker().Init();
    world.RunFrames(4);
    return hub;
  }

  engine::SimulatedArTracker& tracker() { return *platform->simulatedArTracker(); }
  // The target's new status, seen at the next frame.
  void See(const std::string& target, ArTrackableStatus status) {
    tracker().SetStatus(target, status);
    world.Step();
  }
  FlennTrackableEventHandler* Handler(const std::string& target) const {
    for (engine::ArTrackable* t : platform->arTracker().trackables())
      if (t->trackableName() == target) return t->GetComponent<FlennTrackableEventHandler>();
    return nullptr;
  }
  engine::Transform* TrackableTransform(const std::string& target) const {
    for (engine::ArTrackable* t : platform->arTracker().trackables())
      if (t->trackableName() == target) return t->transform();
    return nullptr;
  }

  test_support::TempFolder data;
  engine::Registry registry;
  std::unique_ptr<engine::Platform> platform = engine::Platform::Headless();
  engine::World world;
};

// Counts the hub's notifications in order: "found" and "lost".
struct NotificationLog {
  explicit NotificationLog(FlennMultiTarget& hub) {
    hub.OnTrackingFound.Add(this, [this, &hub] { events.push_back(hub.isTracking() ? "found" : "found?"); });
    hub.OnTrackingLost.Add(this, [this, &hub] { events.push_back(hub.isTracking() ? "lost?" : "lost"); });
  }
  std::vector<std::string> events;
};

}  // namespace tracking_test
