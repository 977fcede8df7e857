/*
 * Runs the FlennCubeSDK root component through activation, its first frame, view switches, AR
 * start-up, torch handling and a scene reload. Activation reads the screen for the tablet decision
 * and the corner buttons, and the first frame sets up the event system, the canvas scaler and the
 * headset texture before it reports completion, so screen sizes and listeners have to be in place
 * beforehand. A view switch changes the mode and notifies at once, but the main camera moves to
 * the headset texture only when the phone is held in landscape. The view mode is static and
 * outlives the component, which lets a reloaded scene resume in it.
 */
#include "app/sdk/flenn_cube_sdk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/sdk/flenn_cube_screen_rotate_manager.h"
#include "app/sdk/lens_generator.h"
#include "engine/core/log.h"
#include "engine/platform/ar/ar_camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/standalone_input_module.h"
#include "tests/app/sdk/sdk_root_world.h"

namespace {

using FlennCube::FlennCubeSDK;
using ViewMode = FlennCube::FlennCubeBase::ViewMode;
using sdk_shell_test::ScreenOrientation;

// The log capture is a member, so it already listens when a test body activates the root, and
// errors from start-up are not missed.
class SdkRootTest : public sdk_shell_test::SdkRootWorld {
 protected:
  // Call this before the first frame, since completion is announced once and not repeated for late
  // listeners. The swaps are kept in order, so {true, false} stands for one full round trip.
  void Listen() {
    sdk->OnInitializationComplete.Add(this, [this] { ++initialized; });
    sdk->OnViewModeSwap.Add(this, [this](bool toHeadset) { swaps.push_back(toHeadset); });
  }
  // The null check comes first because two null textures compare equal, which would otherwise pass
  // as drawing for the headset.
  bool DrawsToTexture() const { return camera->targetTexture && camera->targetTexture == sdk->GetHeadsetTexture(); }

  int initialized = 0;
  std::vector<bool> swaps;
  engine::LogCapture log;
};

struct TabletCase {
  const char* name;
  const char* model;
  int width, height;
  float dpi;
  bool tablet;
};

class SdkTabletTest : public ::testing::TestWithParam<TabletCase> {};

// The model decides first and the diagonal in inches, pixels divided by dpi, decides the rest.
// IsTablet is static and takes all its input as arguments, so no world is needed.
TEST_P(SdkTabletTest, DecidesByModelThenByDiagonal) {
  const TabletCase& c = GetParam();
  EXPECT_EQ(FlennCubeSDK::IsTablet(c.model, c.width, c.height, c.dpi), c.tablet);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, SdkTabletTest,
    ::testing::Values(TabletCase{"TenInchAndroid", "SM-T870", 2560, 1600, 300, true},
                      TabletCase{"SevenAndAHalfInches", "Tab", 1200, 0, 160, true},
                      TabletCase{"JustBelowTheLine", "Tab", 1199, 0, 160, false},
                      TabletCase{"PhoneSizedAndroid", "Pixel 7", 2400, 1080, 416, false},
                      TabletCase{"IPhoneNeverWhateverItsSize", "iPhone14,3", 2778, 1284, 100, false},
                      TabletCase{"IPadAlwaysWhateverItsSize", "iPad8,1", 100, 100, 400, true},
                      // A screen that reports no density has no known size.
                      TabletCase{"NoDensity", "Pixel 7", 2400, 1080, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdkRootTest, TabletDecisionIsTakenAtCreationAndKept) {
  screen().SetSize(2560, 1600);
  screen().SetDpi(300);
  Activate();
  EXPECT_TRUE(FlennCubeSDK::deviceIsTablet());
  EXPECT_EQ(sdk->deviceScreenWidth(), 2560);
  EXPECT_EQ(sdk->deviceScreenHeight(), 1600);
  // At 600 dpi the same pixels measure about 5 inches, below the line, so a decision taken afresh
  // would turn false here.
  screen().SetDpi(600);
  world.Step();
  EXPECT_TRUE(FlennCubeSDK::deviceIsTablet());
}

struct CornerCase {
  const char* name;
  int width, height;
  float x;
};

// The fixture already brings in the test base class, so the parameter comes through
// WithParamInterface. TestWithParam would add that base a second time.
class SdkCornerTest : public SdkRootTest, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(SdkCornerTest, PlacesTheCornerButtonsForTheScreen) {
  const CornerCase& c = GetParam();
  // The size must be set before Activate(), which places the buttons. It is asserted because a
  // refused size would leave the check running against some other screen.
  ASSERT_TRUE(screen().SetSize(c.width, c.height));
  Activate();
  EXPECT_EQ(menuHolder->GetComponent<engine::RectTransform>()->anchoredPosition(), engine::Vector2(c.x, -65));
  EXPECT_EQ(recordingHolder->GetComponent<engine::RectTransform>()->anchoredPosition(), engine::Vector2(-c.x, -65));
}

// The tall screen gets 135 in either hold, and a single missing pixel row brings the offset back
// to 90. The two holders mirror each other, so one x value per case covers both.
INSTANTIATE_TEST_SUITE_P(Screens, SdkCornerTest,
                         ::testing::Values(CornerCase{"TallNotchLandscape", 2436, 1125, 135},
                                           CornerCase{"TallNotchPortrait", 1125, 2436, 135},
                                           CornerCase{"OnePixelShort", 2436, 1124, 90},
                                           CornerCase{"Ordinary", 1920, 1080, 90}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdkRootTest, FirstFrameInitializesOnceAndSynchronously) {
  Activate();
  EXPECT_NE(FlennCube::FlennCubeScreenRotateManager::instance(), nullptr);
  Listen();
  world.Step();
  // One Step is enough: the count is already 1 here, so no part of the set-up may slip to a later
  // frame.
  EXPECT_EQ(initialized, 1);
  EXPECT_EQ(world.targetFrameRate(), 60);
  EXPECT_NE(world.Find("EventSystem"), nullptr);
  EXPECT_NE(world.Find("EventSystem")->GetComponent<engine::EventSystem>(), nullptr);
  EXPECT_NE(world.Find("EventSystem")->GetComponent<engine::StandaloneInputModule>(), nullptr);
  EXPECT_EQ(scaler->uiScaleMode, engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  EXPECT_EQ(scaler->screenMatchMode, engine::CanvasScaler::ScreenMatchMode::ShorterSide);
  EXPECT_EQ(scaler->referenceResolution, engine::Vector2(1536, 864));
  auto texture = sdk->GetHeadsetTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 1488);
  EXPECT_EQ(texture->height(), 750);
  EXPECT_EQ(texture->depth(), 24);
  EXPECT_EQ(texture->format(), engine::RenderTextureFormat::ARGB32);
  EXPECT_EQ(material->GetRenderTexture("_Texture"), texture);
  // The texture exists and is bound to the material from the start, but in the fullscreen view the
  // camera keeps drawing to the screen.
  EXPECT_EQ(camera->targetTexture, nullptr);
  EXPECT_FALSE(rig->activeSelf());
  EXPECT_EQ(sdk->viewMode, ViewMode::FULLSCREEN);
  // With the configuration in place there is no error line.
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "A FlennConfigurationFile was not found"));

  // A listener that comes later never hears it.
  int late = 0;
  sdk->OnInitializationComplete.Add(this, [&late] { ++late; });
  world.RunFrames(3);
  EXPECT_EQ(initialized, 1);
  EXPECT_EQ(late, 0);
}

TEST_F(SdkRootTest, MissingConfigurationIsAnErrorAndTheRestStillRuns) {
  // Cleared before activation so that start-up never sees it. Completion is still announced and
  // the texture still made, so code waiting for the event is not left hanging.
  sdk->confFile = nullptr;
  Activate();
  Listen();
  world.Step();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "A FlennConfigurationFile was not found"));
  EXPECT_EQ(initialized, 1);
  EXPECT_NE(sdk->GetHeadsetTexture(), nullptr);
}

TEST_F(SdkRootTest, KeepsAnExistingEventSystem) {
  world.CreateGameObject("EventSystem")->AddComponent<engine::EventSystem>();
  StartSdk();
  int count = 0;
  // Counts by name instead of using Find, which hands back one object and would hide a duplicate.
  world.ForEachObject([&count](engine::GameObject& go) { count += go.name() == "EventSystem" ? 1 : 0; });
  EXPECT_EQ(count, 1);
}

TEST_F(SdkRootTest, ArStartWaitsForTheCameraPermission) {
  Listen();
  StartSdk();
  EXPECT_EQ(initialized, 1);
  EXPECT_FALSE(sdk->ardexInited());
  // Completion does not depend on AR: it was announced above while the tracking library is still
  // untouched.
  EXPECT_EQ(tracker().initState(), engine::ArInitState::NotInitialized);

  GrantCamera();
  sdk->InitArdex();
  EXPECT_TRUE(sdk->ardexInited());
  // The library comes up over later frames, so this waits for it, with a limit that turns a start
  // that never comes into a failure.
  EXPECT_TRUE(world.RunUntil([this] { return tracker().isStarted(); }, 10));
  engine::ArCamera* arCamera = camera->GetComponent<engine::ArCamera>();
  ASSERT_NE(arCamera, nullptr);
  EXPECT_TRUE(arCamera->enabled());
  sdk->InitArdex();  // at most once per root
  EXPECT_EQ(camera->gameObject()->GetComponents<engine::ArCamera>().size(), 1u);
}

TEST_F(SdkRootTest, GrantedPermissionStartsTheArLayerAtStartUp) {
  GrantCamera();
  // The scene may bring its own AR camera component, switched off. Start-up has to enable that one
  // once tracking runs.
  engine::ArCamera* arCamera = camera->gameObject()->AddComponent<engine::ArCamera>();
  arCamera->SetEnabled(false);
  StartSdk();
  EXPECT_TRUE(sdk->ardexInited());
  EXPECT_TRUE(world.RunUntil([this] { return tracker().isStarted(); }, 10));
  EXPECT_TRUE(arCamera->enabled());
}

TEST_F(SdkRootTest, FailedArInitialisationIsReportedAndLeavesTheCameraOff) {
  GrantCamera();
  tracker().SetInitFails(true);
  StartSdk();
  world.RunFrames(5);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "FlennCubeSDK: the AR tracking library failed to initialise; the camera stays off"));
  // Off here means that the component was never added, not that it is present and disabled.
  EXPECT_EQ(camera->GetComponent<engine::ArCamera>(), nullptr);
}

TEST_F(SdkRootTest, ViewSwitchRoundTripInLandscape) {
  Listen();
  StartSdk();
  auto texture = sdk->GetHeadsetTexture();
  // Taken out first, so that finding it usable after the switch proves the switch restored it.
  sdk->RemoveMenuElement(headset);
  sdk->SwitchView();
  EXPECT_EQ(FlennCubeSDK::currentViewMode(), ViewMode::HEADSET);
  EXPECT_EQ(sdk->viewMode, ViewMode::HEADSET);
  EXPECT_TRUE(DrawsToTexture());
  EXPECT_TRUE(rig->activeSelf());
  EXPECT_FALSE(prompt->activeSelf());
  EXPECT_EQ(icon->sprite, headsetSprite);
  EXPECT_TRUE(Interactable(headset));  // the headset picker entry comes back with the view
  EXPECT_FALSE(Allowed(ScreenOrientation::Portrait));

  sdk->SwitchView();
  EXPECT_EQ(sdk->viewMode, ViewMode::FULLSCREEN);
  EXPECT_EQ(camera->targetTexture, nullptr);
  EXPECT_FALSE(rig->activeSelf());
  EXPECT_EQ(icon->sprite, fullscreenSprite);
  EXPECT_TRUE(Allowed(ScreenOrientation::Portrait));
  EXPECT_EQ(swaps, (std::vector<bool>{true, false}));

  // An even number of switches ends in the fullscreen view again. The texture must still be the
  // same object, since one made anew per switch would leave the material bound to an old one.
  for (int i = 0; i < 10; ++i) sdk->SwitchView();
  EXPECT_EQ(sdk->GetHeadsetTexture(), texture);
  EXPECT_EQ(material->GetRenderTexture("_Texture"), texture);
}

TEST_F(SdkRootTest, HeadsetViewInPortraitWaitsForLandscapeLeftOrRight) {
  Hold(ScreenOrientation::Portrait);
  Listen();
  StartSdk();
  sdk->SwitchView();
  // The mode and the notification come at once; the camera waits for the turn.
  EXPECT_EQ(sdk->viewMode, ViewMode::HEADSET);
  EXPECT_EQ(swaps, std::vector<bool>{true});
  EXPECT_EQ(camera->targetTexture, nullptr);
  EXPECT_FALSE(rig->activeSelf());
  EXPECT_TRUE(prompt->activeSelf());

  // Upside down is still portrait, so this change of hold must not be taken for the awaited turn.
  Hold(ScreenOrientation::PortraitUpsideDown);
  world.RunFrames(2);
  EXPECT_TRUE(prompt->activeSelf());
  EXPECT_EQ(camera->targetTexture, nullptr);

  Hold(ScreenOrientation::LandscapeRight);
  // The wait is checked frame by frame, so one Step after the turn must finish the whole set-up:
  // prompt away, camera on the texture, rig on.
  world.Step();
  EXPECT_FALSE(prompt->activeSelf());
  EXPECT_TRUE(DrawsToTexture());
  EXPECT_TRUE(rig->activeSelf());
  EXPECT_FALSE(sdk->waitingForLandscape());
}

TEST_F(SdkRootTest, BackToFullscreenEndsThePendingLandscapeWait) {
  Hold(ScreenOrientation::Portrait);
  StartSdk();
  sdk->SwitchView();
  ASSERT_TRUE(prompt->activeSelf());
  // Leaving the headset view has to cancel the wait as well as hide the prompt. A wait left
  // running would move the camera to the texture at the next landscape hold.
  sdk->SwitchView();
  EXPECT_FALSE(prompt->activeSelf());
  EXPECT_FALSE(sdk->waitingForLandscape());

  // A late turn must not finish the headset set-up the user has left.
  Hold(ScreenOrientation::LandscapeLeft);
  world.RunFrames(2);
  EXPECT_EQ(camera->targetTexture, nullptr);
  EXPECT_FALSE(rig->activeSelf());
  EXPECT_EQ(sdk->viewMode, ViewMode::FULLSCREEN);
}

TEST_F(SdkRootTest, ReloadedSceneStartsInTheLastViewMode) {
  StartSdk();
  sdk->SwitchView();
  world.DestroyImmediate(sdkObject);
  // Camera and rig are put back to their fullscreen state by hand. Without this the checks at the
  // end could pass on what the destroyed root left behind.
  camera->targetTexture = nullptr;
  rig->SetActive(false);

  engine::GameObject* reloaded = world.CreateGameObject("FlennCubeSDK");
  // The object stays inactive while its fields are filled in, because activation starts the
  // component and it needs the rig, the icon and the sprite by then.
  reloaded->SetActive(false);
  auto* again = reloaded->AddComponent<FlennCubeSDK>();
  again->headsetViewSetup = rig;
  again->viewSwitchGraphic = icon;
  again->headsetViewSprite = headsetSprite;
  reloaded->SetActive(true);
  world.Step();
  EXPECT_EQ(again->viewMode, ViewMode::HEADSET);
  EXPECT_EQ(camera->targetTexture, again->GetHeadsetTexture());
  EXPECT_TRUE(rig->activeSelf());
  EXPECT_EQ(icon->sprite, headsetSprite);
}

// A second root gives way while it is being added, so AddComponent returns null. Its host object
// survives, the first root stays the instance, and no rotate manager is left on the host.
TEST_F(SdkRootTest, SecondRootRemovesItsOwnComponent) {
  StartSdk();
  engine::GameObject* other = world.CreateGameObject("Other");
  EXPECT_EQ(other->AddComponent<FlennCubeSDK>(), nullptr);
  EXPECT_TRUE(other->alive());
  EXPECT_EQ(FlennCubeSDK::instance(), sdk);
  EXPECT_EQ(other->GetComponent<FlennCube::FlennCubeScreenRotateManager>(), nullptr);
}

TEST_F(SdkRootTest, TorchComesBackOnceAfterQuickResumes) {
  GrantCamera();
  StartSdk();
  ASSERT_TRUE(world.RunUntil([this] { return tracker().isStarted(); }, 10));
  sdk->SwitchFlashLight();
  EXPECT_TRUE(sdk->isFlashOn());
  EXPECT_TRUE(tracker().cameraDevice().torchOn());

  world.SetPaused(true);
  world.Step();
  tracker().cameraDevice().SetFlashTorchMode(false);  // the system took the torch while away
  world.SetPaused(false);
  world.Step();
  // The second pause comes one frame after the first resume, before the delayed torch call has
  // run. The two resumes must therefore end in one pending call, with nothing left over once it
  // fires.
  world.SetPaused(true);
  world.Step();
  world.SetPaused(false);
  world.Step();
  // The text is the name the delayed call is registered under and must match it letter for letter.
  // With another spelling the later checks for no pending call would pass without proving
  // anything.
  EXPECT_TRUE(sdk->IsInvoking("DelayTurnFlshOn"));
  EXPECT_FALSE(tracker().cameraDevice().torchOn());
  world.RunSeconds(0.11f);
  EXPECT_TRUE(tracker().cameraDevice().torchOn());
  EXPECT_FALSE(sdk->IsInvoking("DelayTurnFlshOn"));

  // Switching the torch off also clears the wish to bring it back, so the next resume must
  // schedule nothing.
  sdk->SwitchFlashLight();
  EXPECT_FALSE(tracker().cameraDevice().torchOn());
  world.SetPaused(true);
  world.Step();
  world.SetPaused(false);
  world.Step();
  EXPECT_FALSE(sdk->IsInvoking("DelayTurnFlshOn"));
}

TEST_F(SdkRootTest, ReticleIsMadeOnceAsAChildOfTheCamera) {
  engine::GameObject* reticle = world.CreateTemplateObject("Reticle");
  // The template gets an offset of its own so that dropping it can be seen. Had it been kept, the
  // reticle would stand at (3, 4, -30) and not at the camera's (0, 0, -35).
  reticle->transform()->SetLocalPosition(engine::Vector3(3, 4, 5));
  sdk->reticlePrefab = std::make_shared<engine::TemplateAsset>(reticle);
  camera->transform()->SetPosition(engine::Vector3(0, 0, -35));
  StartSdk();
  engine::GameObject* made = sdk->reticleInstance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->transform()->parent(), camera->transform());
  EXPECT_EQ(made->transform()->position(), engine::Vector3(0, 0, -35));
}

// Turning the phone keeps the overlay's scale (its shorter side is the same either way) and its
// reference; the match follows the hold.
TEST_F(SdkRootTest, CanvasScalerFollowsTheOrientation) {
  // In landscape the scale is 1080 / 864 = 1.25, and the shorter side is 1080 in portrait too, so
  // it stays 1.25. Matching plain width or height against the unturned reference would give 1080 /
  // 1536 = 0.70 or 1920 / 864 = 2.22 instead.
  StartSdk();
  const float landscapeScale = scaler->ComputeScaleFactor({1920, 1080});
  Hold(ScreenOrientation::Portrait);
  world.Step();
  EXPECT_EQ(scaler->referenceResolution, engine::Vector2(1536, 864));
  EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 1);
  EXPECT_FLOAT_EQ(scaler->ComputeScaleFactor({1080, 1920}), landscapeScale);
  Hold(ScreenOrientation::LandscapeRight);
  world.Step();
  EXPECT_EQ(scaler->referenceResolution, engine::Vector2(1536, 864));
  EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 0);
}

TEST_F(SdkRootTest, EyeCamerasSitApartOnTheLocalXAxis) {
  engine::GameObject* left = world.CreateGameObject("L");
  engine::GameObject* right = world.CreateGameObject("R");
  StartSdk();
  sdk->SetBothCameraPosition(2);
  EXPECT_EQ(left->transform()->localPosition(), engine::Vector3(2, 0, 0));
  EXPECT_EQ(right->transform()->localPosition(), engine::Vector3(-2, 0, 0));
  // With one of the two objects gone, the calls below must skip the missing one and still move the
  // other, to 5.2.
  world.DestroyImmediate(right);
  sdk->SetCameraPosition("R", 1);  // no such object: nothing happens
  sdk->AdjustLense();              // desktop: the default offset
  EXPECT_EQ(left->transform()->localPosition(), engine::Vector3(5.2f, 0, 0));
}

}  // namespace

namespace {

// Each eye shows the whole headset texture, so the picture is drawn in the eye's shape; a 2:1
// picture in a square eye would come out squeezed to half its width.
TEST_F(SdkRootTest, TheMainCameraTakesTheEyesShapeOnlyWhileItDrawsForTheHeadset) {
  StartSdk();
  // Read before the switch, since the camera's aspect is replaced as soon as it draws for the
  // headset.
  const float screenShape = camera->aspect();
  sdk->SwitchView();
  ASSERT_TRUE(DrawsToTexture());
  EXPECT_FLOAT_EQ(camera->aspect(), 1.0f) << "no lens yet: square eyes";

  // The lens generator is created while the headset view is already on, so its AdjustLens has to
  // reach the camera without another view switch. A size of 4 x 2 gives an aspect of 2.
  auto* lens = world.CreateGameObject("Lens")->AddComponent<LensGenerator>();
  lens->spawnLocation = world.CreateGameObject("Eyes")->transform();
  FlennCube::HeadsetsConfigurationData wide;
  wide.size = engine::Vector2(4, 2);
  lens->AdjustLens(wide);
  EXPECT_FLOAT_EQ(camera->aspect(), 2.0f) << "a headset change while in the headset view";

  sdk->SwitchView();
  EXPECT_EQ(camera->targetTexture, nullptr);
  EXPECT_FLOAT_EQ(camera->aspect(), screenShape);
  lens->AdjustLens(wide);
  EXPECT_FLOAT_EQ(camera->aspect(), screenShape) << "the fullscreen view keeps the screen's shape";

  // Dividing 4 by 0 would hand the camera an infinite aspect. The record is applied in the
  // fullscreen view, so the switch that follows has to reject it and fall back to the texture's
  // 1488 / 750, about 1.98.
  FlennCube::HeadsetsConfigurationData flat;  // a broken record: no height
  flat.size = engine::Vector2(4, 0);
  lens->AdjustLens(flat);
  sdk->SwitchView();
  EXPECT_FLOAT_EQ(camera->aspect(), static_cast<float>(camera->pixelWidth()) / camera->pixelHeight())
      << "no usable eye shape: the texture's own";
  world.DestroyImmediate(lens->gameObject());
}

}  // namespace
