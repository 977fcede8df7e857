// The SDK's main scene (tests/fixtures/sdk) run by headless scripts as `cubestory play --headless`
// runs it: start-up to the initialisation notification, the AR start behind the camera
// permission, found and lost from scripted tracking statuses carrying the hub's content, the view
// switch to the headset view and back, and the menu opened by a click. The runs' own state is read
// after every frame through the runner's observer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/device/recording_manager.h"
#include "app/input/toggle_sprite.h"
#include "app/remote/flenn_cube_core.h"
#include "app/sdk/flenn_cube_screen_rotate_manager.h"
#include "app/sdk/flenn_configuration_file.h"
#include "app/sdk/flenn_cube_sdk.h"
#include "app/tracking/flenn_multi_target.h"
#include "engine/core/engine.h"
#include "engine/platform/ar/ar_camera.h"
#include "engine/platform/ar/ar_tracker.h"
#include "engine/platform/platform.h"
#include "engine/platform/screen.h"
#include "engine/platform/device_plugin_headless.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "tests/support/temp_folder.h"
#include "tools/headless/runner.h"
#include "tests/integration/sdk_fixture_play.h"

namespace {

using FlennCube::FlennCubeSDK;

using sdk_fixture::kFixture;
using sdk_fixture::Played;
using sdk_fixture::Problems;

// The empty path asks PlayIn for a fresh data folder, so no run in this file starts from what an
// earlier one stored. `observe` runs inside this call; locals it captures by reference therefore
// need to live only until Play returns.
Played Play(const std::string& script, const std::function<void(engine::World&)>& observe = {}) {
  return sdk_fixture::PlayIn({}, script, observe);
}

engine::ArTracker& Tracker() { return engine::Platform::Current()->arTracker(); }
engine::Camera* MainCamera() { return engine::Camera::main(); }
// The null test on the texture comes first because a camera that draws to the screen and an SDK
// without a headset texture both hold null, and would otherwise compare as equal. A main camera
// must exist whenever the SDK does, as it is dereferenced unchecked.
bool DrawsToHeadsetTexture() {
  FlennCubeSDK* sdk = FlennCubeSDK::instance();
  return sdk && MainCamera()->targetTexture && MainCamera()->targetTexture == sdk->GetHeadsetTexture();
}

// The text ends in a newline so that a test can append further top-level keys such as stop,
// permissions or events straight after it. It names no permissions; tests that need one add their
// own block.
const char* kDevice = "device: {width: 1920, height: 1080, dpi: 400, orientation: landscapeLeft, "
                      "model: \"Pixel 7\", platform: android}\n"
                      "network: {reachable: false}\n";

// Subscribes in the observer call after the load, before the first frame runs, and counts how
// often the notification comes over five frames. Subscribing in a later frame would miss it, since
// it is raised in frame 1.
TEST(SdkMainSceneTest, StartsUpToTheInitialisationNotificationInTheFirstFrame) {
  // The -1 cannot be a frame number, so a notification that never came is told apart from one
  // raised in frame 0.
  int raised = 0, raisedInFrame = -1;
  bool subscribed = false;
  Played p = Play(std::string(kDevice) + "stop: {frames: 5}\n", [&](engine::World& world) {
    FlennCubeSDK* sdk = FlennCubeSDK::instance();
    // A failed ASSERT inside the observer leaves just this one call of the lambda. The run goes
    // on, and the observer is called again after the next frame.
    ASSERT_NE(sdk, nullptr);
    if (!subscribed) {  // after the load: the creation calls have run, no first-frame call yet
      subscribed = true;
      EXPECT_EQ(world.frameCount(), 0);
      EXPECT_EQ(sdk->GetHeadsetTexture(), nullptr);
      // The handler runs after this observer call has returned, so it holds the world by a copied
      // pointer, while the two counters are locals of the test and outlive the run.
      sdk->OnInitializationComplete.Add(&raised, [&, w = &world] {
        ++raised;
        raisedInFrame = w->frameCount();
      });
    }
  });
  EXPECT_EQ(p.status, 0);
  // Exactly one over the whole run, so a repeat in frames 2 to 5 would fail here as well.
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(raisedInFrame, 1);
  EXPECT_EQ(Problems(p.log), std::vector<std::string>{});
}

TEST(SdkMainSceneTest, StartUpLaysOutTheShell) {
  // The expectations sit behind a frame test in the observer. If frame 1 were never observed, none
  // of them would run and the test would pass empty, so the flag is checked after the run.
  bool checked = false;
  Played p = Play(std::string(kDevice) + "stop: {frames: 2}\n", [&](engine::World& world) {
    if (world.frameCount() != 1) return;
    checked = true;
    FlennCubeSDK* sdk = FlennCubeSDK::instance();
    EXPECT_FALSE(FlennCubeSDK::deviceIsTablet());
    EXPECT_EQ(world.targetFrameRate(), 60);
    EXPECT_NE(world.Find("EventSystem"), nullptr);
    for (const char* path : {"SDKCanvas/MenuPanel/Slot0/Flashlight", "SDKCanvas/MenuPanel/Slot1/ViewSwitch",
                             "SDKCanvas/MenuPanel/Slot2/HeadsetPicker", "SDKCanvas/MenuPanel/Slot3/Record"})
      EXPECT_NE(world.Find(path), nullptr) << path;
    // An ASSERT rather than an EXPECT, because the next two lines dereference the reticle.
    ASSERT_NE(sdk->reticleInstance(), nullptr);
    EXPECT_EQ(sdk->reticleInstance()->name(), "Reticle(Clone)");
    EXPECT_EQ(sdk->reticleInstance()->transform()->parent(), MainCamera()->transform());
    EXPECT_EQ(sdk->viewMode, FlennCube::FlennCubeBase::ViewMode::FULLSCREEN);
    EXPECT_EQ(MainCamera()->targetTexture, nullptr);
    // Find passes over switched-off objects, so this holds for a rig that is present but inactive.
    // Tests that need such objects walk them with ForEachObject.
    EXPECT_FALSE(world.Find("HeadsetViewSetup"));
    // No camera permission yet: the AR layer waits.
    EXPECT_FALSE(sdk->ardexInited());
    EXPECT_EQ(Tracker().initState(), engine::ArInitState::NotInitialized);
    // The hub removed its placeholder cube.
    EXPECT_EQ(world.Find("FlennMultiTarget/FlennMultiTargetScalerRoot/ReferenceCube(SelfDestroyOnRun)"), nullptr);
  });
  EXPECT_EQ(p.status, 0);
  EXPECT_TRUE(checked);
}

// Trackables of the dataset, renamed by the generator.
int DynamicTargets(engine::World& world) {
  // Counts by a piece of the name and not by the whole, so whatever stands before the colon or
  // after the dash does not matter. Zero means that the dataset has not been loaded yet.
  int n = 0;
  world.ForEachObject([&n](engine::GameObject& go) {
    n += go.name().find(":DynamicImageTarget-") != std::string::npos ? 1 : 0;
  });
  return n;
}

// Starts with the camera denied, then grants it at 1.0 s and clicks the scene's CameraGranted
// object at the same time. At 60 frames a second that is frame 60, so the tracker must still be
// idle before it and must run within a few frames after it.
TEST(SdkMainSceneTest, ArStartsAfterAScriptedCameraGrant) {
  int startedAt = -1, loadedAt = -1;
  bool startedBeforeGrant = false;
  Played p = Play(std::string(kDevice) +
                      "permissions: {CAMERA: denied}\n"
                      "stop: {seconds: 2}\n"
                      "events:\n"
                      "  - {at: 1.0, permission: {CAMERA: granted}}\n"
                      "  - {at: 1.0, click: {object: SDKCanvas/CameraGranted}}\n",
                  [&](engine::World& world) {
                    // The limit lies between two frames: frame 59 is at about 0.983 s and is still
                    // checked, frame 60 is at 1.0 s and is not. A limit of exactly 1.0 could let
                    // rounding in the summed time pull frame 60 in.
                    if (world.time() < 0.99f && Tracker().initState() != engine::ArInitState::NotInitialized)
                      startedBeforeGrant = true;
                    // The negative start value makes both lines keep the first frame in which
                    // their condition holds; later frames leave it alone.
                    if (startedAt < 0 && Tracker().isStarted()) startedAt = world.frameCount();
                    if (loadedAt < 0 && DynamicTargets(world) > 0) loadedAt = world.frameCount();
                  });
  EXPECT_EQ(p.status, 0);
  EXPECT_FALSE(startedBeforeGrant);
  // Also catches a tracker that never started, as startedAt is then still -1. It is an ASSERT
  // because the comparisons below mean nothing without a start.
  ASSERT_GT(startedAt, 60);
  EXPECT_LE(startedAt, 64);
  EXPECT_EQ(loadedAt, startedAt);  // the dataset loads in the frame the library reports its start
  EXPECT_EQ(Problems(p.log), std::vector<std::string>{});
}

// Drives one target through tracked, extendedTracked and noPose at 1.0, 1.5 and 2.0 s. Each sample
// is taken 0.4 s after a change and 0.1 s before the next, so it reads a settled state and not the
// frame of the change itself.
TEST(SdkMainSceneTest, FoundAndLostFromScriptedStatusesCarryTheScaledContent) {
  struct Sample {
    bool found, tracking, contentShown;
    engine::Vector3 content;
  };
  std::vector<Sample> at;  // at 0.9 s, 1.4 s, 1.9 s and 2.4 s
  int founds = 0, losts = 0;
  bool subscribed = false;
  Played p = Play(std::string(kDevice) +
                      "permissions: {CAMERA: granted}\n"
                      "stop: {seconds: 2.5}\n"
                      "events:\n"
                      "  - {at: 1.0, pose: {target: FlennCube, position: [0, 0, 10], rotation: [0, 0, 0]}}\n"
                      "  - {at: 1.0, track: {target: FlennCube, status: tracked}}\n"
                      "  - {at: 1.5, pose: {target: FlennCube, position: [4, -2, 20], rotation: [0, 90, 0]}}\n"
                      "  - {at: 1.5, track: {target: FlennCube, status: extendedTracked}}\n"
                      "  - {at: 2.0, track: {target: FlennCube, status: noPose}}\n",
                  [&](engine::World& world) {
                    FlennMultiTarget* hub = FlennMultiTarget::instance();
                    if (!hub) return;
                    // The observer is called after every frame; without the flag each call would
                    // add the handlers again and one sighting would be counted many times.
                    if (!subscribed) {
                      subscribed = true;
                      hub->OnTrackingFound.Add(&founds, [&founds] { ++founds; });
                      hub->OnTrackingLost.Add(&losts, [&losts] { ++losts; });
                    }
                    int f = world.frameCount();
                    // Frame numbers at 60 frames a second: 54 / 60 = 0.9 s, 84 / 60 = 1.4 s, 114 /
                    // 60 = 1.9 s and 144 / 60 = 2.4 s. A change of the target frame rate would
                    // move the samples away from the scripted events.
                    if (f != 54 && f != 84 && f != 114 && f != 144) return;
                    engine::GameObject* content = world.Find("ARContent");
                    // The content is looked up twice. Find gives null once the hub has switched it
                    // off, which is the contentShown answer, while the walk over all objects still
                    // reaches it, so its position can be read when hidden.
                    engine::GameObject* any = nullptr;
                    world.ForEachObject([&any](engine::GameObject& go) {
                      if (go.name() == "ARContent") any = &go;
                    });
                    at.push_back({founds > 0, hub->isTracking(), content != nullptr,
                                  any ? any->transform()->position() : engine::Vector3()});
                  });
  EXPECT_EQ(p.status, 0);
  // Guards the indexing below: a run that ended early or never had a hub would leave fewer
  // samples.
  ASSERT_EQ(at.size(), 4u);
  // Before the first sighting the content stands as laid out.
  EXPECT_FALSE(at[0].tracking);
  EXPECT_TRUE(at[0].contentShown);
  // Tracked 10 units ahead of the camera at (0, 0, -35).
  EXPECT_TRUE(at[1].tracking);
  EXPECT_TRUE(at[1].contentShown);
  // The camera's z of -35 plus the pose's 10 gives -25. The pose has no rotation, so the values
  // are compared exactly.
  EXPECT_EQ(at[1].content, engine::Vector3(0, 0, -25));
  // Extended tracking raises nothing, and the content follows the new pose.
  EXPECT_TRUE(at[2].tracking);
  // The second pose is turned by 90 degrees, which brings rounding with it, hence the tolerance.
  // The z is -35 + 20 = -15.
  EXPECT_NEAR(at[2].content.x, 4, 1e-4);
  EXPECT_NEAR(at[2].content.y, -2, 1e-4);
  EXPECT_NEAR(at[2].content.z, -15, 1e-4);
  // Lost: the hub's children are switched off.
  EXPECT_FALSE(at[3].tracking);
  EXPECT_FALSE(at[3].contentShown);
  // The change from tracked to extendedTracked at 1.5 s would make this 2 if it counted as a new
  // sighting.
  EXPECT_EQ(founds, 1);
  EXPECT_EQ(losts, 1);
  EXPECT_EQ(Problems(p.log), std::vector<std::string>{});
}

// The only run here that starts upright, so it has its own device text in place of kDevice. The
// first click comes in portrait, the phone is turned half a second later, and the second click
// goes back; the samples fall between these steps.
TEST(SdkMainSceneTest, ViewSwitchToTheHeadsetAndBackSetsAndReleasesTheRenderTexture) {
  struct Sample {
    bool toTexture, rigActive, promptShown, portraitAllowed;
  };
  std::vector<Sample> at;  // at 0.9, 1.4, 1.9 and 2.4 s
  std::vector<bool> swaps;
  bool subscribed = false;
  Played p = Play("device: {width: 1080, height: 1920, dpi: 400, orientation: portrait, "
                  "model: \"Pixel 7\", platform: android}\n"
                  "network: {reachable: false}\n"
                  "stop: {seconds: 2.5}\n"
                  "events:\n"
                  "  - {at: 1.0, click: {object: SDKCanvas/MenuPanel/Slot1/ViewSwitch}}\n"
                  "  - {at: 1.5, orientation: landscapeLeft}\n"
                  "  - {at: 2.0, click: {object: SDKCanvas/MenuPanel/Slot1/ViewSwitch}}\n",
                  [&](engine::World& world) {
                    FlennCubeSDK* sdk = FlennCubeSDK::instance();
                    if (!subscribed) {
                      subscribed = true;
                      sdk->OnViewModeSwap.Add(&swaps, [&swaps](bool toHeadset) { swaps.push_back(toHeadset); });
                    }
                    int f = world.frameCount();
                    if (f != 54 && f != 84 && f != 114 && f != 144) return;
                    // Rig and prompt are searched among all objects, as both may exist while
                    // switched off and Find would then miss them.
                    engine::GameObject* rig = nullptr;
                    world.ForEachObject([&rig](engine::GameObject& go) {
                      if (go.name() == "HeadsetViewSetup") rig = &go;
                    });
                    engine::GameObject* prompt = nullptr;
                    world.ForEachObject([&prompt](engine::GameObject& go) {
                      if (go.name() == "RotatePhone") prompt = &go;
                    });
                    // An object that is not there counts as not shown, so the samples before the
                    // rig or the prompt exists need no case of their own.
                    at.push_back({DrawsToHeadsetTexture(), rig && rig->activeSelf(), prompt && prompt->activeSelf(),
                                  engine::Screen::autorotateToPortrait()});
                  });
  EXPECT_EQ(p.status, 0);
  ASSERT_EQ(at.size(), 4u);
  EXPECT_FALSE(at[0].toTexture);
  // Switched in portrait: the prompt asks for landscape, the camera still draws to the screen.
  EXPECT_FALSE(at[1].toTexture);
  EXPECT_TRUE(at[1].promptShown);
  // Portrait has to stay allowed at this point: the mode has been asked for, but the phone has not
  // been turned yet.
  EXPECT_TRUE(at[1].portraitAllowed);
  // Turned: the camera draws into the headset texture, the rig runs, portrait is off.
  EXPECT_TRUE(at[2].toTexture);
  EXPECT_TRUE(at[2].rigActive);
  EXPECT_FALSE(at[2].promptShown);
  EXPECT_FALSE(at[2].portraitAllowed);
  // Back to fullscreen: the texture is released from the camera.
  EXPECT_FALSE(at[3].toTexture);
  // Stricter than the sample above, which is also false for a camera that draws into some other
  // texture. Here the camera must have none; the run is over by now, so a camera that is gone is
  // accepted too.
  EXPECT_EQ(MainCamera() ? MainCamera()->targetTexture : nullptr, nullptr);
  EXPECT_FALSE(at[3].rigActive);
  EXPECT_TRUE(at[3].portraitAllowed);
  // One entry for each of the two clicks, in order: true towards the headset, false back. The turn
  // of the phone at 1.5 s adds none of its own.
  EXPECT_EQ(swaps, (std::vector<bool>{true, false}));
  EXPECT_EQ(Problems(p.log), std::vector<std::string>{});
}

// Clicks the same button twice and compares the SDK's own flag with the state of the panel's
// animator, so that the logic and what is seen on screen cannot drift apart unnoticed.
TEST(SdkMainSceneTest, MenuOpensAndClosesByClicksOnItsButton) {
  std::vector<bool> open;  // at 0.9, 1.4 and 1.9 s
  std::vector<std::string> panel;
  Played p = Play(std::string(kDevice) +
                      "stop: {seconds: 2}\n"
                      "events:\n"
                      "  - {at: 1.0, click: {object: SDKCanvas/MenuCorner/MenuButton}}\n"
                      "  - {at: 1.5, click: {object: SDKCanvas/MenuCorner/MenuButton}}\n",
                  [&](engine::World& world) {
                    int f = world.frameCount();
                    if (f != 54 && f != 84 && f != 114) return;
                    open.push_back(FlennCubeSDK::instance()->menuIsOpen());
                    // The panel is looked up with Find while the menu is closed as well, so
                    // closing must leave the object active and move it by animation alone.
                    // Switching it off would make Find return null here.
                    auto* animator = world.Find("SDKCanvas/MenuPanel")->GetComponent<engine::Animator>();
                    panel.push_back(animator->GetCurrentAnimatorStateInfo().name);
                  });
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(open, (std::vector<bool>{false, true, false}));
  // Before the first click the animator reports no state name; after that the name follows the
  // clicks.
  EXPECT_EQ(panel, (std::vector<std::string>{"", "Open", "Close"}));
  EXPECT_EQ(Problems(p.log), std::vector<std::string>{});
}

// Switches to the headset view at 0.5 s, loads the scene again in frame 60 and looks at the result
// in frame 70, which leaves the new scene ten frames to start. The mode must outlive the SDK
// object that was switched.
TEST(SdkMainSceneTest, ReloadedMainSceneStartsInTheHeadsetView) {
  FlennCubeSDK* first = nullptr;
  bool reloaded = false, checked = false;
  Played p = Play(std::string(kDevice) +
                      "permissions: {CAMERA: granted}\n"
                      "stop: {seconds: 1.5}\n"
                      "events:\n"
                      "  - {at: 0.5, click: {object: SDKCanvas/MenuPanel/Slot1/ViewSwitch}}\n",
                  [&](engine::World& world) {
                    int f = world.frameCount();
                    // Kept for comparing addresses alone. After the reload the object behind it
                    // may be gone, so it must not be dereferenced.
                    if (f == 1) first = FlennCubeSDK::instance();
                    if (f == 60) {
                      // If the view was not switched by now, this returns before the reload, and
                      // the check of `reloaded` after the run fails too.
                      ASSERT_TRUE(DrawsToHeadsetTexture());
                      world.LoadScene(0);  // as a completed dataset update does
                      reloaded = true;
                    }
                    if (f != 70) return;
                    checked = true;
                    FlennCubeSDK* sdk = FlennCubeSDK::instance();
                    ASSERT_NE(sdk, nullptr);
                    EXPECT_NE(sdk, first);
                    EXPECT_EQ(sdk->viewMode, FlennCube::FlennCubeBase::ViewMode::HEADSET);
                    EXPECT_TRUE(DrawsToHeadsetTexture());
                    EXPECT_NE(world.Find("HeadsetViewSetup"), nullptr);
                    // Exactly one of each: the reload must neither leave the old scene's objects
                    // behind nor add a second set next to them.
                    EXPECT_EQ(world.FindObjectsOfType<FlennMultiTarget>(true).size(), 1u);
                    EXPECT_EQ(world.FindObjectsOfType<FlennCube::FlennCubeSDK>(true).size(), 1u);
                  });
  EXPECT_EQ(p.status, 0);
  EXPECT_TRUE(reloaded);
  EXPECT_TRUE(checked);
  EXPECT_EQ(Problems(p.log), std::vector<std::string>{});
}

// Follows a scale factor from the configuration through OnValidate to the core and to the scaler
// root in the scene. Three samples in one frame show the value before listening, after registering
// and after a further change.
TEST(SdkMainSceneTest, ConfigurationChangesReachTheCoreOnlyOnceListenedTo) {
  std::vector<float> factors, rootScales;
  Played p = Play(std::string(kDevice) + "stop: {frames: 4}\n", [&](engine::World& world) {
    if (world.frameCount() != 2) return;
    FlennCubeSDK* sdk = FlennCubeSDK::instance();
    FlennConfigurationFile* conf = world.Find("FlennCubeSDK")->GetComponent<FlennConfigurationFile>();
    auto* core = FlennCube::FlennCubeCore::instance();
    engine::Transform* root = world.Find("FlennMultiTarget/FlennMultiTargetScalerRoot")->transform();
    // Reads both ends of the chain together, so a handler that updated the core but not the scene
    // would show up as two different lists.
    auto sample = [&] {
      factors.push_back(core->cubeScaleFactor);
      rootScales.push_back(root->localScale().x);
    };
    conf->chosenScaleFactor = 0.1f;
    conf->OnValidate();  // nobody listens yet
    sample();
    sdk->RegisterListeners();  // runs the handler once
    sample();
    conf->chosenScaleFactor = 0.2f;
    conf->OnValidate();
    sample();
  });
  EXPECT_EQ(p.status, 0);
  // The first 0.1 does not arrive, so 0.072 from the start-up stands. Registering then runs the
  // handler, which picks up the waiting 0.1, and the last OnValidate brings 0.2 at once. The
  // floats are compared exactly because the chosen value is expected to arrive unchanged.
  EXPECT_EQ(factors, (std::vector<float>{0.072f, 0.1f, 0.2f}));
  EXPECT_EQ(rootScales, (std::vector<float>{0.072f, 0.1f, 0.2f}));
}

// Plays one script twice in the same process and compares the logs. Besides timing and ordering,
// this catches state that the first run leaves behind in singletons or statics and that changes
// what the second one logs.
TEST(SdkMainSceneTest, TheSameScriptGivesTheSameLog) {
  std::string script = std::string(kDevice) +
                       "permissions: {CAMERA: granted}\n"
                       "stop: {seconds: 3}\n"
                       "events:\n"
                       "  - {at: 0.5, click: {object: SDKCanvas/MenuCorner/MenuButton}}\n"
                       "  - {at: 1.0, track: {target: FlennCube, status: tracked}}\n"
                       "  - {at: 1.5, click: {object: SDKCanvas/MenuPanel/Slot1/ViewSwitch}}\n"
                       "  - {at: 2.0, track: {target: FlennCube, status: noPose}}\n"
                       "  - {at: 2.5, click: {object: SDKCanvas/MenuPanel/Slot1/ViewSwitch}}\n";
  // Puts frame, level and text of each entry into one string, so a message that comes one frame
  // later counts as a difference even when its text is the same.
  auto text = [](const Played& p) {
    std::string all;
    for (const auto& l : p.log) all += std::to_string(l.frame) + "\t" + l.level + "\t" + l.text + "\n";
    return all;
  };
  Played first = Play(script);
  Played second = Play(script);
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(text(first), text(second));
}

// Four presses of the record button, of which the first and third count. The presses at 1.5 and
// 5.0 s come half a second after one that took effect and are ignored; the one at 4.5 s, 3.5 s
// after the start, is accepted. The plugin is scripted to accept the recording.
TEST(SdkMainSceneTest, RecordingStartsAndStopsFromTheMenuWithThePluginsAnswers) {
  struct Sample {
    bool recording, viewEntries, frozen, onSprite;
    engine::ScreenOrientation screen;
  };
  std::vector<Sample> at;  // at 0.9, 1.4, 2.4, 4.9 and 5.4 s
  int starts = 0, stops = 0;
  Played p = Play(std::string(kDevice) +
                      "permissions: {READ_EXTERNAL_STORAGE: granted, RECORD_AUDIO: granted}\n"
                      "plugin: {recording: accept}\n"
                      "stop: {seconds: 5.5}\n"
                      "events:\n"
                      "  - {at: 1.0, click: {object: SDKCanvas/MenuPanel/Slot3/Record}}\n"
                      "  - {at: 1.5, click: {object: SDKCanvas/MenuPanel/Slot3/Record}}\n"
                      "  - {at: 2.0, click: {object: SDKCanvas/MenuPanel/Slot1/ViewSwitch}}\n"
                      "  - {at: 2.0, orientation: portrait}\n"
                      "  - {at: 4.5, click: {object: SDKCanvas/MenuPanel/Slot3/Record}}\n"
                      "  - {at: 5.0, click: {object: SDKCanvas/MenuPanel/Slot3/Record}}\n",
                  [&](engine::World& world) {
                    // calls() holds the whole history of the run, so the counts are started afresh
                    // in each frame; adding on top would count the same call again and again.
                    // After the run they hold the totals of the last observed frame.
                    starts = stops = 0;
                    for (const auto& call : engine::Platform::Current()->headlessDevicePlugin()->calls()) {
                      starts += call.method == "StartRecordingFromZarn";
                      stops += call.method == "StopRecordingFromZarn";
                    }
                    int f = world.frameCount();
                    // At 60 frames a second these are 0.9, 1.4, 2.4, 4.9 and 5.4 s. Each falls 0.4
                    // s after a scripted press or turn, except the first, which shows the state
                    // before any of them.
                    if (f != 54 && f != 84 && f != 144 && f != 294 && f != 324) return;
                    RecordingManager* recorder = RecordingManager::instance();
                    engine::GameObject* record = world.Find("SDKCanvas/MenuPanel/Slot3/Record");
                    engine::GameObject* viewSwitch = world.Find("SDKCanvas/MenuPanel/Slot1/ViewSwitch");
                    ASSERT_TRUE(recorder && record && viewSwitch);
                    auto* rotate = FlennCube::FlennCubeScreenRotateManager::instance();
                    // The on sprite is recognised by comparing the image's current sprite with the
                    // one ToggleSprite holds for the on state. Without a rotate manager the
                    // orientation counts as not frozen.
                    at.push_back({recorder->isRecording(), viewSwitch->GetComponent<engine::Button>()->interactable,
                                  rotate && rotate->isLockedMode(),
                                  record->GetComponent<engine::Image>()->sprite ==
                                      record->GetComponent<ToggleSprite>()->onSprite,
                                  engine::Screen::orientation()});
                  });
  EXPECT_EQ(p.status, 0);
  ASSERT_EQ(at.size(), 5u);
  using O = engine::ScreenOrientation;
  EXPECT_FALSE(at[0].recording);
  EXPECT_TRUE(at[0].viewEntries);
  // Answered: recording, the view entries out, the orientation frozen, the on sprite.
  EXPECT_TRUE(at[1].recording);
  EXPECT_FALSE(at[1].viewEntries);
  EXPECT_TRUE(at[1].frozen);
  EXPECT_TRUE(at[1].onSprite);
  // The second press was within the busy time and the view switch is out of the menu: the phone
  // turned upright, but the screen stays as it was.
  EXPECT_TRUE(at[2].recording);
  // The phone was turned to portrait at 2.0 s, so LandscapeLeft at 2.4 s can only come from the
  // freeze.
  EXPECT_EQ(at[2].screen, O::LandscapeLeft);
  // Read after the run. The click on the view switch at 2.0 s came while the entry was not
  // interactable, so it must have left no trace in the mode.
  EXPECT_EQ(FlennCubeSDK::currentViewMode(), FlennCubeSDK::ViewMode::FULLSCREEN);
  // Stopped: everything undone, and the screen follows the phone again; the press at 5 s was
  // within the stop's busy time.
  for (const Sample& s : {at[3], at[4]}) {
    EXPECT_FALSE(s.recording);
    EXPECT_TRUE(s.viewEntries);
    EXPECT_FALSE(s.frozen);
    EXPECT_FALSE(s.onSprite);
    // The turn made during the recording is not lost: it takes effect once the freeze ends,
    // without a new orientation event in the script.
    EXPECT_EQ(s.screen, O::Portrait);
  }
  // Counted at the plugin, so an ignored press must not even have reached it.
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(stops, 1);
  std::vector<std::string> texts;
  for (const auto& l : p.log)
    if (l.text.starts_with("HandleRec")) texts.push_back(l.text);
  // Compared as a whole list, so a repeated, missing or swapped message fails.
  EXPECT_EQ(texts, (std::vector<std::string>{"HandleRecStartSetup", "HandleRecSaveComplete"}));
  EXPECT_EQ(Problems(p.log), std::vector<std::string>{});
}

}  // namespace
