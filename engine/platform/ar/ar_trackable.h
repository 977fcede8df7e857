#pragma once
// A trackable of the AR tracker on its scene object: its name in the dataset, its current status
// and a status-change notification. The tracker makes these (on objects named "New Game Object")
// when it loads a dataset, moves their objects to the poses it sees, and reports status changes at
// frame step 2. Disabling the component, or deactivating its object, makes the tracker leave it
// alone: its status and pose stay as they were.
#include <string>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/platform/ar/ar_types.h"

namespace engine {

class ArTrackable : public Behaviour {
  ENGINE_COMPONENT(ArTrackable, Behaviour)

 public:
  ArTrackable() = default;
  explicit ArTrackable(std::string trackableName) : trackableName_(std::move(trackableName)) {}
  // A copy is a trackable the tracker does not know: same name, no pose, no subscribers.
  ArTrackable(const ArTrackable& other) : Behaviour(other), trackableName_(other.trackableName_) {}

  const std::string& trackableName() const { return trackableName_; }
  ArTrackableStatus status() const { return status_; }

  // (previous status, new status), raised on every change, also between two tracked statuses.
  Callback<ArTrackableStatus, ArTrackableStatus> statusChanged;

  // For the tracker: sets the status and, when it changed, raises statusChanged.
  void ReportStatus(ArTrackableStatus status);

 private:
  std::string trackableName_;
  ArTrackableStatus status_ = ArTrackableStatus::NoPose;
};

}  // namespace engine
