/*
 * Waits for the tracking hub's first find, then releases the reticle lock and removes its own
 * object. Start either subscribes to the end of the title sequence or goes straight to the hub,
 * and the title handler leads to the same hub subscription. Two flags record which events are
 * subscribed, so StopListening undoes just those, whether it is reached from the find or from
 * destruction.
 */
#include "app/presentation/track_once.h"

#include "app/input/flenn_reticle.h"
#include "app/startup/title_screen_manager.h"
#include "app/tracking/flenn_multi_target.h"

namespace {

// A scene without a reticle (2D mode, a bare story scene) has nothing to lock.
void OverwriteReticle(bool lock, bool show) {
  if (FlennReticle* reticle = FlennReticle::instance()) reticle->GameOverwrite(lock, show);
}

}  // namespace

void TrackOnce::Awake() {
  // A second copy removes itself before s_instance is assigned, so the first one stays registered.
  if (instance() && instance() != this) {
    world()->DestroyImmediate(gameObject());
    return;
  }
  s_instance = this;
}

void TrackOnce::Start() {
  if (TitleScreenManager* title = TitleScreenManager::instance()) {
    title->OnTitleSequenceComplete.Add(this, &TrackOnce::HandleTitleSequenceEnd);
    listeningToTitle = true;
    OverwriteReticle(true, false);
    return;
  }
  ListenToHub();
}

void TrackOnce::OnDestroy() { StopListening(); }

void TrackOnce::IntroDone() { OverwriteReticle(true, false); }

void TrackOnce::HandleTitleSequenceEnd(bool) {
  if (TitleScreenManager* title = TitleScreenManager::instance(); title && listeningToTitle)
    title->OnTitleSequenceComplete.Remove(this, &TrackOnce::HandleTitleSequenceEnd);
  listeningToTitle = false;
  ListenToHub();
}

void TrackOnce::ListenToHub() {
  FlennMultiTarget* hub = FlennMultiTarget::instance();
  if (!hub) {
    engine::Log::Warning("TrackOnce: no tracking hub; the start page's options stay locked");
    return;
  }
  if (!listeningToHub) {
    hub->OnTrackingFound.Add(this, &TrackOnce::HandleTrackingFound);
    hub->OnTrackingLost.Add(this, &TrackOnce::HandleTrackingLost);
    listeningToHub = true;
  }
  // The hub may have been tracking before the subscription, in which case no event can be relied
  // on to report it. The handler destroys this object, so nothing that uses members may follow the
  // call.
  if (hub->isTracking()) HandleTrackingFound();
}

void TrackOnce::StopListening() {
  if (listeningToHub) {
    if (FlennMultiTarget* hub = FlennMultiTarget::instance()) {
      hub->OnTrackingFound.Remove(this, &TrackOnce::HandleTrackingFound);
      hub->OnTrackingLost.Remove(this, &TrackOnce::HandleTrackingLost);
    }
    listeningToHub = false;
  }
  if (listeningToTitle) {
    if (TitleScreenManager* title = TitleScreenManager::instance())
      title->OnTitleSequenceComplete.Remove(this, &TrackOnce::HandleTitleSequenceEnd);
    listeningToTitle = false;
  }
}

void TrackOnce::SetHint(bool shown) {
  if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(shown);
}

void TrackOnce::HandleTrackingLost() { SetHint(true); }

void TrackOnce::HandleTrackingFound() {
  SetHint(false);
  // Unsubscribing also clears both flags, so the StopListening call in OnDestroy has nothing left
  // to do.
  StopListening();
  OverwriteReticle(false, false);
  world()->DestroyImmediate(gameObject());
}
