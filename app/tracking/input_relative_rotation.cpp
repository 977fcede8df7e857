/*
 * Measures rotation by aiming and comparing: each tracked frame ends with the in-cube tracker
 * looking at the head, and the next frame reads how far the cube has carried it off that aim. The
 * hub's notifications only switch isTracking and set the first aim; Update does the measuring
 * through TrackRotation. The in-world tracker copies the cube tracker's rotation so that it can be
 * read relative to the head.
 */
#include "app/tracking/input_relative_rotation.h"

#include <cmath>

#include "app/tracking/flenn_multi_target.h"
#include "engine/render/camera.h"

namespace {

engine::Transform* MakeTracker(engine::World& world, const char* name, engine::Transform* parent) {
  engine::Transform* t = world.CreateGameObject(name)->transform();
  if (parent) {
    t->SetParent(parent, false);
    t->SetLocalPosition(engine::Vector3::zero());
    t->SetLocalRotation(engine::Quaternion::identity());
    t->SetLocalScale(engine::Vector3::one());
  }
  return t;
}

// Exactly 0.5 passes unchanged, and so does 359.8, since the test is on size and not on distance
// from a full turn.
float Settle(float degrees) { return std::fabs(degrees) < 0.5f ? 0.0f : degrees; }

}  // namespace

void InputRelativeRotation::Start() {
  engine::World& w = *world();
  imageTargetTransform = MakeTracker(w, kInCubeName, transform());
  engine::Transform* head = MakeTracker(w, kWorldRootName, nullptr);
  if (engine::Camera* camera = engine::Camera::main()) head->SetPosition(camera->transform()->position());
  headTransform = head;
  rotationTracker = MakeTracker(w, kInWorldName, head);

  if (auto* hub = GetComponent<FlennMultiTarget>()) {
    hub->OnTrackingFound.Add(this, &InputRelativeRotation::OnTrackingFound);
    hub->OnTrackingLost.Add(this, &InputRelativeRotation::OnTrackingLost);
  } else {
    engine::Log::Warning("InputRelativeRotation on " + gameObject()->name() +
                         ": no FlennMultiTarget on this object to follow");
  }
}

void InputRelativeRotation::OnDestroy() {
  if (auto* hub = GetComponent<FlennMultiTarget>()) {
    hub->OnTrackingFound.Remove(this, &InputRelativeRotation::OnTrackingFound);
    hub->OnTrackingLost.Remove(this, &InputRelativeRotation::OnTrackingLost);
  }
}

void InputRelativeRotation::OnTrackingFound() {
  engine::Transform* cube = imageTargetTransform.get();
  engine::Transform* head = headTransform.get();
  if (cube && head) {
    // Sets the first aim, so that the first report does not include what the cube turned while
    // lost.
    head->LookAt(cube->position());
    cube->LookAt(head->position());
  }
  isTracking = true;
}

void InputRelativeRotation::OnTrackingLost() { isTracking = false; }

void InputRelativeRotation::Update() {
  if (isTracking) TrackRotation();
}

void InputRelativeRotation::TrackRotation() {
  engine::Transform* cube = imageTargetTransform.get();
  engine::Transform* head = headTransform.get();
  engine::Transform* tracker = rotationTracker.get();
  // The head objects are plain scene objects: a scene load may have taken them.
  if (!cube || !head || !tracker) return;
  head->LookAt(cube->position());
  // The cube tracker looked at the head last frame and has turned with the cube since.
  tracker->SetRotation(cube->rotation());
  const engine::Vector3 e = tracker->localEulerAngles();
  // Aims again before the subscriber check, so a subscriber that joins later gets one frame's turn
  // and not the sum since tracking began.
  cube->LookAt(head->position());
  if (!OnRotationChange.HasSubscribers()) return;
  // Head and cube tracker face each other, so no turn reads as 180 and gives 0; 190 gives 10 and
  // 170 gives -10. A reading of 0 is mapped to 180, which keeps -180 out of the range.
  const float y = e.y == 0.0f ? 180.0f : e.y - 180.0f;
  OnRotationChange.Raise(engine::Vector3(Settle(e.x), Settle(y), Settle(e.z)));
}
