#pragma once
// A spinning emblem: about its own z axis it makes a half turn (360 -> 180 degrees) in
// `rotateSpeedSecPer180` seconds, rests `waitInBetween` seconds, makes the next half turn
// (180 -> 0), jumps to 360 (the same pose) and rests again, for as long as it is enabled.
//
// The angle persists between enables, so a re-enabled emblem continues where it stopped. At most
// one spin runs: enabling again replaces the running spin instead of adding a second one that
// would double the speed.
#include "engine/core/engine.h"

class FlennZubRotate : public engine::Behaviour {
  ENGINE_COMPONENT(FlennZubRotate, engine::Behaviour)

 public:
  float rotateSpeedSecPer180 = 0.25f;
  float waitInBetween = 2;

  FlennZubRotate() = default;
  // A copy (Instantiate) takes the settings and the angle; the running spin stays the original's,
  // so the copy's first enable cannot stop it.
  FlennZubRotate(const FlennZubRotate& other)
      : Behaviour(other),
        rotateSpeedSecPer180(other.rotateSpeedSecPer180),
        waitInBetween(other.waitInBetween),
        rotateCurr(other.rotateCurr) {}

  void OnEnable() override;

  float angle() const { return rotateCurr; }

 private:
  engine::Routine Spin();
  // One frame's step of a half turn; false when the speed allows no steps (an instant turn).
  bool Step();
  void Apply();

  float rotateCurr = 360;
  engine::RoutineHandle spin_;
};
