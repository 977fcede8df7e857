#pragma once
// A flick detector: how fast its scene object moves, averaged over the last `sampleRate` frames
// (distance over time), raised through OnVelocityReached once that reaches velocityThreshold,
// with the direction of the last frame's movement (zero when there was none). After a flick the
// window is emptied and sampling pauses: for cooldownDuration seconds when shouldCooldown, else
// until the next frame. The hub's lost notification empties the window and its found
// notification restarts the measure from where the object is; sampling goes on while lost.
#include <vector>

#include "engine/core/engine.h"

class FlennMultiTarget;

using VelocityEvent = engine::Callback<engine::Vector3, float>;

class InputVelocity : public engine::Behaviour {
  ENGINE_COMPONENT(InputVelocity, engine::Behaviour)

 public:
  std::vector<float> previousDistances;
  std::vector<float> previousTimes;
  engine::Vector3 lastPos;
  bool currentlyCoolingDown = false;

  engine::Ref<FlennMultiTarget> imageTarget;
  bool shouldCooldown = false;
  float cooldownDuration = 1;
  int sampleRate = 3;
  float velocityThreshold = 0.2f;
  VelocityEvent OnVelocityReached;

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // Also run by name as a deferred call.
  void Cooldown();

 private:
  void OnTrackingFound();
  void OnTrackingLost();
  void TrackingMotion();
  void ProcessMotion();
};
