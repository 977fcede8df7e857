#pragma once
// The AR tracker of a camera that runs outside the app's thread and hands its results in: the
// browser's camera, whose frames a worker tracks while the story plays on. The tracker's life
// (initialisation, camera device, datasets, object tracker, trackables) is the simulated
// tracker's, held inside; what the camera "sees" of the cube target comes from Pose().
//
// - The camera follows the engine's camera device: when the device runs (the app has started its
//   AR layer) `Hooks::start` is called once, when it stops `Hooks::stop` (the camera's light goes
//   out), at the frame step after the change.
// - Poses arrive whenever the worker has one. Between two app frames the newest wins; a pose of an
//   older frame than one already taken is stale and dropped (Pose() answers false).
// - The picture behind the scene is the front end's own (a video element drawn straight into a
//   texture), so cameraImage() has no pixels: only its size, its projection and a new sequence
//   number for each new picture. The projection is the one the poses are solved with.
// - A camera that ends on its own (unplugged, its permission revoked, refused at the start) is the
//   app's lost cube: NoPose from the next frame, one warning; never an exception. A later start of
//   the device asks the camera again.
// - Torch: `Hooks::torch` says whether the camera switched it; where it has none the request is
//   refused with the desktop form's warning.
// Poses are in metres in the engine's camera frame and become scene units times `unitsPerMetre`.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/platform/ar/simulated_ar_tracker.h"

namespace frontend {

struct StreamedPose {
  uint64_t frame = 0;  // the frame's number in the stream; later frames have larger numbers
  engine::ArTrackableStatus status = engine::ArTrackableStatus::NoPose;
  engine::Vector3 position;  // metres
  engine::Quaternion rotation;
};

class StreamedArTracker final : public engine::ArTracker {
 public:
  struct Hooks {
    std::function<void()> start;
    std::function<void()> stop;
    // Switch the torch; false when this camera has none (or is not running).
    std::function<bool(bool on)> torch;
    // The tracker is going away (after a last stop): nothing may reach it any more.
    std::function<void()> released;
  };

  StreamedArTracker(std::string target, double unitsPerMetre, Hooks hooks);
  ~StreamedArTracker() override;

  void Init() override { inner_.Init(); }
  engine::ArInitState initState() const override { return inner_.initState(); }
  bool isStarted() const override { return inner_.isStarted(); }
  engine::ArCameraDevice& cameraDevice() override;
  engine::ArObjectTracker& objectTracker() override { return inner_.objectTracker(); }
  std::vector<engine::ArTrackable*> trackables() const override { return inner_.trackables(); }
  void OnPlatformEvents(float deltaTime) override;
  // While the camera runs and has shown a picture: its size and projection, no pixels.
  const engine::ArCameraImage* cameraImage() const override;

  // --- from the camera's side (between frames) ---
  // The picture's size and the projection in its pixels (a new camera, a new frame size, a
  // calibration); sizes of zero or less, or no positive focal length, are refused (false).
  bool SetPicture(int width, int height, double focalX, double focalY, double principalX, double principalY);
  // A new picture is showing (the background is drawn again).
  void NewPicture() { ++picture_.sequence; }
  // The cube in a frame. False, and nothing changes, for a stale pose (an older frame than the
  // newest taken) or one that comes while the camera is not asked to run.
  bool Pose(const StreamedPose& pose);
  // The camera has ended on its own; `why` is said once in a warning.
  void Ended(const std::string& why);

  bool cameraAsked() const { return asked_; }
  bool ended() const { return ended_; }
  uint64_t posesTaken() const { return taken_; }
  uint64_t posesDropped() const { return dropped_; }
  const std::string& target() const { return target_; }

 private:
  class Camera;

  engine::SimulatedArTracker inner_;
  std::unique_ptr<Camera> camera_;
  Hooks hooks_;
  std::string target_;
  double unitsPerMetre_;
  bool asked_ = false;
  bool ended_ = false;
  bool endedSaid_ = false;
  std::string endedWhy_;
  std::optional<StreamedPose> pending_;
  std::optional<uint64_t> newestFrame_;
  uint64_t taken_ = 0;
  uint64_t dropped_ = 0;
  engine::ArCameraImage picture_;
};

}  // namespace frontend
