#include "app/layout/flenn_zub_rotate.h"

void FlennZubRotate::OnEnable() {
  StopRoutine(spin_);
  spin_ = StartRoutine(Spin());
}

void FlennZubRotate::Apply() { transform()->SetLocalEulerAngles({0, 0, rotateCurr}); }

bool FlennZubRotate::Step() {
  // A speed of zero or less (or not a number) means an instant half turn: dividing by it would
  // put an infinite angle into the transform.
  if (!(rotateSpeedSecPer180 > 0)) return false;
  rotateCurr -= engine::Time::deltaTime() * 180 / rotateSpeedSecPer180;
  Apply();
  return true;
}

engine::Routine FlennZubRotate::Spin() {
  while (true) {
    while (rotateCurr > 180 && Step()) co_await engine::NextFrame{};
    rotateCurr = 180;
    Apply();
    co_await engine::WaitForSeconds{waitInBetween};
    while (rotateCurr > 0 && Step()) co_await engine::NextFrame{};
    rotateCurr = 360;
    Apply();
    co_await engine::WaitForSeconds{waitInBetween};
  }
}
