// The bundled app (content/) from its first frame, as a player meets it on a phone: the splash,
// the need-a-cube page on the first start only, the title, the permission pages answered through
// the device plugin, the AR start, the cube found, the story's first options opening only then,
// choices by turning the cube; and a second start on the same data folder, which skips the
// need-a-cube page and keeps the story's variables. The runs' state is read after every frame
// through the runner's observer.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/story/page.h"
#include "app/story/savable.h"
#include "app/tracking/flenn_multi_target.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/platform/ar/ar_tracker.h"
#include "engine/prefs/preference_store.h"
#include "tests/integration/bundled_app_play.h"

namespace {

using namespace bundled_app;

// When each step of the start-up was first seen, in frames (-1: never).
struct Steps {
  int cubePage = -1, title = -1, cameraPage = -1, photoPage = -1, arStarted = -1, found = -1;
  int cameraRequests = 0, storageRequests = 0, microphoneRequests = 0;
  bool cubePageEverShown = false;
  std::string cubePagePopAtTitle;  // "CubePagePop" when the title first shows
  std::string hasPlayedBefore, cameraAccessPop, photoAccessPop;  // as the last frame left them

  void See(engine::World& world) {
    const int f = world.frameCount();
    auto first = [f](int& at, bool now) {
      if (now && at < 0) at = f;
    };
    cubePageEverShown = cubePageEverShown || Shown(world, "IntroCanvas/Page_FlennCubeRequired");
    first(cubePage, Shown(world, "IntroCanvas/Page_FlennCubeRequired"));
    if (title < 0 && Shown(world, "IntroCanvas/TitleScreen")) cubePagePopAtTitle = Savable::Store().GetString("CubePagePop");
    first(title, Shown(world, "IntroCanvas/TitleScreen"));
    first(cameraPage, Shown(world, "IntroCanvas/Page_CameraAccess"));
    first(photoPage, Shown(world, "IntroCanvas/Page_PhotoAccess"));
    first(arStarted, engine::Platform::Current()->arTracker().isStarted());
    first(found, FlennMultiTarget::instance() && FlennMultiTarget::instance()->isTracking());
    cameraRequests = PluginCalls("requestPermission", "CAMERA");
    storageRequests = PluginCalls("requestPermission", "READ_EXTERNAL_STORAGE");
    microphoneRequests = PluginCalls("requestPermission", "RECORD_AUDIO");
    engine::PreferenceStore& prefs = Savable::Store();
    hasPlayedBefore = prefs.GetString("HasPlayedBefore");
    cameraAccessPop = prefs.GetString("PBSDK_cameraAccessPop");
    photoAccessPop = prefs.GetString("PBSDK_photoAccessPop");
  }
};

// The player's part of the first start: confirms the need-a-cube page, leaves the title for the
// fullscreen view, lets the camera and the storage page ask (the plugin's screens answer
// "allow"), then shows the cube at 24 s, after the garden's narration (13.6 s from the intro's
// end at 9.4 s) is over, and turns its left side to the camera; then goes the snail's way to the
// sky.
std::string FirstStart() {
  return std::string(kPhone) +
         "plugin: {requestPermission: granted, screenSeconds: 0.5}\n"
         "stop: {page: SkyHome}\n"
         "events:\n"
         "  - {at: 1.0, click: {object: " + kCubePageDone + "}}\n"
         "  - {at: 5.5, click: {object: " + kFullscreenButton + "}}\n"
         "  - {at: 6.0, click: {object: " + kCameraPageDone + "}}\n"
         "  - {at: 8.0, click: {object: " + kPhotoPageDone + "}}\n" +
         CubeInView(24.0) +
         "  - {at: 24.5, choose: left}\n"
         "  - {at: 24.5, choose: up}\n"
         "  - {at: 24.5, choose: right}\n"
         "  - {at: 24.5, choose: left}\n";
}

TEST(BundledAppTest, FirstStartGoesFromTheSplashThroughTheIntroToTheStoryOnTheCube) {
  test_support::TempFolder data;
  Steps steps;
  bool optionsOpenBeforeFound = false, pageBehindIntro = false, gardenSeenBeforeFound = false;
  bool gardenWaitedOutOfSight = false, gardenUnderScaler = false;
  std::vector<std::string> soundsBehindIntro;
  int pageFrom = -1, narrationFrom = -1;
  float gardenZOnceFound = 0;
  Played p = Play(data.path(), FirstStart(), [&](engine::World& world) {
    steps.See(world);
    const int f = world.frameCount();
    Page* active = Page::_instance.get();
    // Nothing of the story while the intro's screens are up, nor before a page starts: no page,
    // no narration, no music.
    if (pageFrom < 0 && active) pageFrom = f;
    if (IntroScreenUp(world)) pageBehindIntro = pageBehindIntro || active;
    if ((IntroScreenUp(world) || pageFrom < 0) && soundsBehindIntro.empty())
      soundsBehindIntro = SoundsBesidesTheLogo(world);
    if (narrationFrom < 0 && active && active->gameObject()->name() == "Garden" && active->audioSource &&
        active->audioSource->isPlaying())
      narrationFrom = f;
    // A quarter second after the sighting the garden stands on the cube, under the hub's scaler
    // root, 3.5 units before the camera.
    if (steps.found >= 0 && f == steps.found + 15)
      if (engine::GameObject* garden = world.Find("Garden")) {
        gardenZOnceFound = garden->transform()->position().z;
        FlennMultiTarget* hub = FlennMultiTarget::instance();
        gardenUnderScaler = hub && garden->transform()->IsChildOf(hub->FlennMultiTargetScalerRoot.get());
      }
    if (steps.found < 0 && active && active->optionsUnlocked) optionsOpenBeforeFound = true;
    // From the intro's end to the first sighting the garden plays out of sight.
    if (steps.found < 0 && active) {
      const bool outOfSight = active->transform()->position().x > 1000;
      gardenWaitedOutOfSight = gardenWaitedOutOfSight || outOfSight;
      gardenSeenBeforeFound = gardenSeenBeforeFound || !outOfSight;
    }
  });
  ASSERT_EQ(p.status, 0) << p.transcript;

  // Scene 0's garden stores the story's mode in the load's creation calls, before the camera is
  // placed for it, though the page itself waits for the intro.
  EXPECT_EQ(FrameOf(p.log, "Forcing AR version..."), 0);
  // Splash, then the need-a-cube page 0.1 s after the splash's first frame, marked seen at once.
  EXPECT_GE(steps.cubePage, 5);
  EXPECT_LE(steps.cubePage, 8);
  // The title only after the page is confirmed (1 s) and the splash has held 3 s more.
  EXPECT_GE(steps.title, 60 + 3 * 60);
  EXPECT_EQ(steps.cubePagePopAtTitle, "done");
  // The title's fullscreen button leads to the camera page, whose button asks for the camera.
  EXPECT_GT(steps.cameraPage, 5 * 60);
  EXPECT_EQ(steps.cameraRequests, 1);
  // Granted: the storage page asks for storage and the microphone, and the AR layer starts when
  // the pages are done (the done line is the intro's end).
  EXPECT_GT(steps.photoPage, steps.cameraPage);
  EXPECT_EQ(steps.storageRequests, 1);
  EXPECT_EQ(steps.microphoneRequests, 1);
  const int introDone = FrameOf(p.log, "Process Should Done");
  EXPECT_GT(introDone, 8 * 60);
  EXPECT_GT(steps.arStarted, introDone);
  EXPECT_LT(steps.arStarted, introDone + 10);

  // The story begins when the intro is over: nothing of it before, its narration and music then.
  EXPECT_FALSE(pageBehindIntro);
  EXPECT_GT(pageFrom, introDone);
  EXPECT_EQ(soundsBehindIntro, std::vector<std::string>{});
  EXPECT_GT(narrationFrom, introDone);
  EXPECT_LT(narrationFrom, introDone + 10);
  const size_t doneLine = p.transcript.find("warning: Process Should Done");
  for (const char* heard : {"page Garden (narration", "music: Audio/Music/Night", "ambience: Audio/Ambience/Crickets"})
    EXPECT_GT(p.transcript.find(heard), doneLine) << heard << "\n" << p.transcript;

  // The garden plays out of sight with its options shut, its narration long over, until the cube
  // is found at 24 s.
  EXPECT_TRUE(gardenWaitedOutOfSight);
  EXPECT_FALSE(gardenSeenBeforeFound);
  EXPECT_FALSE(optionsOpenBeforeFound);
  EXPECT_GE(steps.found, 24 * 60);
  EXPECT_LE(steps.found, 24 * 60 + 2);
  EXPECT_NEAR(gardenZOnceFound, -35 + 3.5, 0.01);
  EXPECT_TRUE(gardenUnderScaler);
  const int unlocked = FrameOf(p.log, "Unlock Options called on Garden");
  EXPECT_GE(unlocked, steps.found);
  EXPECT_LE(unlocked, steps.found + 2);
  EXPECT_NE(p.transcript.find("cube found"), std::string::npos);
  // No star was helped home before: the moth stays away.
  EXPECT_NE(p.transcript.find("options: left \"Carry the star into the woods\", right \"Ask the old owl for help\"\n"),
            std::string::npos)
      << p.transcript;
  // A quarter turn of the cube takes the woods.
  EXPECT_TRUE(Logged(p.log, "choose left on Garden (the cube turned)"));
  EXPECT_NE(p.transcript.find("chose left \"Carry the star into the woods\""), std::string::npos) << p.transcript;
  for (const char* page : {"Woods", "Mushrooms", "Hill", "SkyHome"})
    EXPECT_NE(p.transcript.find(std::string("page ") + page + " (narration"), std::string::npos) << page;

  EXPECT_EQ(steps.hasPlayedBefore, "true");
  EXPECT_EQ(steps.cameraAccessPop, "done");
  EXPECT_EQ(steps.photoAccessPop, "done");
  EXPECT_EQ(Problems(p.log), std::vector<std::string>{});
}

// The same data folder a second time, with the permissions the phone now remembers: no
// need-a-cube page, no permission page, and the story remembers the star sent home (the moth's
// option opens on the garden).
TEST(BundledAppTest, SecondStartSkipsTheCubePageAndKeepsTheStoryVariables) {
  test_support::TempFolder data;
  ASSERT_EQ(Play(data.path(), FirstStart()).status, 0);

  Steps steps;
  int starsHelpedAtLoad = -1;
  bool loaded = false;
  Played p = Play(data.path(),
                  std::string(kPhone) +
                      "permissions: {CAMERA: granted, READ_EXTERNAL_STORAGE: granted, RECORD_AUDIO: granted}\n"
                      "stop: {seconds: 17}\n"
                      "events:\n"
                      "  - {at: 4.0, click: {object: " + kFullscreenButton + "}}\n" + CubeInView(4.5),
                  [&](engine::World& world) {
                    if (!loaded) {
                      loaded = true;
                      starsHelpedAtLoad = Savable("starsHelped", 0).GetInt();
                    }
                    steps.See(world);
                  });
  ASSERT_EQ(p.status, 0) << p.transcript;
  EXPECT_GT(starsHelpedAtLoad, 0);
  EXPECT_FALSE(steps.cubePageEverShown);
  // Without the page to wait for, the title comes after the splash's own time.
  EXPECT_GE(steps.title, 3 * 60);
  EXPECT_LT(steps.title, 4 * 60);
  EXPECT_EQ(steps.cameraPage, -1);
  EXPECT_EQ(steps.photoPage, -1);
  EXPECT_EQ(steps.cameraRequests, 0);
  // The camera is granted already: the SDK root starts the AR layer at once.
  EXPECT_GE(steps.arStarted, 1);
  EXPECT_LT(steps.arStarted, 10);
  EXPECT_NE(p.transcript.find("down \"Follow the silver moth\""), std::string::npos) << p.transcript;
  EXPECT_TRUE(StoryStartsAfterTheIntro(p.transcript)) << p.transcript;
  EXPECT_EQ(Problems(p.log), std::vector<std::string>{});
}

// The restart button on the woods page: the woods, its neighbours and the garden it came from go;
// a copy of the garden starts on the cube's story root, at the page's size there, and plays on.
TEST(BundledAppTest, RestartButtonStartsTheStoryAgainOnTheCube) {
  test_support::TempFolder data;
  std::multiset<std::string> before, after;
  std::string activeAfter;
  engine::Vector3 scaleAfter;
  bool restarted = false;
  Played p = Play(data.path(),
                  std::string(kPhone) +
                      "permissions: {CAMERA: granted, READ_EXTERNAL_STORAGE: granted, RECORD_AUDIO: granted}\n"
                      "prefs: {CubePagePop: \"done\"}\n"
                      "stop: {page: Owl}\n"
                      "events:\n"
                      "  - {at: 4.0, click: {object: " + kFullscreenButton + "}}\n" + CubeInView(4.5) +
                      "  - {at: 12.0, choose: left}\n"
                      "  - {at: 27.0, click: {object: StoryCanvas/RestartButton}}\n"
                      "  - {at: 27.5, choose: right}\n",
                  [&](engine::World& world) {
                    if (world.time() < 26.9f) before = LivePages(world);
                    if (world.time() < 27.05f || restarted) return;
                    restarted = true;
                    after = LivePages(world);
                    if (Page* active = Page::_instance.get()) {
                      activeAfter = active->gameObject()->name();
                      scaleAfter = active->transform()->localScale();
                      engine::GameObject* root = world.Find("CubeRoot");
                      EXPECT_TRUE(root && active->transform()->parent() == root->transform());
                    }
                  });
  ASSERT_EQ(p.status, 0) << p.transcript;
  // On the woods, with its neighbours (the mushrooms and the river) preloaded.
  EXPECT_EQ(before.count("Woods"), 1u);
  EXPECT_EQ(before.count("Mushrooms"), 1u);
  EXPECT_EQ(before.count("River"), 1u);
  ASSERT_TRUE(restarted);
  EXPECT_EQ(activeAfter, "Garden(Clone)");
  EXPECT_EQ(scaleAfter, engine::Vector3(0.1f, 0.1f, 0.1f));
  EXPECT_EQ(after.count("Mushrooms") + after.count("River") + after.count("Garden"), 0u) << "the old story is gone";
  EXPECT_EQ(after.count("Garden(Clone)"), 1u);
  EXPECT_NE(FrameOf(p.log, "Garden(Clone) is TrueTrue"), -1);
  // The garden again, narrated again, with its options open once the narration allows (the cube
  // was found long ago), and the owl chosen.
  const std::string garden = "page Garden (narration 13.6 s)";
  const size_t first = p.transcript.find(garden);
  ASSERT_NE(first, std::string::npos) << p.transcript;
  EXPECT_NE(p.transcript.find(garden, first + 1), std::string::npos) << p.transcript;
  EXPECT_GE(FrameOf(p.log, "Unlock Options called on Garden(Clone)"), FrameOf(p.log, "Garden(Clone) is TrueTrue") + 11 * 60);
  EXPECT_NE(p.transcript.find("page Owl (narration"), std::string::npos) << p.transcript;
  EXPECT_TRUE(StoryStartsAfterTheIntro(p.transcript)) << p.transcript;
  EXPECT_EQ(Problems(p.log), std::vector<std::string>{});
}

// A restart tapped while the cube is lost: the restarted garden is hidden with the rest of the
// story (not drawn frozen at the cube's last pose) until the cube is found again.
TEST(BundledAppTest, ARestartWhileTheCubeIsLostStaysHiddenUntilItIsFound) {
  test_support::TempFolder data;
  struct Seen {
    bool restarted = false;
    int drawnRenderers = -1;  // enabled renderers under the restarted garden
  };
  Seen lost, found;
  auto count = [](Seen& seen) {
    Page* active = Page::_instance.get();
    if (!active || active->gameObject()->name() != "Garden(Clone)") return;
    seen.restarted = true;
    seen.drawnRenderers = 0;
    for (engine::Renderer* r : active->gameObject()->GetComponentsInChildren<engine::Renderer>(true))
      seen.drawnRenderers += r->enabled();
  };
  Played p = Play(data.path(),
                  std::string(kPhone) +
                      "permissions: {CAMERA: granted, READ_EXTERNAL_STORAGE: granted, RECORD_AUDIO: granted}\n"
                      "prefs: {CubePagePop: \"done\"}\n"
                      "stop: {seconds: 13}\n"
                      "events:\n"
                      "  - {at: 4.0, click: {object: " + kFullscreenButton + "}}\n" + CubeInView(4.5) +
                      "  - {at: 8.0, track: {target: FlennCube, status: noPose}}\n"
                      "  - {at: 9.0, click: {object: StoryCanvas/RestartButton}}\n"
                      "  - {at: 12.0, track: {target: FlennCube, status: tracked}}\n",
                  [&](engine::World& world) {
                    const double t = world.realtimeSinceStartup();
                    if (t > 9.0 && t < 11.9) count(lost);
                    if (t > 12.1) count(found);
                  });
  ASSERT_EQ(p.status, 0) << p.transcript;
  ASSERT_TRUE(lost.restarted) << p.transcript;
  EXPECT_EQ(lost.drawnRenderers, 0) << "the restarted garden is drawn while the cube is lost";
  EXPECT_GT(found.drawnRenderers, 0) << "found again: the garden shows";
}

// A phone sent to background for five seconds during the splash: nothing of the app moves on
// meanwhile (the title comes five seconds later than it would) and a tap on the screen meanwhile
// does not reach it.
TEST(BundledAppTest, APausedAppRunsNoFramesAndTakesNoInput) {
  auto titleAt = [](const std::string& pause) {
    test_support::TempFolder data;
    double title = -1;
    bool titleWhilePaused = false, clicked = false;
    Played p = Play(data.path(),
                    std::string(kPhone) + "prefs: {CubePagePop: \"done\"}\nstop: {seconds: 10}\nevents:\n" + pause,
                    [&](engine::World& world) {
                      const bool up = Shown(world, "IntroCanvas/TitleScreen");
                      if (up && title < 0) title = world.realtimeSinceStartup();
                      titleWhilePaused = titleWhilePaused || (up && world.paused());
                      clicked = clicked || Shown(world, "IntroCanvas/Page_CameraAccess");
                    });
    EXPECT_EQ(p.status, 0) << p.transcript;
    EXPECT_FALSE(titleWhilePaused);
    EXPECT_FALSE(clicked) << "the fullscreen button took a tap while the app was paused";
    return std::make_pair(title, Logged(p.log, "the app is paused: its input is not delivered"));
  };
  const auto [plain, plainRefused] = titleAt("");
  const auto [paused, pausedRefused] = titleAt(std::string("  - {at: 1.0, pause: true}\n"
                                                           "  - {at: 3.6, click: {object: ") +
                                               kFullscreenButton + "}}\n  - {at: 6.0, pause: false}\n");
  ASSERT_GT(plain, 0);
  ASSERT_LT(plain, 5.0) << "the title comes within the pause's time when nothing pauses";
  EXPECT_NEAR(paused - plain, 5.0, 2.5 / 60) << "the splash waited out the pause";
  EXPECT_FALSE(plainRefused);
  EXPECT_TRUE(pausedRefused);
}

// "Without a cube" on the title: scene 1 plays the story in 2D, and of scene 0 only what keeps
// itself comes along: no tracking hub with the AR story, no second garden, the 2D camera.
TEST(BundledAppTest, TheTitlesTwoDButtonLoadsTheTwoDSceneWithNothingOfTheArStoryLeft) {
  test_support::TempFolder data;
  std::multiset<std::string> pages;
  bool hubLeft = true, sdkLeft = true, checked = false;
  float cameraZ = 0;
  int arEnabled = -1;
  Played p = Play(data.path(),
                  std::string(kPhone) +
                      "permissions: {CAMERA: granted, READ_EXTERNAL_STORAGE: granted, RECORD_AUDIO: granted}\n"
                      "prefs: {CubePagePop: \"done\"}\n"
                      "stop: {page: Woods}\n"
                      "events:\n" + CubeFound(1.0) +
                      "  - {at: 4.0, click: {object: " + k2DButton + "}}\n"
                      "  - {at: 4.1, choose: left}\n",
                  [&](engine::World& world) {
                    if (checked || world.time() < 5.0f) return;
                    checked = true;
                    pages = LivePages(world);
                    hubLeft = FlennMultiTarget::instance() != nullptr;
                    sdkLeft = FlennCube::FlennCubeSDK::instance() != nullptr || world.Find("IntroCanvas");
                    if (engine::Camera* camera = engine::Camera::main()) cameraZ = camera->transform()->position().z;
                    arEnabled = Savable("arEnabled", 1).GetInt();
                  });
  ASSERT_EQ(p.status, 0) << p.transcript;
  ASSERT_TRUE(checked);
  EXPECT_FALSE(hubLeft);
  EXPECT_FALSE(sdkLeft);
  EXPECT_EQ(pages.count("Garden"), 1u);
  EXPECT_EQ(cameraZ, -15);
  EXPECT_EQ(arEnabled, 0);
  EXPECT_NE(FrameOf(p.log, "Forcing 2D version..."), -1);
  // Scene 0's story never began; scene 1's garden begins as soon as it is loaded.
  EXPECT_GE(FirstLineAt(p.transcript, "page Garden"), 4.0);
  EXPECT_LT(FirstLineAt(p.transcript, "page Garden"), 4.2);
  EXPECT_NE(p.transcript.find("page Woods (narration"), std::string::npos) << p.transcript;
  EXPECT_EQ(Problems(p.log), std::vector<std::string>{});
}

}  // namespace
