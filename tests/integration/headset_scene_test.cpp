// The SDK's main scene (tests/fixtures/sdk) in the headset view, run by headless scripts as
// `cubestory play --headless` runs it: the gaze caster clicks an in-world button the view rests
// on, the headset picker opens from the SDK menu, a pick rebuilds the lens and is remembered, and a
// second run on the same data folder starts with that headset's lens and row on top.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/input/flenn_reticle.h"
#include "app/input/gaze_caster.h"
#include "app/input/toggle_sprite.h"
#include "app/sdk/expanding_menu_manager.h"
#include "app/sdk/flenn_cube_sdk.h"
#include "app/sdk/headset_list_button.h"
#include "app/sdk/lens_generator.h"
#include "engine/core/engine.h"
#include "engine/platform/platform.h"
#include "tests/support/temp_folder.h"
#include "tools/headless/runner.h"
#include "tests/integration/sdk_fixture_play.h"

namespace {

using FlennCube::FlennCubeSDK;

using sdk_fixture::kFixture;
using sdk_fixture::Played;
using sdk_fixture::Problems;

// Drives the scene with timed script events while an observer, called after the load and after
// every frame, reads the live singletons and copies what it sees into the test's locals. The
// expectations on those locals come after the run has returned. The samples are taken in short
// time windows placed between two events, so each one shows the settled effect of the event before
// it. The data folder is the one thing the two runs of the first test share, so the headset must
// be added before the first run and the folder must outlive the second.
const char* kHeadsetRun =
    "device: {width: 1920, height: 1080, dpi: 400, orientation: landscapeLeft, "
    "model: \"Pixel 7\", platform: android}\n"
    "network: {reachable: false}\n";

// The caller names the data folder because an empty path would get a fresh one for each run, and
// then nothing could be remembered from one run to the next.
Played Play(const std::filesystem::path& data, const std::string& script,
            const std::function<void(engine::World&)>& observe) {
  return sdk_fixture::PlayIn(data, script, observe);
}

// A second headset in the library besides the bundled default, its eyes 5 apart.
void AddHeadset(const std::filesystem::path& data, const std::string& name) {
  // Both folders have to exist first: neither copy_file nor ofstream creates missing parent
  // folders, and the stream would fail without a word.
  std::filesystem::create_directories(data / "pbsdkdata/headset/thumb");
  std::filesystem::create_directories(data / "pbsdkdata/headset/conf");
  // The thumb and the conf share the stem `name`, which is also the row name that the script
  // clicks and TopRow returns.
  std::filesystem::copy_file(kFixture / "resources/FlennThumb.bytes", data / ("pbsdkdata/headset/thumb/" + name + ".thumb"));
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before a run can read it.
  std::ofstream(data / ("pbsdkdata/headset/conf/" + name + ".conf"))
      << R"({"headsetList": [{"size": {"x": 4, "y": 4}, "positions": {"x": 5, "y": 0},
             "distortionCoefficients": {"x": 0.3, "y": 0.1}}]})";
}

// Doubles the local x of eye 1, which takes the two eyes to stand evenly about their parent's
// middle: 2.5 gives 5. Without a lens or without eyes it gives -1, which matches no expected
// distance, so a missing lens fails the check instead of crashing the run.
float EyeDistance() {
  LensGenerator* lens = LensGenerator::instance();
  return lens && lens->hasEyes() ? lens->eye(1)->transform()->localPosition().x * 2 : -1;
}

// Gives an empty name when there is no picker, no row or a null first row, so the comparison with
// the headset's name fails cleanly.
std::string TopRow() {
  ExpandingMenuManager* picker = ExpandingMenuManager::instance();
  return picker && !picker->headsetList.empty() && picker->headsetList[0] ? picker->headsetList[0]->name : "";
}

TEST(HeadsetSceneTest, GazeClickPickAndRememberAcrossARestart) {
  test_support::TempFolder folder;
  std::filesystem::path data = folder.path() / "data";
  AddHeadset(data, "Voyager");

  bool clickedBeforeTap = false, clicked = false, reticleShown = false;
  // Starts at -1 so that a sampling window that is never reached shows up as a failure.
  float lensAtReady = -1, lensAfterPick = -1;
  std::string topAfterPick;
  bool closedAfterPick = false;
  Played first = Play(data,
                      std::string(kHeadsetRun) +
                          "stop: {seconds: 5}\n"
                          "events:\n"
                          "  - {at: 0.5, click: {object: SDKCanvas/MenuPanel/Slot1/ViewSwitch}}\n"
                          "  - {at: 1.0, tap: [1500, 300]}\n"
                          "  - {at: 3.5, click: {object: SDKCanvas/MenuPanel/Slot2/HeadsetPicker}}\n"
                          "  - {at: 4.0, click: {object: SDKCanvas/HeadsetPanel/List/Content/Rows/Voyager/Button}}\n",
                      [&](engine::World& world) {
                        engine::GameObject* button = world.Find("GazeButton");
                        bool on = button && button->GetComponent<ToggleSprite>()->isOn;
                        // Latches over the half second between the switch to the headset view at
                        // 0.5 s and the tap at 1.0 s. One frame with the button on is enough, even
                        // if it goes off again, so a gaze that clicks by itself is caught.
                        if (world.time() < 0.99f && on) clickedBeforeTap = true;
                        // Every frame in the window overwrites the sample, so its last frame
                        // counts, well after the tap at 1.0 s.
                        if (world.time() > 1.1f && world.time() < 1.2f) {
                          clicked = on;
                          FlennReticle* reticle = FlennReticle::instance();
                          reticleShown = reticle && reticle->isVRMode() && reticle->reticle->gameObject()->activeSelf();
                        }
                        // Taken before the picker opens at 3.5 s, so this is the lens the start-up
                        // chose without any pick.
                        if (world.time() > 3.3f && world.time() < 3.4f) lensAtReady = EyeDistance();
                        // The row is clicked at 4.0 s; the wait leaves time for the lens to be
                        // rebuilt and the rows to be reordered.
                        if (world.time() > 4.4f && world.time() < 4.5f) {
                          lensAfterPick = EyeDistance();
                          topAfterPick = TopRow();
                          ExpandingMenuManager* picker = ExpandingMenuManager::instance();
                          // The flag and the panel object are read together, since a picker marked
                          // closed could still have its panel showing.
                          closedAfterPick = !picker->isOpen && !picker->expansionMenu->activeSelf();
                        }
                      });
  EXPECT_EQ(first.status, 0);
  EXPECT_FALSE(clickedBeforeTap);
  EXPECT_TRUE(clicked) << "a tap in the headset view clicks the button the view rests on";
  EXPECT_TRUE(reticleShown);
  // The start value has to differ from the 5.0 below, otherwise the pick would prove nothing.
  EXPECT_NEAR(lensAtReady, 6.4f, 1e-5f) << "first run: the default headset's lens for this screen";
  EXPECT_NEAR(lensAfterPick, 5.0f, 1e-5f);
  EXPECT_EQ(topAfterPick, "Voyager");
  EXPECT_TRUE(closedAfterPick);
  // Compared with an empty list instead of tested for emptiness, so a failure prints the offending
  // log lines.
  EXPECT_EQ(Problems(first.log), std::vector<std::string>{});

  float lensAfterRestart = -1;
  std::string topAfterRestart;
  // Same folder, but no row is clicked this time: a distance of 5 and Voyager on top can only come
  // from what the first run stored.
  Played second = Play(data,
                       std::string(kHeadsetRun) +
                           "stop: {seconds: 4}\n"
                           "events:\n"
                           "  - {at: 0.5, click: {object: SDKCanvas/MenuPanel/Slot1/ViewSwitch}}\n"
                           "  - {at: 3.5, click: {object: SDKCanvas/MenuPanel/Slot2/HeadsetPicker}}\n",
                       [&](engine::World& world) {
                         // Read before the picker is opened at 3.5 s, so the remembered lens has
                         // to be in place without the picker's help.
                         if (world.time() > 3.3f && world.time() < 3.4f) lensAfterRestart = EyeDistance();
                         // The picker was opened at 3.5 s; the last frame before the stop at 4 s
                         // decides.
                         if (world.time() > 3.9f) topAfterRestart = TopRow();
                       });
  EXPECT_EQ(second.status, 0);
  EXPECT_NEAR(lensAfterRestart, 5.0f, 1e-5f) << "the remembered headset's lens";
  EXPECT_EQ(topAfterRestart, "Voyager");
  EXPECT_EQ(Problems(second.log), std::vector<std::string>{});
}

// Opens the menu at 3.4 s and the picker at 3.5 s, then clicks just the menu button at 4.0 s. The
// picker gets no click of its own to close it, so its closing must follow from the menu's.
TEST(HeadsetSceneTest, ClosingTheMenuClosesThePickerAndItsIcon) {
  test_support::TempFolder folder;
  bool openWithMenu = false, closedWithMenu = false, iconBack = false;
  Played p = Play(folder.path() / "data",
                  std::string(kHeadsetRun) +
                      "stop: {seconds: 4.5}\n"
                      "events:\n"
                      "  - {at: 0.5, click: {object: SDKCanvas/MenuPanel/Slot1/ViewSwitch}}\n"
                      "  - {at: 3.4, click: {object: SDKCanvas/MenuCorner/MenuButton}}\n"
                      "  - {at: 3.5, click: {object: SDKCanvas/MenuPanel/Slot2/HeadsetPicker}}\n"
                      "  - {at: 4.0, click: {object: SDKCanvas/MenuCorner/MenuButton}}\n",
                  [&](engine::World& world) {
                    ExpandingMenuManager* picker = ExpandingMenuManager::instance();
                    engine::GameObject* entry = world.Find("SDKCanvas/MenuPanel/Slot2/HeadsetPicker");
                    bool iconOn = entry && entry->GetComponent<ToggleSprite>()->isOn;
                    // The last frames before the closing click; without this sample a picker that
                    // never opened would pass the checks below.
                    if (world.time() > 3.9f && world.time() < 4.0f) openWithMenu = picker->isOpen && iconOn;
                    if (world.time() > 4.4f) {
                      closedWithMenu = !picker->isOpen && !picker->expansionMenu->activeSelf();
                      iconBack = !iconOn;
                    }
                  });
  EXPECT_EQ(p.status, 0);
  EXPECT_TRUE(openWithMenu);
  EXPECT_TRUE(closedWithMenu);
  EXPECT_TRUE(iconBack);
  EXPECT_EQ(Problems(p.log), std::vector<std::string>{});
}

}  // namespace
