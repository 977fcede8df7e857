/*
 * Reduces the reports of several trackable handlers to one tracked or lost state for the content
 * under this object. A found report adds the handler to trackers_ and moves the object beneath it;
 * a lost report removes it. When the set stops being empty, or a lost report leaves it empty,
 * subscribers hear first and ArdexTrackingEventHandle then shows or hides the content. While lost,
 * LateUpdate repeats the hiding whenever the hierarchy version has moved.
 */
#include "app/tracking/flenn_multi_target.h"

#include <algorithm>

#include "app/tracking/flenn_trackable_event_handler.h"
#include "engine/core/hierarchy_version.h"
#include "engine/physics/collider.h"
#include "engine/platform/ar/ar_tracker.h"
#include "engine/platform/platform.h"
#include "engine/render/renderer.h"

namespace {

bool Holds(const std::vector<engine::Ref<FlennTrackableEventHandler>>& list, const FlennTrackableEventHandler* h) {
  return std::any_of(list.begin(), list.end(), [h](const auto& ref) { return ref.get() == h; });
}

}  // namespace

void FlennMultiTarget::Awake() {
  // The hub already alive wins. A second one, such as from a scene loaded again, removes its whole
  // object and returns before it can replace s_ins or rename itself the survivor of scene loads.
  if (FlennMultiTarget* live = s_ins.get(); live && live != this) {
    world()->DestroyImmediate(gameObject());
    return;
  }
  s_ins = this;
  KillReferenceCube();
  if (!FlennMultiTargetScalerRoot) {
    if (engine::GameObject* root = world()->Find(kScalerRootName)) FlennMultiTargetScalerRoot = root->transform();
  }
  world()->DontDestroyOnLoad(gameObject());
}

void FlennMultiTarget::Start() {
  if (engine::Platform* platform = engine::Platform::Current())
    platform->arTracker().cameraDevice().SetFocusMode(engine::ArFocusMode::ContinuousAuto);
}

void FlennMultiTarget::KillReferenceCube() {
  for (engine::Transform* t : gameObject()->GetComponentsInChildren<engine::Transform>(false))
    if (t->gameObject()->name() == kReferenceCubeName) world()->Destroy(t->gameObject());
}

void FlennMultiTarget::AddFlennTrackable(FlennTrackableEventHandler* trackable) {
  flennTrackables_.emplace_back(trackable);
}

// Resets the local pose after reparenting, so the content sits exactly on the new handler with no
// offset left from the former parent.
void FlennMultiTarget::SitUnder(engine::Transform* parent) {
  engine::Transform* self = transform();
  self->SetParent(parent, false);
  self->SetLocalPosition(engine::Vector3::zero());
  self->SetLocalRotation(engine::Quaternion::identity());
  self->SetLocalScale(engine::Vector3::one());
}

void FlennMultiTarget::LockToTrackable(FlennTrackableEventHandler* trackable) {
  // Copied: Die destroys handlers, and the list may change while it runs.
  const std::vector<engine::Ref<FlennTrackableEventHandler>> handlers = flennTrackables_;
  // Entries are not removed from flennTrackables_ when a handler is destroyed, so null references
  // turn up here and are skipped. With A winning over B, B leaves trackers_, the hub moves from B
  // to A if needed, and only then does B die.
  for (const auto& ref : handlers) {
    FlennTrackableEventHandler* other = ref.get();
    if (!other || other == trackable) continue;
    std::erase_if(trackers_, [other](const auto& t) { return t.get() == other; });
    // Die deactivates the handler's object: content under it would go dark with it.
    if (trackable && transform()->parent() == other->transform()) SitUnder(trackable->transform());
    other->Die();
  }
}

void FlennMultiTarget::ForgetDeadTrackers() {
  std::erase_if(trackers_, [](const auto& t) { return !t; });
}

void FlennMultiTarget::OnFlennTrackingFound(FlennTrackableEventHandler* tracker) {
  ForgetDeadTrackers();
  // Counted after the dead entries are gone: a set holding only a destroyed handler counts as 0,
  // so this report raises found again. A repeated report from a handler already in the set counts
  // 1 and raises nothing.
  const size_t before = trackers_.size();
  if (!Holds(trackers_, tracker)) trackers_.emplace_back(tracker);
  if (transform()->parent() != tracker->transform()) SitUnder(tracker->transform());
  if (before == 0 && !trackers_.empty()) FlennTrackingFoundHandler();
}

void FlennMultiTarget::OnFlennTrackingLost(FlennTrackableEventHandler* tracker) {
  std::erase_if(trackers_, [tracker](const auto& t) { return t.get() == tracker || !t; });
  if (trackers_.empty()) FlennTrackingLostHandler();
}

void FlennMultiTarget::ApplyTrackingStateToNewContent() {
  if (notified_) ArdexTrackingEventHandle(isTracking_);
}

void FlennMultiTarget::FlennTrackingFoundHandler() {
  isTracking_ = true;
  notified_ = true;
  const engine::Ref<FlennMultiTarget> self(this);
  if (OnTrackingFound.HasSubscribers()) OnTrackingFound.Raise();
  // A subscriber may have destroyed the hub.
  if (self) ArdexTrackingEventHandle(true);
}

void FlennMultiTarget::FlennTrackingLostHandler() {
  isTracking_ = false;
  notified_ = true;
  const engine::Ref<FlennMultiTarget> self(this);
  if (OnTrackingLost.HasSubscribers()) OnTrackingLost.Raise();
  if (!self) return;
  ArdexTrackingEventHandle(false);
  // Recorded after the subscribers and the hiding, so content a subscriber added is already
  // covered and does not cause a second walk in LateUpdate.
  hiddenAtVersion_ = engine::HierarchyVersion::current();
}

void FlennMultiTarget::LateUpdate() {
  // Showing or hiding changes no shape, so a steady lost cube walks nothing.
  if (!notified_ || isTracking_ || hiddenAtVersion_ == engine::HierarchyVersion::current()) return;
  // If the state was applied at version 7 and a new object makes it 8, the subtree is hidden once
  // more and 8 is stored.
  ArdexTrackingEventHandle(false);
  hiddenAtVersion_ = engine::HierarchyVersion::current();
}

void FlennMultiTarget::ArdexTrackingEventHandle(bool tracking) {
  switch (trackingHandleType) {
    case HandleType::DoNothing:
      break;
    case HandleType::HideChild:
      // The scratch lists hold this walk only: their pointers are stale by the next frame.
      colliders_.clear();
      gameObject()->GetComponentsInChildren(colliders_, walk_, true);
      for (engine::Collider* c : colliders_) c->SetEnabled(tracking);
      colliders_.clear();
      // HideChild is HideMeshOnly plus the colliders, so it goes on to switch the renderers as
      // well.
      [[fallthrough]];
    case HandleType::HideMeshOnly:
      renderers_.clear();
      gameObject()->GetComponentsInChildren(renderers_, walk_, true);
      for (engine::Renderer* r : renderers_) r->SetEnabled(tracking);
      renderers_.clear();
      break;
    case HandleType::DisableChild: {
      engine::Transform* self = transform();
      // Collected before any SetActive call, so a change to the child list during activation
      // cannot shift the indices of the loop.
      std::vector<engine::GameObject*> children;
      for (int i = 0; i < self->childCount(); ++i) children.push_back(self->GetChild(i)->gameObject());
      for (engine::GameObject* child : children) child->SetActive(tracking);
      break;
    }
    case HandleType::DisableSelected:
      // Acts on the listed objects wherever they sit, not just below the hub; destroyed ones are
      // skipped.
      for (const auto& ref : selectToDisable)
        if (engine::GameObject* go = ref.get()) go->SetActive(tracking);
      break;
  }
}
