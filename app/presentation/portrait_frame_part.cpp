/*
 * Switches a part between its landscape transform, captured at Start, and its portrait one,
 * reapplying only when the screen's aspect changes.
 */
#include "app/presentation/portrait_frame_part.h"

#include <cmath>

#include "app/layout/portrait_frame.h"
#include "engine/platform/screen.h"
#include "engine/render/renderer.h"

namespace {

// A NaN portrait component keeps the landscape value unscaled: (2, NaN, 0) at scale 0.5 gives (1,
// landscape.y, 0).
engine::Vector3 Or(const engine::Vector3& portrait, const engine::Vector3& landscape, float scale) {
  return {std::isnan(portrait.x) ? landscape.x : portrait.x * scale,
          std::isnan(portrait.y) ? landscape.y : portrait.y * scale,
          std::isnan(portrait.z) ? landscape.z : portrait.z * scale};
}

float ScreenAspect() {
  const int h = engine::Screen::height();
  // A zero height yields 1, which counts as landscape.
  return h > 0 ? static_cast<float>(engine::Screen::width()) / static_cast<float>(h) : 1.0f;
}

}  // namespace

void PortraitFramePart::Start() {
  arEnabled_.emplace("arEnabled", 1);
  // Must precede the first Update, which may overwrite both values.
  landscapePosition_ = transform()->localPosition();
  landscapeScale_ = transform()->localScale();
  Update();
}

void PortraitFramePart::Update() {
  // Depth never changes in scale, so the shape of the screen is all that moves the part.
  const float aspect = ScreenAspect();
  if (aspect == appliedAspect_) return;
  appliedAspect_ = aspect;
  // 1080 by 1920 gives 0.5625, so portrait outside AR mode; a square screen stays landscape.
  Apply(aspect < 1 && arEnabled_ && arEnabled_->GetInt() != 1);
}

void PortraitFramePart::Apply(bool portrait) {
  const float s = portrait ? PortraitFrameScale(*transform()) : 1;
  engine::Transform* t = transform();
  t->SetLocalPosition(portrait ? Or(position, landscapePosition_, s) : landscapePosition_);
  t->SetLocalScale(portrait ? Or(scale, landscapeScale_, s) : landscapeScale_);
  // With Both, the renderer's enabled state is left untouched.
  if (showIn != FrameHold::Both)
    if (engine::Renderer* r = GetComponent<engine::Renderer>())
      r->SetEnabled(showIn == (portrait ? FrameHold::PortraitOnly : FrameHold::LandscapeOnly));
}
