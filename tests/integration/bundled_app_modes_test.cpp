// The bundled app (content/) in the ways a player may leave the title other than the plain
// fullscreen start: the headset view, a camera refused at the system dialog and granted later in
// the phone's settings, the story without a cube (scene 1, turned by keys), and a screen
// recording started and stopped with the record button. Each run goes through the real runner
// with the device plugin's scripted answers; the world is read after every frame.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/device/recording_manager.h"
#include "app/input/flenn_reticle.h"
#include "app/input/toggle_sprite.h"
#include "app/sdk/flenn_cube_screen_rotate_manager.h"
#include "app/sdk/flenn_cube_sdk.h"
#include "app/sdk/lens_generator.h"
#include "app/story/page.h"
#include "app/story/savable.h"
#include "app/tracking/flenn_multi_target.h"
#include "engine/platform/ar/ar_tracker.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "tests/integration/bundled_app_play.h"

namespace {

using namespace bundled_app;
using FlennCube::FlennCubeSDK;

// A phone that has granted everything before, past its first start: the title follows the splash.
const std::string kKnownPhone = std::string(kPhone) +
                                "permissions: {CAMERA: granted, READ_EXTERNAL_STORAGE: granted, "
                                "WRITE_EXTERNAL_STORAGE: granted, RECORD_AUDIO: granted}\n"
                                "prefs: {CubePagePop: \"done\"}\n";

// The menu's entries, under the slots the SDK root laid them out in.
const char* const kMenuButton = "SDKCanvas/MenuCorner/MenuButton";
const char* const kRecordButton = "Record";
const char* const kViewSwitch = "ViewSwitch";
const char* const kHeadsetPicker = "HeadsetPicker";

std::string ActivePage() {
  Page* active = Page::_instance.get();
  return active ? active->gameObject()->name() : "";
}

bool Interactable(engine::World& world, const char* path) {
  engine::GameObject* go = world.Find(path);
  engine::Button* button = go ? go->GetComponent<engine::Button>() : nullptr;
  return button && button->interactable;
}

bool ArStarted() { return engine::Platform::Current()->arTracker().isStarted(); }

// The headset button on the title: after the permission pages (nothing left to ask) the view
// swaps to the headset rig: the AR camera draws into the root's render texture, which the lens's
// two eyes show; the reticle, hidden from the intro's end, shows once the cube is found. The
// story is still chosen by the view: the cube's left side turned into the view's axis.
TEST(BundledAppModesTest, HeadsetButtonSwitchesToTheHeadsetViewAndTheViewChooses) {
  test_support::TempFolder data;
  bool headsetBeforeTitleLeft = false, rigShown = false, drawsIntoTexture = false, eyes = false;
  bool reticleHiddenBeforeFound = true, reticleShownAfterFound = false;
  Played p = Play(data.path(),
                  kKnownPhone +
                      "stop: {page: Woods}\n"
                      "events:\n"
                      "  - {at: 4.0, click: {object: " + kHeadsetButton + "}}\n" + CubeInView(6.0) +
                      // Once the options are open (the narration started at the intro's end),
                      // the cube's left side turned into the view.
                      "  - {at: 17.0, set: {object: CubeRoot, position: [0, 0, -31.5], rotation: [2, -87, 0], "
                      "jitter: 0.0001}}\n",
                  [&](engine::World& world) {
                    const float t = world.time();
                    if (t < 3.9f && FlennCubeSDK::currentViewMode() == FlennCube::FlennCubeBase::ViewMode::HEADSET)
                      headsetBeforeTitleLeft = true;
                    FlennReticle* reticle = FlennReticle::instance();
                    const bool reticleShown = reticle && reticle->reticle && reticle->reticle->gameObject()->activeInHierarchy();
                    if (t > 4.1f && t < 5.9f && reticleShown) reticleHiddenBeforeFound = false;
                    if (t > 5.0f && t < 5.1f) {
                      FlennCubeSDK* sdk = FlennCubeSDK::instance();
                      engine::Camera* camera = engine::Camera::main();
                      rigShown = Shown(world, "HeadsetViewSetup");
                      drawsIntoTexture = sdk && camera && camera->targetTexture &&
                                         camera->targetTexture == sdk->GetHeadsetTexture();
                      eyes = LensGenerator::instance() && LensGenerator::instance()->hasEyes();
                    }
                    if (t > 6.5f && t < 6.6f)
                      reticleShownAfterFound = reticleShown && reticle->isVRMode();
                  });
  ASSERT_EQ(p.status, 0) << p.transcript;
  EXPECT_FALSE(headsetBeforeTitleLeft);
  EXPECT_EQ(FlennCubeSDK::currentViewMode(), FlennCube::FlennCubeBase::ViewMode::HEADSET);
  EXPECT_TRUE(rigShown);
  EXPECT_TRUE(drawsIntoTexture);
  EXPECT_TRUE(eyes);
  EXPECT_TRUE(reticleHiddenBeforeFound) << "the reticle waits for the cube";
  EXPECT_TRUE(reticleShownAfterFound);
  EXPECT_NE(p.transcript.find("view: headset"), std::string::npos) << p.transcript;
  EXPECT_NE(FrameOf(p.log, "Process Should Done"), -1);
  EXPECT_NE(p.transcript.find("chose left \"Carry the star into the woods\" by turning the cube"), std::string::npos)
      << p.transcript;
  EXPECT_NE(p.transcript.find("page Woods (narration"), std::string::npos);
  EXPECT_TRUE(StoryStartsAfterTheIntro(p.transcript)) << p.transcript;
  EXPECT_EQ(Problems(p.log), std::vector<std::string>{});
}

// The camera refused at the system dialog: the camera-disabled page stays, and the AR layer stays
// off, however long the player waits; its button leads to the phone's settings, where the camera
// is turned on: the page goes, the storage page asks, the AR layer starts and the story opens on
// the cube once it is found.
TEST(BundledAppModesTest, CameraDeniedWaitsOnTheDisabledPageUntilTheSettingsGrantIt) {
  test_support::TempFolder data;
  int disabledShown = -1, disabledHidden = -1, arStarted = -1, photoPage = -1;
  bool arBeforeGrant = false, disabledWaited = false;
  int cameraRequests = 0, settingsOpened = 0;
  Played p = Play(data.path(),
                  std::string(kPhone) +
                      "prefs: {CubePagePop: \"done\"}\n"
                      "plugin: {requestPermission: {CAMERA: denied, READ_EXTERNAL_STORAGE: granted, "
                      "RECORD_AUDIO: granted}, settings: {CAMERA: granted}}\n"
                      "stop: {page: Woods}\n"
                      "events:\n"
                      "  - {at: 4.0, click: {object: " + kFullscreenButton + "}}\n"
                      "  - {at: 4.5, click: {object: " + kCameraPageDone + "}}\n"
                      "  - {at: 9.0, click: {object: " + kCameraDisabledDone + "}}\n"
                      "  - {at: 10.0, click: {object: " + kPhotoPageDone + "}}\n" +
                      CubeInView(11.0) + "  - {at: 11.5, choose: left}\n",
                  [&](engine::World& world) {
                    const int f = world.frameCount();
                    const bool shown = Shown(world, "IntroCanvas/Page_CameraDisabled");
                    if (shown && disabledShown < 0) disabledShown = f;
                    if (!shown && disabledShown >= 0 && disabledHidden < 0) disabledHidden = f;
                    if (world.time() > 8.9f && world.time() < 9.0f) disabledWaited = shown;
                    if (photoPage < 0 && Shown(world, "IntroCanvas/Page_PhotoAccess")) photoPage = f;
                    if (ArStarted() && arStarted < 0) arStarted = f;
                    if (disabledHidden < 0 && ArStarted()) arBeforeGrant = true;
                    cameraRequests = PluginCalls("requestPermission", "CAMERA");
                    settingsOpened = PluginCalls("goToSettings");
                  });
  ASSERT_EQ(p.status, 0) << p.transcript;
  EXPECT_GT(disabledShown, static_cast<int>(4.5 * 60));
  EXPECT_TRUE(disabledWaited);
  EXPECT_FALSE(arBeforeGrant);
  EXPECT_EQ(cameraRequests, 1);
  EXPECT_EQ(settingsOpened, 1);
  // Granted in the settings at 9 s: the page hides within a few frames, then the storage page.
  EXPECT_GT(disabledHidden, 9 * 60);
  EXPECT_LE(disabledHidden, 9 * 60 + 5);
  EXPECT_GT(photoPage, disabledHidden - 1);
  const int introDone = FrameOf(p.log, "Process Should Done");
  EXPECT_GT(introDone, 10 * 60);
  EXPECT_GT(arStarted, introDone);
  EXPECT_LT(arStarted, introDone + 10);
  EXPECT_NE(p.transcript.find("cube found"), std::string::npos);
  EXPECT_GE(FrameOf(p.log, "Unlock Options called on Garden"), 11 * 60);
  EXPECT_NE(p.transcript.find("page Woods (narration"), std::string::npos) << p.transcript;
  EXPECT_TRUE(StoryStartsAfterTheIntro(p.transcript)) << p.transcript;
  EXPECT_EQ(Problems(p.log), std::vector<std::string>{});
}

// The names of the top-level objects alive now, with how many of each.
std::map<std::string, int> RootObjects(engine::World& world) {
  std::map<std::string, int> names;
  world.ForEachObject([&names](engine::GameObject& go) {
    if (!go.transform()->parent()) ++names[go.name()];
  });
  return names;
}

// "Without a cube" on the title: scene 1 with its force2D garden, the AR camera stopped, only one
// of each object that keeps itself across scene loads, and the garden left by holding the left
// arrow key (the holder moves past the side's threshold) once the options are open.
TEST(BundledAppModesTest, TwoDModeFromTheTitleTurnsByKeysWithoutTheArCameraOrDuplicates) {
  test_support::TempFolder data;
  int scene = -1;
  std::string activeAtStart;
  bool cameraRunningInScene0 = false, cameraRunningIn2D = false, checked = false;
  std::map<std::string, int> roots;
  int arEnabled = -1;
  Played p = Play(data.path(),
                  kKnownPhone +
                      "stop: {page: Owl}\n"
                      "events:\n"
                      "  - {at: 4.0, click: {object: " + k2DButton + "}}\n"
                      "  - {at: 17.0, key: right, for: 1.5}\n",
                  [&](engine::World& world) {
                    const float t = world.time();
                    if (t > 3.8f && t < 3.9f)
                      cameraRunningInScene0 = engine::Platform::Current()->arTracker().cameraDevice().isRunning();
                    if (t > 4.5f && engine::Platform::Current()->arTracker().cameraDevice().isRunning())
                      cameraRunningIn2D = true;
                    if (checked || t < 5.0f) return;
                    checked = true;
                    scene = world.activeSceneIndex();
                    activeAtStart = ActivePage();
                    roots = RootObjects(world);
                    arEnabled = Savable("arEnabled", 1).GetInt();
                  });
  ASSERT_EQ(p.status, 0) << p.transcript;
  ASSERT_TRUE(checked);
  EXPECT_EQ(scene, 1);
  EXPECT_EQ(activeAtStart, "Garden");
  EXPECT_EQ(arEnabled, 0);
  EXPECT_TRUE(cameraRunningInScene0) << "the granted camera ran on the title";
  EXPECT_FALSE(cameraRunningIn2D);
  for (const auto& [name, count] : roots) EXPECT_EQ(count, 1) << name;
  EXPECT_EQ(roots.count("FlennAndroidBridge"), 1u);
  EXPECT_EQ(roots.count("FlennCubeSDK") + roots.count("IntroCanvas") + roots.count("FlennMultiTarget"), 0u);
  EXPECT_NE(p.transcript.find("chose right \"Ask the old owl for help\""), std::string::npos) << p.transcript;
  EXPECT_EQ(p.transcript.find("by turning the cube"), std::string::npos) << p.transcript;
  EXPECT_GE(FirstLineAt(p.transcript, "page Garden"), 4.0) << "scene 0's story never began";
  EXPECT_EQ(Problems(p.log), std::vector<std::string>{});
}

// Where the active page stands and how large it is, in the world.
struct PagePlace {
  engine::Vector3 position, scale;
};

PagePlace ActivePlace() {
  Page* active = Page::_instance.get();
  return active ? PagePlace{active->transform()->position(), active->transform()->lossyScale()} : PagePlace{};
}

// The restart button in 2D after a page turn: the woods and its neighbours go, the garden starts
// again on the holder at the first garden's size and place, and a key still takes its side: the
// owl comes in at the same size and slides back to the middle, as after any page turn.
TEST(BundledAppModesTest, TwoDRestartButtonStartsTheGardenAgainAtItsSizeAndKeysStillChoose) {
  test_support::TempFolder data;
  PagePlace first, restarted, owl;
  std::multiset<std::string> before, after;
  std::string activeAfter, activeAtEnd;
  bool restartSeen = false;
  Played p = Play(data.path(),
                  kKnownPhone +
                      "stop: {seconds: 50}\n"
                      "events:\n"
                      "  - {at: 4.0, click: {object: " + k2DButton + "}}\n"
                      "  - {at: 17.0, key: left, for: 1.5}\n"
                      "  - {at: 22.0, click: {object: Canvas/RestartButton}}\n"
                      "  - {at: 35.0, key: right, for: 1.5}\n",
                  [&](engine::World& world) {
                    const float t = world.time();
                    if (t > 16.0f && t < 16.1f) first = ActivePlace();
                    if (t > 21.8f && t < 21.9f) before = LivePages(world);
                    if (!restartSeen && t >= 22.0f) {
                      restartSeen = true;
                      after = LivePages(world);
                    }
                    if (t > 34.0f && t < 34.1f) {
                      restarted = ActivePlace();
                      activeAfter = ActivePage();
                    }
                    if (t > 49.8f && t < 49.9f) {
                      owl = ActivePlace();
                      activeAtEnd = ActivePage();
                    }
                  });
  ASSERT_EQ(p.status, 0) << p.transcript;
  EXPECT_EQ(before.count("Woods"), 1u);
  EXPECT_EQ(before.count("Mushrooms") + before.count("River"), 2u) << "the woods' neighbours preloaded";
  ASSERT_TRUE(restartSeen);
  EXPECT_EQ(after, std::multiset<std::string>{"Garden(Clone)"}) << "no page of the old story is left";
  EXPECT_NE(FrameOf(p.log, "Garden(Clone) is TrueTrue"), -1);
  EXPECT_EQ(activeAfter, "Garden(Clone)");
  EXPECT_EQ(first.scale, engine::Vector3(1, 1, 1));
  EXPECT_EQ(restarted.scale, first.scale);
  EXPECT_NEAR(restarted.position.x, first.position.x, 0.01);
  EXPECT_NEAR(restarted.position.y, first.position.y, 0.01);
  EXPECT_EQ(restarted.position.z, first.position.z);
  EXPECT_NE(p.transcript.find("chose right \"Ask the old owl for help\""), std::string::npos) << p.transcript;
  EXPECT_EQ(activeAtEnd, "Owl");
  EXPECT_EQ(owl.scale, first.scale);
  EXPECT_NEAR(owl.position.x, first.position.x, 0.01);
  EXPECT_NEAR(owl.position.y, first.position.y, 0.01);
  EXPECT_EQ(Problems(p.log), std::vector<std::string>{});
}

// What a recording changes, seen at one moment.
struct RecordingState {
  bool recording = false, buttonOn = false, frozen = false, viewSwitch = false, picker = false;
  bool operator==(const RecordingState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const RecordingState& s) {
  return out << "{recording " << s.recording << ", on sprite " << s.buttonOn << ", orientation frozen " << s.frozen
             << ", view switch " << s.viewSwitch << ", picker " << s.picker << "}";
}

RecordingState SeeRecording(engine::World& world) {
  RecordingState s;
  RecordingManager* recorder = RecordingManager::instance();
  s.recording = recorder && recorder->isRecording();
  engine::GameObject* button = world.Find(kRecordButton);
  ToggleSprite* toggle = button ? button->GetComponent<ToggleSprite>() : nullptr;
  engine::Image* image = button ? button->GetComponent<engine::Image>() : nullptr;
  s.buttonOn = toggle && toggle->isOn && image && image->sprite == toggle->onSprite;
  FlennCube::FlennCubeScreenRotateManager* rotate = FlennCube::FlennCubeScreenRotateManager::instance();
  s.frozen = rotate && rotate->isLockedMode();
  s.viewSwitch = Interactable(world, kViewSwitch);
  s.picker = Interactable(world, kHeadsetPicker);
  return s;
}

// The record button during the story: the plugin's consent screen accepts, the recording runs
// (orientation frozen, view switch and picker out of the menu, the on sprite), a press within the
// start's busy time is ignored, a later press stops and saves at once: all of it undone, and the
// save completion runs once.
TEST(BundledAppModesTest, RecordButtonStartsAndStopsARecordingThroughThePlugin) {
  test_support::TempFolder data;
  std::map<double, RecordingState> seen;
  int saveCompletions = 0, starts = 0, stops = 0;
  bool hooked = false;
  const std::vector<double> moments = {7.9, 8.6, 10.0, 12.2};
  Played p = Play(data.path(),
                  kKnownPhone +
                      "plugin: {recording: accept}\n"
                      "stop: {seconds: 13}\n"
                      "events:\n"
                      "  - {at: 4.0, click: {object: " + kFullscreenButton + "}}\n" + CubeInView(5.0) +
                      "  - {at: 7.5, click: {object: " + kMenuButton + "}}\n"
                      "  - {at: 8.0, click: {object: " + kRecordButton + "}}\n"
                      "  - {at: 9.0, click: {object: " + kRecordButton + "}}\n"
                      "  - {at: 12.0, click: {object: " + kRecordButton + "}}\n",
                  [&](engine::World& world) {
                    RecordingManager* recorder = RecordingManager::instance();
                    // The record button passes no completion of its own, so one set here stays.
                    if (!hooked && recorder && world.time() > 7.5f) {
                      hooked = true;
                      recorder->OnRecordingSaveComplete = [&saveCompletions] { ++saveCompletions; };
                    }
                    starts = PluginCalls("StartRecordingFromZarn");
                    stops = PluginCalls("StopRecordingFromZarn");
                    for (double at : moments)
                      if (!seen.count(at) && world.time() >= at) seen[at] = SeeRecording(world);
                  });
  ASSERT_EQ(p.status, 0) << p.transcript;
  const RecordingState idle{false, false, false, true, true};
  const RecordingState recording{true, true, true, false, false};
  EXPECT_EQ(seen[7.9], idle);
  EXPECT_EQ(seen[8.6], recording) << "the plugin's consent started it";
  EXPECT_EQ(seen[10.0], recording) << "the press at 9 s came within the busy time";
  EXPECT_EQ(seen[12.2], idle) << "stopped and undone";
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(saveCompletions, 1);
  const int started = FrameOf(p.log, "HandleRecStartSetup");
  const int saved = FrameOf(p.log, "HandleRecSaveComplete");
  EXPECT_GT(started, 8 * 60);
  EXPECT_GE(saved, 12 * 60);
  EXPECT_TRUE(StoryStartsAfterTheIntro(p.transcript)) << p.transcript;
  EXPECT_EQ(Problems(p.log), std::vector<std::string>{});
}

// A first start where the player allows what the storage page asks for: the record button then
// records, with no explanation dialogue in between.
TEST(BundledAppModesTest, APlayerWhoAllowedTheStoragePageCanRecord) {
  test_support::TempFolder data;
  bool recorded = false;
  int storageRequests = 0, explanations = 0, starts = 0;
  Played p = Play(data.path(),
                  std::string(kPhone) +
                      "plugin: {requestPermission: granted, recording: accept, screenSeconds: 0.5}\n"
                      "stop: {seconds: 14}\n"
                      "events:\n"
                      "  - {at: 1.0, click: {object: " + kCubePageDone + "}}\n"
                      "  - {at: 5.5, click: {object: " + kFullscreenButton + "}}\n"
                      "  - {at: 6.0, click: {object: " + kCameraPageDone + "}}\n"
                      "  - {at: 8.0, click: {object: " + kPhotoPageDone + "}}\n" + CubeInView(10.5) +
                      "  - {at: 12.0, click: {object: " + kMenuButton + "}}\n"
                      "  - {at: 12.5, click: {object: " + kRecordButton + "}}\n",
                  [&](engine::World&) {
                    RecordingManager* recorder = RecordingManager::instance();
                    recorded = recorded || (recorder && recorder->isRecording());
                    storageRequests = PluginCalls("requestPermission", "READ_EXTERNAL_STORAGE");
                    explanations = PluginCalls("ShowDialogAndReDirectToSettings");
                    starts = PluginCalls("StartRecordingFromZarn");
                  });
  ASSERT_EQ(p.status, 0) << p.transcript;
  EXPECT_EQ(storageRequests, 1) << "the storage page asked";
  EXPECT_EQ(FrameOf(p.log, "Expects external storage permission"), -1);
  EXPECT_EQ(explanations, 0);
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(recorded);
  EXPECT_GT(FrameOf(p.log, "HandleRecStartSetup"), static_cast<int>(12.5 * 60));
}

}  // namespace
