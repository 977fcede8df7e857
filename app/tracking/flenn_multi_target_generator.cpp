/*
 * Loading hangs on one event with two ways in: Start subscribes LoadDataSet to the tracker's
 * started notification and also calls it directly if that start is already past. Both ways meet at
 * the loaded_ check, so the trackables get their components once. OnDestroy takes the subscription
 * back.
 */
#include "app/tracking/flenn_multi_target_generator.h"

#include <string>
#include <vector>

#include "app/remote/flenn_multi_target_core.h"
#include "app/tracking/dnd.h"
#include "app/tracking/flenn_trackable_event_handler.h"
#include "engine/platform/ar/ar_trackable.h"
#include "engine/platform/ar/ar_tracker.h"
#include "engine/platform/platform.h"

namespace {

// Null while no platform is current, so every caller checks it first.
engine::ArTracker* Tracker() {
  engine::Platform* platform = engine::Platform::Current();
  return platform ? &platform->arTracker() : nullptr;
}

}  // namespace

void FlennMultiTargetGenerator::Start() {
  engine::ArTracker* tracker = Tracker();
  if (!tracker) return;
  tracker->onStarted.Add(this, &FlennMultiTargetGenerator::LoadDataSet);
  // The started notification is not repeated for a start that already happened.
  if (tracker->isStarted()) LoadDataSet();
}

void FlennMultiTargetGenerator::OnDestroy() {
  if (engine::ArTracker* tracker = Tracker()) tracker->onStarted.Remove(this, &FlennMultiTargetGenerator::LoadDataSet);
}

void FlennMultiTargetGenerator::LoadDataSet() {
  engine::ArTracker* tracker = Tracker();
  // loaded_ turns true only after a successful Load, so a failed one is tried again at the next
  // started notification.
  if (loaded_ || !tracker) return;
  engine::ArObjectTracker& objectTracker = tracker->objectTracker();
  engine::ArDataSet* dataSet = objectTracker.CreateDataSet();
  if (!dataSet->Load(FlennCube::FlennMultiTargetCore::DataSet())) {
    engine::Log::Error("Failed to Load FlennCube Dataset");
    objectTracker.DestroyDataSet(dataSet);
    return;
  }
  loaded_ = true;
  objectTracker.Stop();
  if (!objectTracker.ActivateDataSet(dataSet)) engine::Log::Error("Failed to Activate FlennCube DataSet");
  if (!objectTracker.Start()) engine::Log::Error("Tracker Failed to Start.");

  int counter = 0;
  for (engine::ArTrackable* trackable : tracker->trackables()) {
    engine::GameObject* go = trackable->gameObject();
    // Objects with another name are skipped without using up a number: if the second of three is
    // skipped, the others become 1 and 2.
    if (go->name() != kNewTrackableName) continue;
    ++counter;
    go->SetName(std::to_string(counter) + ":DynamicImageTarget-" + trackable->trackableName());
    go->AddComponent<FlennTrackableEventHandler>();
    go->AddComponent<DND>();
  }
}
