/*
 * Drives the simulated AR tracker through its life: initialisation, camera start, dataset loading
 * and activation, then status and pose reports on trackables. A test scripts what the tracker
 * should see, steps the world, and reads the outcome from the tracker, from scene objects or from
 * the log. The world's frame hook ticks the tracker, so scripted statuses and poses reach the
 * trackables after a step. The order matters: the tracker must be initialised before its object
 * tracker can start, and datasets are activated while the object tracker is stopped.
 */
#include "engine/platform/ar/simulated_ar_tracker.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/ar/ar_camera.h"
#include "engine/platform/ar/ar_trackable.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

// Two of the three images are faces of Cube, so loading gives two trackables: Poster at index 0
// and Cube at index 1.
const char* const kDataset = R"(<TrackingDataset version="1">
  <ImageTarget name="Cube.Front" size="0.072 0.072"/>
  <ImageTarget name="Cube.Back" size="0.072 0.072"/>
  <ImageTarget name="Poster" size="0.2 0.3"/>
  <CubeTarget name="Cube">
    <Part name="Cube.Front" translation="0 0 0.036" rotation="0 0 0"/>
    <Part name="Cube.Back" translation="0 0 -0.036" rotation="0 180 0"/>
  </CubeTarget>
</TrackingDataset>
)";

using Change = std::pair<ArTrackableStatus, ArTrackableStatus>;

// Keeps status changes in arrival order, so a test can check both the transitions and that no
// extra one was reported.
class StatusRecorder : public Behaviour {
  ENGINE_COMPONENT(StatusRecorder, Behaviour)

 public:
  std::vector<Change> changes;
  void OnChange(ArTrackableStatus previous, ArTrackableStatus now) { changes.emplace_back(previous, now); }
};

// A world with an AR camera 35 units behind the origin, the tracker ticked at step 2 as a
// Platform does, and a dataset on disk.
class SimulatedArTrackerTest : public ::testing::Test {
 protected:
  SimulatedArTrackerTest() {
    world.AddFrameHook(FramePhase::PlatformEvents, [this] { tracker.OnPlatformEvents(world.deltaTime()); });
    cameraObject = world.CreateGameObject("ARCamera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform()->SetPosition({0, 0, -35});
    arCamera = cameraObject->AddComponent<ArCamera>();
    // Off from the start, so that a test decides when the camera session begins; an enabled
    // component would start it once the tracker is initialised.
    arCamera->SetEnabled(false);
    test_support::WriteFileBytes(dir.Path("Set.xml"), kDataset);
    test_support::WriteFileBytes(dir.Path("Set.dat"), "features");
  }

  // Init, camera on, a loaded and active dataset, object tracker running.
  ArDataSet* StartTracking() {
    // Init finishes in a later frame, so a step comes before the camera is switched on, and a
    // second one lets the camera start.
    tracker.Init();
    world.Step();
    arCamera->SetEnabled(true);
    world.Step();
    ArDataSet* set = tracker.objectTracker().CreateDataSet();
    EXPECT_TRUE(set->Load(dir.Path("Set.xml")));
    tracker.objectTracker().Stop();
    EXPECT_TRUE(tracker.objectTracker().ActivateDataSet(set));
    EXPECT_TRUE(tracker.objectTracker().Start());
    return set;
  }

  test_support::TempFolder dir;
  World world;
  SimulatedArTracker tracker;
  GameObject* cameraObject = nullptr;
  ArCamera* arCamera = nullptr;
};

TEST_F(SimulatedArTrackerTest, InitialisesAndAnnouncesTheStartInLaterFrames) {
  std::vector<int> startedInFrames;
  tracker.onStarted.Add(this, [&startedInFrames] { startedInFrames.push_back(Time::frameCount()); });

  world.Step();
  tracker.Init();
  EXPECT_EQ(tracker.initState(), ArInitState::Initializing);
  world.Step();
  EXPECT_EQ(tracker.initState(), ArInitState::Initialized);
  EXPECT_FALSE(tracker.isStarted());  // the camera component is still off

  arCamera->SetEnabled(true);
  EXPECT_TRUE(startedInFrames.empty());
  world.RunFrames(3);
  // One step came before Init and one after it, so the camera is enabled after frame 2. The three
  // frames run here are 3, 4 and 5, and a single entry of 3 shows the start is announced once.
  EXPECT_EQ(startedInFrames, std::vector<int>{3});
  EXPECT_TRUE(tracker.isStarted());
  EXPECT_TRUE(tracker.cameraDevice().isRunning());

  // A stopped camera stays off while its component stays on; Start brings it back.
  EXPECT_TRUE(tracker.cameraDevice().Stop());
  world.RunFrames(2);
  EXPECT_FALSE(tracker.cameraDevice().isRunning());
  EXPECT_TRUE(tracker.cameraDevice().Start());
  world.Step();
  EXPECT_EQ(startedInFrames, (std::vector<int>{3, 8}));

  // A new scene's camera component starts a new camera session.
  world.DestroyImmediate(cameraObject);
  // From here on cameraObject and arCamera no longer stand for live objects. The new component is
  // left enabled, so one step is enough to announce a start in frame 9.
  world.CreateGameObject("ARCamera2")->AddComponent<ArCamera>();
  world.Step();
  EXPECT_EQ(startedInFrames, (std::vector<int>{3, 8, 9}));

  SimulatedArTracker failing;
  failing.SetInitFails(true);
  failing.Init();
  LogCapture log;
  world.Step();
  // No hook ticks this second tracker, so the test does it by hand.
  failing.OnPlatformEvents(world.deltaTime());
  EXPECT_EQ(failing.initState(), ArInitState::Failed);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "AR tracker initialisation failed (scripted)"));
}

TEST_F(SimulatedArTrackerTest, LoadsOneTrackablePerTargetOnNewObjects) {
  ArDataSet* set = StartTracking();
  std::vector<ArTrackable*> all = tracker.trackables();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->trackableName(), "Poster");
  EXPECT_EQ(all[1]->trackableName(), "Cube");
  EXPECT_EQ(all[0]->gameObject()->name(), "New Game Object");
  EXPECT_EQ(all[1]->gameObject()->name(), "New Game Object");
  EXPECT_EQ(set->trackables(), all);
  EXPECT_TRUE(set->isActive());

  LogCapture log;
  // Refused even though the path is the same one: a dataset takes one successful load.
  EXPECT_EQ(set->Load(dir.Path("Set.xml")).error,
            "this dataset already holds '" + dir.Path("Set.xml") + "'; create another for '" + dir.Path("Set.xml") + "'");
  ArDataSet* missing = tracker.objectTracker().CreateDataSet();
  ArResult result = missing->Load(dir.Path("None.xml"));
  EXPECT_FALSE(result);
  EXPECT_EQ(result.error, "Cannot read dataset description '" + dir.Path("None.xml") + "': no such file");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "AR dataset not loaded: " + result.error));
  // The object tracker is running here as well, yet the message is about the dataset not being
  // loaded, so that reason takes precedence.
  EXPECT_FALSE(tracker.objectTracker().ActivateDataSet(missing));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "AR dataset not activated: the dataset is not loaded"));
  // Activation needs a stopped object tracker.
  ArDataSet* second = tracker.objectTracker().CreateDataSet();
  ASSERT_TRUE(second->Load(dir.Path("Set.xml"), dir.Path("Set.dat")));
  EXPECT_FALSE(tracker.objectTracker().ActivateDataSet(second));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "AR dataset not activated: the object tracker is running; stop it first"));
  // Loading creates trackables even without activation: two from the first set and two from the
  // second, which destroying that set takes away again.
  EXPECT_EQ(tracker.trackables().size(), 4u);

  EXPECT_TRUE(tracker.objectTracker().DestroyDataSet(second));
  EXPECT_EQ(tracker.trackables().size(), 2u);
}

TEST_F(SimulatedArTrackerTest, ReportsScriptedStatusChangesAndPlacesTrackablesAtTheirPoses) {
  tracker.SetStatus("Cube", ArTrackableStatus::Tracked);  // before the dataset exists
  StartTracking();
  ArTrackable* cube = tracker.trackables()[1];
  auto* recorder = cube->gameObject()->AddComponent<StatusRecorder>();
  cube->statusChanged.Add(recorder, &StatusRecorder::OnChange);

  world.Step();
  EXPECT_EQ(cube->status(), ArTrackableStatus::Tracked);
  EXPECT_EQ(tracker.trackables()[0]->status(), ArTrackableStatus::NoPose);
  // No pose given: 35 units straight ahead of the camera, turned as the camera is.
  EXPECT_LT(Vector3::Distance(cube->transform()->position(), Vector3(0, 0, 0)), 1e-4f);

  cameraObject->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  tracker.SetStatus("Cube", ArTrackableStatus::ExtendedTracked);
  world.Step();
  // Turned by 90 degrees about y, the camera looks along +x, so 35 units ahead of (0, 0, -35) is
  // (35, 0, -35).
  EXPECT_LT(Vector3::Distance(cube->transform()->position(), Vector3(35, 0, -35)), 1e-3f);
  EXPECT_LT(Quaternion::Angle(cube->transform()->rotation(), Quaternion::Euler(0, 90, 0)), 0.01f);

  cameraObject->transform()->SetRotation(Quaternion::identity());
  // A pose is relative to the camera. With the camera's rotation back to identity, 0.4 ahead of z
  // = -35 gives z = -34.6, and the 30 degree turn carries over unchanged.
  tracker.SetPose("Cube", {0, 0, 0.4f}, Quaternion::Euler(0, 30, 0));
  world.Step();
  EXPECT_LT(Vector3::Distance(cube->transform()->position(), Vector3(0, 0, -34.6f)), 1e-4f);
  EXPECT_LT(Quaternion::Angle(cube->transform()->rotation(), Quaternion::Euler(0, 30, 0)), 0.01f);

  // The object tracker stops: everything loses its pose; the object stays where it was seen.
  tracker.objectTracker().Stop();
  world.Step();
  EXPECT_LT(Vector3::Distance(cube->transform()->position(), Vector3(0, 0, -34.6f)), 1e-4f);

  // A disabled trackable is left alone.
  EXPECT_TRUE(tracker.objectTracker().Start());
  // The script still says ExtendedTracked and the object tracker runs again, so it is the disabled
  // state that keeps the status at NoPose.
  cube->SetEnabled(false);
  world.RunFrames(2);
  EXPECT_EQ(cube->status(), ArTrackableStatus::NoPose);

  // The new pose set while ExtendedTracked adds no entry, since the status itself did not change.
  const std::vector<Change> expected = {
      {ArTrackableStatus::NoPose, ArTrackableStatus::Tracked},
      {ArTrackableStatus::Tracked, ArTrackableStatus::ExtendedTracked},
      {ArTrackableStatus::ExtendedTracked, ArTrackableStatus::NoPose},
  };
  EXPECT_EQ(recorder->changes, expected);
}

TEST_F(SimulatedArTrackerTest, TorchNeedsARunningCameraAndFocusModesCanBeRefused) {
  ArCameraDevice& camera = tracker.cameraDevice();
  EXPECT_FALSE(camera.SetFlashTorchMode(true));
  EXPECT_TRUE(camera.SetFocusMode(ArFocusMode::ContinuousAuto));  // kept for when the camera runs
  EXPECT_EQ(camera.focusMode(), ArFocusMode::ContinuousAuto);
  tracker.SetFocusModeSupported(ArFocusMode::Macro, false);
  EXPECT_FALSE(camera.SetFocusMode(ArFocusMode::Macro));
  EXPECT_EQ(camera.focusMode(), ArFocusMode::ContinuousAuto);

  LogCapture log;
  EXPECT_FALSE(tracker.objectTracker().Start());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "AR object tracker cannot start: the tracker is NotInitialized"));

  StartTracking();
  EXPECT_TRUE(camera.SetFlashTorchMode(true));
  EXPECT_TRUE(camera.torchOn());
  EXPECT_TRUE(camera.Deinit());
  EXPECT_FALSE(camera.torchOn());
  EXPECT_FALSE(camera.SetFlashTorchMode(true));
  tracker.SetTorchAvailable(false);
  // The camera is started again so that the torch is refused for being unavailable, not for a
  // stopped camera.
  EXPECT_TRUE(camera.Start());
  EXPECT_FALSE(camera.SetFlashTorchMode(true));
}

}  // namespace
}  // namespace engine
