/*
 * Keeps a sliding window of per-frame distances and durations and compares their quotient with a
 * threshold. Update feeds TrackingMotion, which adds one entry to both lists and hands over to
 * ProcessMotion once the window is full. The two lists are filled, trimmed and cleared together,
 * and lastPos carries the position from one sample to the next.
 */
#include "app/tracking/input_velocity.h"

#include <cmath>
#include <numeric>

#include "app/tracking/flenn_multi_target.h"

void InputVelocity::Start() {
  FlennMultiTarget* hub = imageTarget.get();
  if (!hub) {
    engine::Log::Warning("InputVelocity on " + gameObject()->name() + ": no imageTarget hub to follow");
    return;
  }
  hub->OnTrackingFound.Add(this, &InputVelocity::OnTrackingFound);
  hub->OnTrackingLost.Add(this, &InputVelocity::OnTrackingLost);
}

void InputVelocity::OnDestroy() {
  if (FlennMultiTarget* hub = imageTarget.get()) {
    hub->OnTrackingFound.Remove(this, &InputVelocity::OnTrackingFound);
    hub->OnTrackingLost.Remove(this, &InputVelocity::OnTrackingLost);
  }
}

// Movement since the last sample is dropped, so a jump at the moment of finding is not measured.
void InputVelocity::OnTrackingFound() { lastPos = transform()->position(); }

void InputVelocity::OnTrackingLost() {
  previousDistances.clear();
  previousTimes.clear();
}

void InputVelocity::Update() {
  if (!currentlyCoolingDown) TrackingMotion();
}

void InputVelocity::TrackingMotion() {
  const engine::Vector3 position = transform()->position();
  previousDistances.push_back(engine::Vector3::Distance(position, lastPos));
  previousTimes.push_back(world()->deltaTime());
  if (static_cast<int>(previousDistances.size()) >= sampleRate) ProcessMotion();
  // Moves on only after ProcessMotion, which takes the flick's direction from the old lastPos.
  lastPos = position;
}

void InputVelocity::ProcessMotion() {
  // Keeps the newest entries: with a sampleRate of 3 the fourth sample pushes out the first. Zero
  // or less empties both lists, and the quotient below is then not a number, so nothing is raised.
  const size_t keep = static_cast<size_t>(sampleRate > 0 ? sampleRate : 0);
  if (previousDistances.size() > keep)
    previousDistances.erase(previousDistances.begin(), previousDistances.end() - static_cast<std::ptrdiff_t>(keep));
  if (previousTimes.size() > keep)
    previousTimes.erase(previousTimes.begin(), previousTimes.end() - static_cast<std::ptrdiff_t>(keep));
  const float distance = std::accumulate(previousDistances.begin(), previousDistances.end(), 0.0f);
  const float time = std::accumulate(previousTimes.begin(), previousTimes.end(), 0.0f);
  const float velocity = distance / time;
  if (std::isnan(velocity) || velocity < velocityThreshold) return;

  const engine::Vector3 position = transform()->position();
  if (OnVelocityReached.HasSubscribers()) OnVelocityReached.Raise((position - lastPos).normalized(), velocity);
  // A subscriber may have destroyed this component.
  if (!alive()) return;
  previousDistances.clear();
  previousTimes.clear();
  // Must be set before Cooldown, which clears it; the other way round, sampling would stay paused.
  currentlyCoolingDown = true;
  if (shouldCooldown) Invoke("Cooldown", cooldownDuration);
  else Cooldown();
}

void InputVelocity::Cooldown() {
  // Distance covered during the pause does not count towards the next flick.
  lastPos = transform()->position();
  currentlyCoolingDown = false;
}
