/*
 * Keeps one object hidden through the intro and afterwards shows it only while the cube is
 * tracked. Start subscribes to the intro's end and starts the intro, OnIntroDone moves the
 * listening over to the tracking hub, and OnDestroy undoes the hub subscriptions.
 */
#include "app/startup/intro_sequence_example_manager.h"

#include "app/startup/intro_sequencer.h"
#include "app/tracking/flenn_multi_target.h"

void IntroSequenceExampleManager::Start() {
  if (IntroSequencer* intro = IntroSequencer::instance()) {
    intro->OnIntroSequenceComplete.Add(this, &IntroSequenceExampleManager::OnIntroDone);
    // A repeated start is ignored, so an intro that already started by itself does not run twice.
    intro->StartIntroSequencer();
  } else {
    engine::Log::Warning("IntroSequenceExampleManager: no IntroSequencer; the tracked objects stay hidden");
  }
  SetTracked(false);
}

void IntroSequenceExampleManager::OnDestroy() {
  FlennMultiTarget* hub = FlennMultiTarget::instance();
  if (!hub || !listeningToHub) return;
  hub->OnTrackingFound.Remove(this, &IntroSequenceExampleManager::ShowTracked);
  hub->OnTrackingLost.Remove(this, &IntroSequenceExampleManager::HideTracked);
}

void IntroSequenceExampleManager::OnIntroDone() {
  if (IntroSequencer* intro = IntroSequencer::instance())
    intro->OnIntroSequenceComplete.Remove(this, &IntroSequenceExampleManager::OnIntroDone);
  if (FlennMultiTarget* hub = FlennMultiTarget::instance()) {
    hub->OnTrackingFound.Add(this, &IntroSequenceExampleManager::ShowTracked);
    hub->OnTrackingLost.Add(this, &IntroSequenceExampleManager::HideTracked);
    listeningToHub = true;
    // A cube found during the intro was reported before this subscription, so the hub's current
    // state is read once.
    if (hub->isTracking()) SetTracked(true);
  }
  engine::Log::Info(kHelloLine);
}

void IntroSequenceExampleManager::SetTracked(bool shown) {
  if (engine::GameObject* objects = trackedObjects.get()) objects->SetActive(shown);
}
