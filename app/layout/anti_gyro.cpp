/*
 * Eases the local position home each frame, then subtracts the turner's offset in world space
 * unless a finger is down.
 */
#include "app/layout/anti_gyro.h"

#include "app/presentation/touch_turner.h"
#include "engine/input/input.h"

void AntiGyro::Update() {
  engine::Transform* t = transform();
  // A 0.02 s frame covers 4% of the remaining way.
  const float ease = kReturnRate * engine::Time::deltaTime();
  t->SetLocalPosition(engine::Vector3::Lerp(t->localPosition(), engine::Vector3::zero(), ease));
  if (engine::Input::touchCount() != 0) return;
  if (TouchTurner* turner = TouchTurner::Instance()) t->SetPosition(t->position() - turner->gyroControlPos);
}
