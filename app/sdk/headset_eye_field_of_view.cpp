#include "app/sdk/headset_eye_field_of_view.h"

#include <algorithm>
#include <cmath>

#include "app/sdk/flenn_cube_sdk.h"
#include "engine/math/mathf.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"

float HeadsetEyeFieldOfView::Widened(float fieldOfView, float wideAspect, float narrowAspect) {
  if (!(wideAspect > narrowAspect) || !(narrowAspect > 0) || !std::isfinite(wideAspect)) return fieldOfView;
  const float half = std::tan(fieldOfView * 0.5f * engine::Mathf::Deg2Rad) * wideAspect / narrowAspect;
  return 2.0f * std::atan(half) * engine::Mathf::Rad2Deg;
}

void HeadsetEyeFieldOfView::LateUpdate() {
  engine::Camera* camera = GetComponent<engine::Camera>();
  FlennCube::FlennCubeSDK* sdk = FlennCube::FlennCubeSDK::instance();
  if (!camera || !sdk) return;
  const bool drawingEyes = camera->targetTexture && camera->targetTexture == sdk->GetHeadsetTexture();
  if (drawingEyes && !widened_) {
    widened_ = true;
    ownFieldOfView_ = camera->fieldOfView;
    // The headset view is held in landscape: the screen's long side across.
    const float width = static_cast<float>(std::max(engine::Screen::width(), engine::Screen::height()));
    const float height = static_cast<float>(std::min(engine::Screen::width(), engine::Screen::height()));
    setFieldOfView_ = Widened(ownFieldOfView_, height > 0 ? width / height : 0, camera->aspect());
    camera->fieldOfView = setFieldOfView_;
  } else if (!drawingEyes && widened_) {
    widened_ = false;
    // Someone else set it meanwhile (a camera image fitting its picture): theirs stands.
    if (camera->fieldOfView == setFieldOfView_) camera->fieldOfView = ownFieldOfView_;
  }
}
