#include "app/layout/sprite_mover.h"

void SpriteMover::Start() { _gyro.SetEnabled(true); }

void SpriteMover::Update() {
  _page = Page::_instance;
  Page* page = _page.get();
  // Between pages (or before the first one) there is nothing to tilt.
  if (!page) return;
  engine::Transform* t = page->transform();
  engine::Vector3 rate = _gyro.rotationRate();
  t->Rotate(engine::Vector3(rate.x / kRateDivisor, rate.y / kRateDivisor, 0));
  t->SetRotation(engine::Quaternion::Lerp(t->rotation(), engine::Quaternion::identity(), kReturnPerFrame));
}
