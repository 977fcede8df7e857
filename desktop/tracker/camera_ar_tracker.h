#pragma once
// The desktop form's AR tracker: the engine's tracker life (initialisation, camera device,
// datasets, object tracker, trackables on scene objects) with the cube's status and pose taken
// from camera frames instead of a script.
//
// The life itself is the simulated tracker's, held inside; each frame, before it reports, the
// newest camera frame (if one came since the last app frame) goes through the cube tracker and
// its status and pose become what the camera "sees" for the cube target. A frame captured before
// an app frame starts is in that frame's report. The capture thread runs while the camera device
// runs. Poses are in scene units: metres times `sceneUnitsPerMetre`. The frame that was tracked
// is also the AR background (cameraImage()), so the picture and the pose always agree. Each change
// of the cube's status is an info line of the log ("Camera tracker: frame 12: lost (no marker)").
#include <memory>

#include "desktop/tracker/camera_capture.h"
#include "engine/platform/ar/simulated_ar_tracker.h"
#include "frontend/tracker/cube_tracker.h"

namespace tracker {

class CameraArTracker final : public engine::ArTracker {
 public:
  // `lockstep`: frames are read as the app's own clock comes to them, not on a thread in real
  // time (a headless run reading a file: the same frames at the same app frames every run).
  CameraArTracker(CubeModel model, CameraIntrinsics intrinsics, double sceneUnitsPerMetre,
                  std::unique_ptr<FrameSource> source, bool lockstep = false);
  ~CameraArTracker() override;

  void Init() override { inner_.Init(); }
  engine::ArInitState initState() const override { return inner_.initState(); }
  bool isStarted() const override { return inner_.isStarted(); }
  engine::ArCameraDevice& cameraDevice() override;
  engine::ArObjectTracker& objectTracker() override { return inner_.objectTracker(); }
  std::vector<engine::ArTrackable*> trackables() const override { return inner_.trackables(); }
  void OnPlatformEvents(float deltaTime) override;
  // The newest camera frame while the camera device runs (a file that has ended keeps showing
  // its last frame); null once the device stops.
  const engine::ArCameraImage* cameraImage() const override;

  // What the last processed camera frame gave (for the desktop front end and tests).
  const TrackedCube& latest() const { return cube_.latest(); }
  // The newest camera frame handed to the tracker (for the AR background); empty before any.
  const cv::Mat& latestImage() const { return image_; }
  uint64_t framesProcessed() const { return processed_; }

 private:
  class Camera;
  // image_, just tracked, becomes the background.
  void ShowFrame();

  engine::SimulatedArTracker inner_;
  std::unique_ptr<Camera> camera_;
  CubeTracker cube_;
  CameraCapture capture_;
  double unitsPerMetre_;
  std::string target_;
  uint64_t lastSequence_ = 0;
  uint64_t processed_ = 0;
  double cameraSeconds_ = 0;  // app time the camera device has run (lockstep)
  bool endLogged_ = false;
  engine::ArTrackableStatus loggedStatus_ = engine::ArTrackableStatus::NoPose;
  cv::Mat image_;
  engine::ArCameraImage background_;  // image_ as the front end reads it
};

}  // namespace tracker
