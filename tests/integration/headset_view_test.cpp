// The bundled app's story in the headset view, run by a headless script as `cubestory play
// --headless` runs it: the story's canvas (subtitles, the subtitle and restart buttons, the
// hold-the-cube hint) shows in each eye, and the garden's side options fit the eye beside those
// buttons; back in the fullscreen view the canvas and the camera are as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/presentation/cube.h"
#include "app/presentation/subtitles.h"
#include "app/sdk/flenn_cube_sdk.h"
#include "app/sdk/headset_eye_field_of_view.h"
#include "app/sdk/lens_generator.h"
#include "app/story/page.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/integration/bundled_app_play.h"
#include "tests/support/temp_folder.h"

namespace {

using bundled_app::CubeInView;

// A rectangle in the main camera's viewport (0..1 across and up its view).
struct ViewRect {
  float xMin = 1e9f, xMax = -1e9f, yMin = 1e9f, yMax = -1e9f;
  void Add(const engine::Vector3& viewport) {
    xMin = std::min(xMin, viewport.x), xMax = std::max(xMax, viewport.x);
    yMin = std::min(yMin, viewport.y), yMax = std::max(yMax, viewport.y);
  }
  bool Overlaps(const ViewRect& o) const { return xMin < o.xMax && o.xMin < xMax && yMin < o.yMax && o.yMin < yMax; }
};

ViewRect OfElement(const engine::Camera& camera, engine::World& world, const std::string& path) {
  ViewRect r;
  engine::GameObject* go = world.Find(path);
  if (!go) return r;
  for (const engine::Vector3& c : go->GetComponent<engine::RectTransform>()->GetWorldCorners())
    r.Add(camera.WorldToViewportPoint(c));
  return r;
}

ViewRect OfRenderer(const engine::Camera& camera, const engine::Renderer* renderer) {
  ViewRect r;
  if (!renderer) return r;
  engine::Bounds b = renderer->bounds();
  for (float x : {b.min().x, b.max().x})
    for (float y : {b.min().y, b.max().y})
      for (float z : {b.min().z, b.max().z}) r.Add(camera.WorldToViewportPoint({x, y, z}));
  return r;
}

// What the headset view shows once the garden's options are open.
struct EyeView {
  bool canvasInEyes = false;
  ViewRect subtitleButton, restartButton, subtitlePanel, hint, leftOption, rightOption;
  float lensMargin = 0;  // the share of the view's width the lens pushes out of an eye, each side
};

TEST(HeadsetViewTest, TheStoryCanvasShowsInEachEyeAndTheSideOptionsFitBesideIt) {
  test_support::TempFolder folder;
  EyeView eye;
  bool seenEye = false, canvasBack = false, fieldOfViewBack = false, sawHint = false;
  bundled_app::Played p = bundled_app::Play(
      folder.path() / "data",
      std::string(bundled_app::kPhone) +
          "permissions: {CAMERA: granted, READ_EXTERNAL_STORAGE: granted, WRITE_EXTERNAL_STORAGE: granted, "
          "RECORD_AUDIO: granted}\n"
          "prefs: {CubePagePop: \"done\"}\n"
          "stop: {seconds: 17.6}\n"
          "events:\n"
          "  - {at: 4.0, click: {object: " + bundled_app::kHeadsetButton + "}}\n" + CubeInView(6.0) +
          "  - {at: 16.6, click: {object: SDKCanvas/MenuCorner/MenuButton}}\n"
          "  - {at: 17.0, click: {object: ViewSwitch}}\n",
      [&](engine::World& world) {
        engine::Camera* camera = engine::Camera::main();
        FlennCube::FlennCubeSDK* sdk = FlennCube::FlennCubeSDK::instance();
        engine::GameObject* storyCanvas = world.Find("StoryCanvas");
        if (!camera || !sdk || !storyCanvas) return;
        engine::Canvas* canvas = storyCanvas->GetComponent<engine::Canvas>();
        const bool drawingEyes = camera->targetTexture && camera->targetTexture == sdk->GetHeadsetTexture();
        const bool canvasOnCamera =
            canvas->effectiveRenderMode() == engine::RenderMode::ScreenSpaceCamera && canvas->worldCamera.get() == camera;
        // Before the cube is found: the hint, where the eyes show it.
        if (world.time() > 5.0f && world.time() < 5.9f && drawingEyes) {
          engine::GameObject* hint = world.Find("StoryCanvas/TrackOnce/Hint");
          sawHint = canvasOnCamera && hint && hint->activeInHierarchy();
          eye.hint = OfElement(*camera, world, "StoryCanvas/TrackOnce/Hint");
        }
        if (world.time() > 16.4f && world.time() < 16.5f && drawingEyes) {
          seenEye = true;
          eye.canvasInEyes = canvasOnCamera;
          eye.subtitleButton = OfElement(*camera, world, "StoryCanvas/SubtitleButton");
          eye.restartButton = OfElement(*camera, world, "StoryCanvas/RestartButton");
          eye.subtitlePanel = OfElement(*camera, world, "StoryCanvas/SubtitleArea/SubtitlePanel");
          Page* page = Page::_instance.get();
          Cube* cube = page ? page->cube.get() : nullptr;
          if (cube) {
            eye.leftOption = OfRenderer(*camera, cube->leftTextRend.get());
            eye.rightOption = OfRenderer(*camera, cube->rightTextRend.get());
          }
          const LensGenerator* lens = LensGenerator::instance();
          const float reach = HeadsetEyeFieldOfView::LensReach(lens->distortionCoefficient());
          eye.lensMargin = 0.5f - 0.5f / reach;
        }
        if (world.time() > 17.5f) {
          canvasBack = !drawingEyes && canvas->effectiveRenderMode() == engine::RenderMode::ScreenSpaceOverlay;
          fieldOfViewBack = camera->fieldOfView == 31.7187f;
        }
      });
  ASSERT_EQ(p.status, 0) << p.transcript;
  ASSERT_TRUE(seenEye) << p.transcript;
  EXPECT_TRUE(eye.canvasInEyes) << "the story's canvas is drawn into the eyes' picture";
  EXPECT_TRUE(sawHint) << "the hold-the-cube hint shows in the eyes";
  const float inner = eye.lensMargin, outer = 1 - eye.lensMargin;
  EXPECT_GT(inner, 0.0f);
  struct Shown {
    const char* what;
    ViewRect r;
  };
  for (const Shown& s : {Shown{"subtitle button", eye.subtitleButton}, Shown{"restart button", eye.restartButton},
                         Shown{"left option", eye.leftOption}, Shown{"right option", eye.rightOption},
                         Shown{"hint", eye.hint}}) {
    EXPECT_GE(s.r.xMin, inner) << s.what << " is in the eye";
    EXPECT_LE(s.r.xMax, outer) << s.what << " is in the eye";
    EXPECT_GE(s.r.yMin, inner) << s.what << " is in the eye";
    EXPECT_LE(s.r.yMax, outer) << s.what << " is in the eye";
  }
  for (const Shown& option : {Shown{"left option", eye.leftOption}, Shown{"right option", eye.rightOption}})
    for (const Shown& button : {Shown{"subtitle button", eye.subtitleButton}, Shown{"restart button", eye.restartButton}})
      EXPECT_FALSE(option.r.Overlaps(button.r)) << option.what << " is clear of the " << button.what;
  EXPECT_GE(eye.subtitlePanel.xMin, -0.01f);
  EXPECT_LE(eye.subtitlePanel.xMax, 1.01f) << "the subtitle panel spans one eye, not both";
  EXPECT_TRUE(canvasBack) << "back in the fullscreen view the canvas is an overlay again";
  EXPECT_TRUE(fieldOfViewBack) << "and the camera has the scene's field of view";
  EXPECT_EQ(bundled_app::Problems(p.log), std::vector<std::string>{});
}

// In the headset view the story's two buttons stand beside the page, in the world, where the view
// ray can rest on them: a tap (the trigger) while the reticle is on one presses the canvas button
// it stands for; the canvas's own buttons, which the view ray can never reach, are not drawn
// meanwhile. Back in the fullscreen view the canvas buttons are back and the stand-ins gone.
TEST(HeadsetViewTest, TheStorysButtonsArePressedByGazeAndTheTrigger) {
  test_support::TempFolder folder;
  // The stand-ins' places beside the page (content/scenes/main.yaml, StoryButtons): the cube is
  // set so that one of them lies on the view axis.
  const std::string subtitlesOnAxis = "[-1.0, -0.70, -31.5]", restartOnAxis = "[-1.0, -0.38, -31.5]";
  struct Seen {
    bool standInsShown = false, canvasImagesDrawn = true, gazing = false, languageLabelDrawn = true;
  };
  Seen headset, fullscreen;
  bool subtitlesBeforeTap = true, subtitlesAfterTap = false;
  std::string activeAfterRestart;
  bundled_app::Played p = bundled_app::Play(
      folder.path() / "data",
      std::string(bundled_app::kPhone) +
          "permissions: {CAMERA: granted, READ_EXTERNAL_STORAGE: granted, WRITE_EXTERNAL_STORAGE: granted, "
          "RECORD_AUDIO: granted}\n"
          "prefs: {CubePagePop: \"done\"}\n"
          "stop: {seconds: 13.0}\n"
          "events:\n"
          "  - {at: 4.0, click: {object: " + bundled_app::kHeadsetButton + "}}\n" + CubeInView(6.0) +
          "  - {at: 8.0, set: {object: CubeRoot, position: " + subtitlesOnAxis + ", jitter: 0.0001}}\n"
          "  - {at: 8.5, tap: [300, 900]}\n"
          "  - {at: 9.0, set: {object: CubeRoot, position: " + restartOnAxis + ", jitter: 0.0001}}\n"
          "  - {at: 9.5, tap: [1600, 200]}\n"
          "  - {at: 11.6, click: {object: SDKCanvas/MenuCorner/MenuButton}}\n"
          "  - {at: 12.0, click: {object: ViewSwitch}}\n",
      [&](engine::World& world) {
        engine::GameObject* cubeRoot = world.Find("CubeRoot");
        engine::Transform* standInsAt = cubeRoot ? cubeRoot->transform()->Find("StoryButtons") : nullptr;
        engine::GameObject* standIns = standInsAt ? standInsAt->gameObject() : nullptr;
        engine::GameObject* subtitleButton = world.Find("StoryCanvas/SubtitleButton");
        engine::GameObject* restartButton = world.Find("StoryCanvas/RestartButton");
        if (!standIns || !subtitleButton || !restartButton) return;
        auto look = [&](Seen& seen) {
          seen.standInsShown = standIns->activeInHierarchy();
          seen.canvasImagesDrawn = subtitleButton->GetComponent<engine::Image>()->enabled() ||
                                   restartButton->GetComponent<engine::Image>()->enabled();
          engine::Transform* label = subtitleButton->transform()->Find("Label");
          seen.languageLabelDrawn = label && label->gameObject()->GetComponent<engine::Text>()->enabled();
        };
        const float t = world.time();
        if (t > 8.3f && t < 8.45f) {
          look(headset);
          subtitlesBeforeTap = Subtitles::subtitleScreenPercentage > 0.01f;
        }
        // The panel rises once subtitles are on.
        if (t > 8.9f && t < 8.95f) subtitlesAfterTap = Subtitles::subtitleScreenPercentage > 0.01f;
        if (t > 9.8f && t < 9.9f && Page::_instance) activeAfterRestart = Page::_instance->gameObject()->name();
        if (t > 12.5f) look(fullscreen);
      });
  ASSERT_EQ(p.status, 0) << p.transcript;
  EXPECT_TRUE(headset.standInsShown) << "the stand-ins are in the world in the headset view";
  EXPECT_FALSE(headset.canvasImagesDrawn) << "and the canvas buttons they stand for are not drawn";
  EXPECT_FALSE(headset.languageLabelDrawn) << "nor the subtitle switch's language beside its hidden button";
  EXPECT_FALSE(subtitlesBeforeTap);
  EXPECT_TRUE(subtitlesAfterTap) << "the trigger on the subtitle stand-in switches subtitles on";
  EXPECT_EQ(activeAfterRestart, "Garden(Clone)") << "the trigger on the restart stand-in starts the story again";
  EXPECT_TRUE(std::any_of(p.log.begin(), p.log.end(), [](const auto& line) { return line.text == "Garden(Clone) is TrueTrue"; }));
  EXPECT_FALSE(fullscreen.standInsShown) << "back in the fullscreen view the stand-ins are gone";
  EXPECT_TRUE(fullscreen.canvasImagesDrawn) << "and the canvas buttons are drawn again";
  EXPECT_TRUE(fullscreen.languageLabelDrawn);
  EXPECT_EQ(bundled_app::Problems(p.log), std::vector<std::string>{});
}

}  // namespace
