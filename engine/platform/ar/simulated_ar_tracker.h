#pragma once
// The simulated AR tracker of headless runs: the tracker's whole life (initialisation, camera,
// datasets read from real files, object tracker, trackables on scene objects) with what the
// camera "sees" given by the script instead of a camera image.
//
// The script states, per target name, what the camera would see: a status (SetStatus, default
// NoPose) and optionally a pose relative to the AR camera (SetPose). Names may be set before any
// dataset with that target is loaded; they apply to every trackable of that name from then on.
//
// At each tick (frame step 2, in World::Current()), in this order:
//   1. an initialisation requested in an earlier frame completes (Initialized, or Failed when
//      SetInitFails(true));
//   2. the camera device follows the ArCamera components: it starts when one is enabled and the
//      tracker is initialised, restarts when a different ArCamera takes over (a new scene's camera),
//      and stops when none is left;
//   3. a camera start that was not yet announced raises onStarted;
//   4. every trackable the tracker knows (in the order they were made) whose component is enabled
//      on an active object gets its reported status: the scripted status while the camera runs,
//      the object tracker runs and its dataset is active; NoPose otherwise. A trackable with any
//      status but NoPose is first moved to its pose: camera position + camera rotation × pose
//      position, camera rotation × pose rotation. Without a scripted pose it stands 35 units
//      straight ahead of the camera with the camera's rotation. Then, when the status changed,
//      statusChanged is raised with (previous, new).
// The camera is the first enabled ArCamera's transform, else the active object tagged
// "MainCamera", else the world origin.
#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/platform/ar/ar_tracker.h"

namespace engine {

class SimulatedArTracker final : public ArTracker {
 public:
  // Where a tracked trackable without a scripted pose stands, straight ahead of the camera.
  static constexpr float kDefaultDistance = 35.0f;

  SimulatedArTracker();
  ~SimulatedArTracker() override;
  SimulatedArTracker(const SimulatedArTracker&) = delete;
  SimulatedArTracker& operator=(const SimulatedArTracker&) = delete;

  void Init() override;
  ArInitState initState() const override { return initState_; }
  bool isStarted() const override { return running_ && started_; }
  ArCameraDevice& cameraDevice() override;
  ArObjectTracker& objectTracker() override;
  std::vector<ArTrackable*> trackables() const override;
  void OnPlatformEvents(float deltaTime) override;

  // --- script ---
  void SetStatus(const std::string& target, ArTrackableStatus status);
  ArTrackableStatus scriptedStatus(const std::string& target) const;
  void SetPose(const std::string& target, const Vector3& position, const Quaternion& rotation);
  // Back to the default pose, 35 units ahead.
  void ClearPose(const std::string& target);
  void SetInitFails(bool fails) { initFails_ = fails; }
  void SetTorchAvailable(bool available) { torchAvailable_ = available; }
  void SetFocusModeSupported(ArFocusMode mode, bool supported);
  void SetObjectTrackerStartFails(bool fails) { trackerStartFails_ = fails; }

 private:
  class Camera;
  class ObjectTracker;
  class DataSet;
  struct Seen {
    ArTrackableStatus status = ArTrackableStatus::NoPose;
    bool hasPose = false;
    Vector3 position;
    Quaternion rotation;
  };
  struct Known {
    Ref<ArTrackable> trackable;
    DataSet* dataSet;
  };

  void StartCamera();
  void StopCamera();
  void ReportTrackables();
  int CurrentFrame() const;

  std::unique_ptr<Camera> camera_;
  std::unique_ptr<ObjectTracker> objectTracker_;
  std::vector<std::unique_ptr<DataSet>> dataSets_;
  std::vector<Known> known_;
  std::vector<Known> knownScratch_;  // the walk of known_, reused every frame
  std::map<std::string, Seen, std::less<>> seen_;

  ArInitState initState_ = ArInitState::NotInitialized;
  int initRequestedInFrame_ = INT_MIN;
  bool initFails_ = false;

  bool running_ = false;
  bool started_ = false;   // onStarted raised for the current run of the camera
  bool held_ = false;      // stopped by Stop/Deinit: no automatic start until a new ArCamera
  ObjectId drivingCamera_; // the ArCamera the camera follows
  bool torchOn_ = false;
  bool torchAvailable_ = true;
  ArFocusMode focusMode_ = ArFocusMode::Normal;
  std::set<ArFocusMode> unsupportedFocusModes_;

  bool trackerActive_ = false;
  bool trackerStartFails_ = false;
};

}  // namespace engine
