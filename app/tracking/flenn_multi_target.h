#pragma once
// The tracking hub: one answer for the whole app, the cube is tracked or lost, out of the
// per-trackable reports of its handlers. It raises OnTrackingFound when the set of tracked
// handlers goes from empty to non-empty and OnTrackingLost on every lost report that leaves the
// set empty (so lost may repeat); isTracking already holds the new value when subscribers run.
// The hub's scene object, and all AR content below it, moves under the handler that most
// recently reported found, and is shown or hidden by trackingHandleType. Nothing is shown or
// hidden before the first notification.
//
// Handlers compete: the first whose trackable has been tracked for more than 10 s in total locks
// the hub to itself and all other handlers die. A dying handler leaves `trackers` (else the set
// could never empty again), and a hub that sat under a dying handler moves under the winner first,
// so its content stays alive.
//
// While the cube is lost, whatever joins the hub's subtree later (a story restarted under it, a
// cube display's frame loaded after the notification, a game root parented at the intro's end) is
// hidden too before it is drawn: at the end of every frame in which the scene's shape changed the
// hub applies its lost state again. While tracked, content joins as it was laid out.
//
// The single live hub is held by a weak reference: once destroyed, instance() is null.
#include <cstdint>
#include <vector>

#include "engine/core/engine.h"

class FlennTrackableEventHandler;
namespace engine {
class Renderer;
class Collider;
}  // namespace engine

using TrackingEvent = engine::Callback<>;

enum class HandleType : int { DoNothing = 0, HideChild = 1, HideMeshOnly = 2, DisableChild = 3, DisableSelected = 4 };

class FlennMultiTarget : public engine::Behaviour {
  ENGINE_COMPONENT(FlennMultiTarget, engine::Behaviour)

 public:
  // The placeholder cubes that lay out content in the editor; never seen at run time.
  static constexpr const char* kReferenceCubeName = "ReferenceCube(SelfDestroyOnRun)";
  static constexpr const char* kScalerRootName = "FlennMultiTargetScalerRoot";

  static FlennMultiTarget* instance() { return s_ins.get(); }

  HandleType trackingHandleType = HandleType::DisableChild;
  TrackingEvent OnTrackingFound;
  TrackingEvent OnTrackingLost;
  engine::Ref<engine::Transform> FlennMultiTargetScalerRoot;
  std::vector<engine::Ref<engine::GameObject>> selectToDisable;

  bool isTracking() const { return isTracking_; }
  // Every handler that registered, in registration order, and those tracked right now.
  const std::vector<engine::Ref<FlennTrackableEventHandler>>& flennTrackables() const { return flennTrackables_; }
  const std::vector<engine::Ref<FlennTrackableEventHandler>>& trackers() const { return trackers_; }

  void AddFlennTrackable(FlennTrackableEventHandler* trackable);
  void LockToTrackable(FlennTrackableEventHandler* trackable);
  void OnFlennTrackingFound(FlennTrackableEventHandler* tracker);
  void OnFlennTrackingLost(FlennTrackableEventHandler* tracker);
  // Content that joins the hub after a notification has not seen it: once one has gone out, this
  // applies the current state (shown while tracking, hidden while lost) to the subtree as it is
  // now. Before the first notification it does nothing, as the hub shows and hides nothing then.
  void ApplyTrackingStateToNewContent();

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  void FlennTrackingFoundHandler();
  void FlennTrackingLostHandler();
  void ArdexTrackingEventHandle(bool tracking);
  void KillReferenceCube();
  void SitUnder(engine::Transform* parent);
  // Handlers destroyed by other means (their trackable's dataset went away) count as lost.
  void ForgetDeadTrackers();

  static inline engine::Ref<FlennMultiTarget> s_ins;

  bool isTracking_ = false;
  bool notified_ = false;  // a found or lost notification has gone out
  uint64_t hiddenAtVersion_ = 0;  // the scene's shape when the lost state was last applied
  std::vector<engine::Renderer*> renderers_;  // scratch of the subtree walks
  std::vector<engine::Collider*> colliders_;
  std::vector<const engine::GameObject*> walk_;
  std::vector<engine::Ref<FlennTrackableEventHandler>> flennTrackables_;
  std::vector<engine::Ref<FlennTrackableEventHandler>> trackers_;
};
