#pragma once
// Reports, every frame while the cube is tracked, how far the cube turned since the previous
// frame as the viewer sees it (degrees about x, y and z). Three tracker objects do the measuring:
// one in the cube (a child of this object), one at the main camera's position at the first frame
// (it does not follow the camera), and one under that. Belongs on the hub's object, whose found
// and lost notifications start and stop the reports; it starts not tracking, even when the cube
// is tracked already, until the next found notification.
//
// The y value lies in (-180, 180] and is 0 when the cube did not turn about the vertical; x and z
// are not wrapped, so a small turn the other way reads just below 360. Values below 0.5 in size
// read 0. The report is raised every tracked frame, also when it is (0, 0, 0).
#include "engine/core/engine.h"

using RotationEvent = engine::Callback<engine::Vector3>;

class InputRelativeRotation : public engine::Behaviour {
  ENGINE_COMPONENT(InputRelativeRotation, engine::Behaviour)

 public:
  static constexpr const char* kInCubeName = "RelativeRotation_Tracker_InCube";
  static constexpr const char* kWorldRootName = "RelativeRotation_Tracker_WorldRoot";
  static constexpr const char* kInWorldName = "RelativeRotation_Tracker_InWorld";

  RotationEvent OnRotationChange;
  engine::Ref<engine::Transform> imageTargetTransform;
  engine::Ref<engine::Transform> headTransform;
  engine::Ref<engine::Transform> rotationTracker;
  bool isTracking = false;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnTrackingFound();
  void OnTrackingLost();
  void TrackRotation();
};
