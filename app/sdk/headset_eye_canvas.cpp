/*
 * Switches the canvas on this object between its own settings and ones that let the headset camera
 * draw it. Each Update asks CameraDrawingTheEyes for the camera and compares the answer with
 * inEyes_: a change runs Enter or Leave once, and in between the camera and view share are kept
 * current. Enter saves what Leave puts back, so the two have to alternate.
 */
#include "app/sdk/headset_eye_canvas.h"

#include "app/sdk/flenn_cube_sdk.h"
#include "app/sdk/headset_eye_field_of_view.h"
#include "app/sdk/lens_generator.h"
#include "engine/ui/canvas_group.h"

engine::Camera* CameraDrawingTheEyes() {
  FlennCube::FlennCubeSDK* sdk = FlennCube::FlennCubeSDK::instance();
  engine::Camera* camera = engine::Camera::main();
  // The null check on targetTexture comes before the comparison, so a camera without a target
  // never counts as a match for a headset texture that is null too.
  if (!sdk || !camera || !camera->targetTexture) return nullptr;
  return camera->targetTexture == sdk->GetHeadsetTexture() ? camera : nullptr;
}

namespace {

// The middle share of the picture whose corners an eye still shows through the lens, which
// pushes the edges out (the corners farthest).
float LensShare() {
  // Without a lens both coefficients are zero, the reach is 1 and the whole picture counts as
  // visible. With coefficients 0.4 and 0.2 the corner reach is 1 + 0.2 + 0.05 = 1.25, so the share
  // is 0.8.
  const LensGenerator* lens = LensGenerator::instance();
  return 1.0f /
         HeadsetEyeFieldOfView::LensReach(lens ? lens->distortionCoefficient() : engine::Vector2(0, 0), true);
}

}  // namespace

void HeadsetEyeCanvas::Update() {
  engine::Canvas* canvas = GetComponent<engine::Canvas>();
  if (!canvas) return;
  engine::Camera* camera = CameraDrawingTheEyes();
  // Entering only while inEyes_ is false protects the saved settings: a second Enter would save
  // the eye settings over the canvas's own.
  if (camera && !inEyes_) Enter(*canvas, *camera);
  else if (!camera && inEyes_) Leave(*canvas);
  else if (camera) {
    // Another headset (another lens) or a camera swapped meanwhile.
    if (canvas->worldCamera.get() != camera) canvas->worldCamera = camera;
    canvas->cameraViewShare = LensShare();
  }
}

void HeadsetEyeCanvas::Enter(engine::Canvas& canvas, engine::Camera& camera) {
  // The own settings are read before the first of them is overwritten below.
  inEyes_ = true;
  ownMode_ = canvas.renderMode;
  ownCamera_ = canvas.worldCamera;
  ownPlaneDistance_ = canvas.planeDistance;
  ownViewShare_ = canvas.cameraViewShare;
  canvas.cameraViewShare = LensShare();
  canvas.renderMode = engine::RenderMode::ScreenSpaceCamera;
  canvas.worldCamera = &camera;
  canvas.planeDistance = planeDistance;
  engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>();
  // A group added here stays on the object after Leave, which then gives it back the
  // blocksRaycasts value it started with.
  if (!group) group = gameObject()->AddComponent<engine::CanvasGroup>();
  ownBlocksRaycasts_ = group->blocksRaycasts;
  group->blocksRaycasts = false;
  // Lays the canvas out at once with the new mode and camera.
  canvas.UpdateLayout();
}

void HeadsetEyeCanvas::Leave(engine::Canvas& canvas) {
  inEyes_ = false;
  canvas.renderMode = ownMode_;
  canvas.worldCamera = ownCamera_;
  canvas.planeDistance = ownPlaneDistance_;
  canvas.cameraViewShare = ownViewShare_;
  // The group is looked up again, so one removed in the meantime is skipped.
  if (engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>()) group->blocksRaycasts = ownBlocksRaycasts_;
  canvas.UpdateLayout();
}
