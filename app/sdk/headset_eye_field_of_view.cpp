/*
 * Widens the camera's vertical field of view while it draws into the headset texture and gives the
 * old one back afterwards. LateUpdate notices the switch, saves the camera's own angle, and has
 * TargetFieldOfView work out the new one from the eye's aspect and the lens coefficients. It
 * remembers the inputs and the result, so it recomputes only when an input changes and can tell
 * whether other code has set the angle since.
 */
#include "app/sdk/headset_eye_field_of_view.h"

#include <algorithm>
#include <cmath>

#include "app/sdk/flenn_cube_sdk.h"
#include "app/sdk/lens_generator.h"
#include "engine/math/mathf.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"

namespace {

// In degrees; it keeps half angles at 85 or less, short of 90 where the tangent runs off to
// infinity.
constexpr float kMaxFieldOfView = 170;

engine::Vector2 LensDistortion() {
  const LensGenerator* lens = LensGenerator::instance();
  return lens ? lens->distortionCoefficient() : engine::Vector2(0, 0);
}

}  // namespace

float HeadsetEyeFieldOfView::LensReach(engine::Vector2 distortion, bool corner) {
  // The side edge's middle lies half a texture from the centre (r² = 0.25), a corner r² = 0.5.
  const float r2 = corner ? 0.5f : 0.25f;
  // With coefficients 0.4 and 0.2 the side edge gives 1 + 0.1 + 0.0125 = 1.1125 and the corner
  // 1.25.
  const float reach = 1 + distortion.x * r2 + distortion.y * r2 * r2;
  // Callers divide by the reach or scale with it, so a zero, negative or non-finite result falls
  // back to no distortion.
  return std::isfinite(reach) && reach > 0 ? reach : 1.0f;
}

float HeadsetEyeFieldOfView::VerticalFor(float acrossDegrees, float eyeAspect, float lensReach) {
  // Written as a negated comparison so that NaN is caught along with zero and negative aspects.
  if (!(eyeAspect > 0) || !std::isfinite(eyeAspect)) eyeAspect = 1;
  const float halfAcross = std::tan(std::clamp(acrossDegrees, 1.0f, kMaxFieldOfView) * 0.5f * engine::Mathf::Deg2Rad);
  // Angles do not scale linearly, but their tangents do. For 90 degrees across, aspect 1 and reach
  // 1.25, halfAcross is 1, halfUp is 1.25 and the result is about 102.7 degrees.
  const float halfUp = halfAcross * lensReach / eyeAspect;
  return std::min(kMaxFieldOfView, 2.0f * std::atan(halfUp) * engine::Mathf::Rad2Deg);
}

float HeadsetEyeFieldOfView::TargetFieldOfView(float eyeAspect, engine::Vector2 distortion) const {
  float across = eyeFieldOfView;
  if (!(across > 0)) {
    // The headset view is held in landscape: the screen's long side across.
    const float width = static_cast<float>(std::max(engine::Screen::width(), engine::Screen::height()));
    const float height = static_cast<float>(std::min(engine::Screen::width(), engine::Screen::height()));
    const float screenAspect = height > 0 ? width / height : 1;
    // Turns the saved vertical angle into the horizontal one on the landscape screen: 60 degrees
    // at 16:9 gives about 91.5. LateUpdate has to save ownFieldOfView_ before this runs.
    across = 2.0f * std::atan(std::tan(ownFieldOfView_ * 0.5f * engine::Mathf::Deg2Rad) * screenAspect) *
             engine::Mathf::Rad2Deg;
  }
  return VerticalFor(across, eyeAspect, LensReach(distortion));
}

void HeadsetEyeFieldOfView::LateUpdate() {
  engine::Camera* camera = GetComponent<engine::Camera>();
  FlennCube::FlennCubeSDK* sdk = FlennCube::FlennCubeSDK::instance();
  if (!camera || !sdk) return;
  const bool drawingEyes = camera->targetTexture && camera->targetTexture == sdk->GetHeadsetTexture();
  if (drawingEyes) {
    const float aspect = camera->aspect();
    const engine::Vector2 distortion = LensDistortion();
    if (!widened_) {
      widened_ = true;
      // Saved only on the first frame in the headset view; later the camera holds the widened
      // angle.
      ownFieldOfView_ = camera->fieldOfView;
    } else if (aspect == setForAspect_ && distortion == setForDistortion_) {
      return;
    } else if (camera->fieldOfView != setFieldOfView_) {
      // Someone else has set it since (a camera image fitting its picture): theirs stands.
      return;
    }
    setForAspect_ = aspect;
    setForDistortion_ = distortion;
    setFieldOfView_ = TargetFieldOfView(aspect, distortion);
    camera->fieldOfView = setFieldOfView_;
  } else if (widened_) {
    widened_ = false;
    // An angle that other code has set meanwhile is left in place.
    if (camera->fieldOfView == setFieldOfView_) camera->fieldOfView = ownFieldOfView_;
  }
}
