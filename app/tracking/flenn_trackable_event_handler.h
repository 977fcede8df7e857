#pragma once
// One per trackable, on the trackable's scene object: turns the AR library's status changes into
// found and lost reports to the hub. Detected, tracked and extended tracked count as tracked,
// every other status as lost; every change is reported, also one between two tracked statuses.
//
// While tracked and still competing it adds up its tracked time (never reset on lost); past 10 s
// it leaves the competition and locks the hub to itself, which makes every other handler die.
#include "engine/core/engine.h"
#include "engine/platform/ar/ar_trackable.h"
#include "engine/platform/ar/ar_types.h"

class FlennTrackableEventHandler : public engine::Behaviour {
  ENGINE_COMPONENT(FlennTrackableEventHandler, engine::Behaviour)

 public:
  static constexpr float kLockSeconds = 10.0f;

  bool isTracking = false;
  bool isCompeating = true;
  float timeCount = 0;

  void OnTrackableStateChanged(engine::ArTrackableStatus previousStatus, engine::ArTrackableStatus newStatus);
  // Leaves the competition: the trackable is no longer tracked, its object goes inactive and this
  // handler is destroyed.
  void Die();

  engine::ArTrackable* trackable() const { return trackable_.get(); }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::ArTrackable> trackable_;
};
