/*
 * Drops repeated statuses, and stores a new one before raising statusChanged, so subscribers
 * reading status() already see it.
 */
#include "engine/platform/ar/ar_trackable.h"

namespace engine {

void ArTrackable::ReportStatus(ArTrackableStatus status) {
  if (status == status_) return;
  const ArTrackableStatus previous = status_;
  status_ = status;
  statusChanged.Raise(previous, status);
}

}  // namespace engine
