#include "app/tracking/flenn_trackable_event_handler.h"

#include "app/tracking/flenn_multi_target.h"
#include "engine/platform/ar/ar_trackable.h"

namespace {

bool CountsAsTracked(engine::ArTrackableStatus status) {
  const int value = static_cast<int>(status);
  return value >= 2 && value <= 4;
}

// Handlers reach the hub through its instance; without one (a scene that lacks it) the reports
// go nowhere rather than through a dead hub.
FlennMultiTarget* Hub() {
  FlennMultiTarget* hub = FlennMultiTarget::instance();
  if (!hub) engine::Log::Warning("FlennTrackableEventHandler: no FlennMultiTarget in the scene");
  return hub;
}

}  // namespace

void FlennTrackableEventHandler::Start() {
  if (FlennMultiTarget* hub = Hub()) hub->AddFlennTrackable(this);
  isTracking = false;
  if (auto* trackable = GetComponent<engine::ArTrackable>()) {
    trackable_ = trackable;
    trackable->statusChanged.Add(this, &FlennTrackableEventHandler::OnTrackableStateChanged);
    // The tracker can report before this first frame (a cube already in view when the dataset
    // loads); that change was raised to nobody, so the status found here is taken as one.
    if (CountsAsTracked(trackable->status()))
      OnTrackableStateChanged(engine::ArTrackableStatus::NoPose, trackable->status());
  }
}

void FlennTrackableEventHandler::OnDestroy() {
  if (engine::ArTrackable* trackable = trackable_.get())
    trackable->statusChanged.Remove(this, &FlennTrackableEventHandler::OnTrackableStateChanged);
}

void FlennTrackableEventHandler::OnTrackableStateChanged(engine::ArTrackableStatus, engine::ArTrackableStatus newStatus) {
  isTracking = CountsAsTracked(newStatus);
  if (FlennMultiTarget* hub = Hub()) {
    if (isTracking) hub->OnFlennTrackingFound(this);
    else hub->OnFlennTrackingLost(this);
  }
}

void FlennTrackableEventHandler::Update() {
  if (!isTracking || !isCompeating) return;
  timeCount += world()->deltaTime();
  if (timeCount > kLockSeconds) {
    isCompeating = false;
    if (FlennMultiTarget* hub = Hub()) hub->LockToTrackable(this);
  }
}

void FlennTrackableEventHandler::Die() {
  isCompeating = false;
  if (auto* trackable = GetComponent<engine::ArTrackable>()) trackable->SetEnabled(false);
  gameObject()->SetActive(false);
  world()->Destroy(this);
}
