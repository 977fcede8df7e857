#include "desktop/tracker/camera_ar_tracker.h"

#include "engine/core/log.h"

namespace tracker {

// The simulated device, with the torch reported as missing where the camera has none.
class CameraArTracker::Camera final : public engine::ArCameraDevice {
 public:
  Camera(engine::ArCameraDevice& inner, const CameraCapture& capture) : inner_(inner), capture_(capture) {}
  bool SetFocusMode(engine::ArFocusMode mode) override { return inner_.SetFocusMode(mode); }
  engine::ArFocusMode focusMode() const override { return inner_.focusMode(); }
  bool SetFlashTorchMode(bool on) override {
    if (on && !capture_.hasTorch()) {
      engine::Log::Warning("AR camera torch: not supported by this camera");
      return false;
    }
    return inner_.SetFlashTorchMode(on);
  }
  bool torchOn() const override { return inner_.torchOn(); }
  bool Start() override { return inner_.Start(); }
  bool Stop() override { return inner_.Stop(); }
  bool Deinit() override { return inner_.Deinit(); }
  bool isRunning() const override { return inner_.isRunning(); }

 private:
  engine::ArCameraDevice& inner_;
  const CameraCapture& capture_;
};

CameraArTracker::CameraArTracker(CubeModel model, CameraIntrinsics intrinsics,
                                 double sceneUnitsPerMetre, std::unique_ptr<FrameSource> source)
    : cube_(model, std::move(intrinsics)),
      capture_(std::move(source)),
      unitsPerMetre_(sceneUnitsPerMetre),
      target_(model.name) {
  inner_.SetTorchAvailable(capture_.hasTorch());
  camera_ = std::make_unique<Camera>(inner_.cameraDevice(), capture_);
}

CameraArTracker::~CameraArTracker() { capture_.Stop(); }

engine::ArCameraDevice& CameraArTracker::cameraDevice() { return *camera_; }

void CameraArTracker::OnPlatformEvents(float deltaTime) {
  // The device follows the scene's ArCamera inside the simulated life; capture follows the device
  // (as it stood after the previous frame, so a start shows frames from the frame after).
  if (inner_.cameraDevice().isRunning()) {
    capture_.Start();
  } else if (capture_.running()) {
    capture_.Stop();
  }
  if (auto frame = capture_.Latest(lastSequence_)) {
    lastSequence_ = frame->sequence;
    image_ = frame->image;
    const TrackedCube& seen = cube_.Process(frame->image, frame->seconds);
    ++processed_;
    inner_.SetStatus(target_, seen.status);
    if (seen.status != engine::ArTrackableStatus::NoPose)
      inner_.SetPose(target_, seen.engine.position * float(unitsPerMetre_), seen.engine.rotation);
  } else if (!inner_.cameraDevice().isRunning() || capture_.ended()) {
    // No camera, or a file played to its end: nothing is seen any more.
    inner_.SetStatus(target_, engine::ArTrackableStatus::NoPose);
  }
  inner_.OnPlatformEvents(deltaTime);
}

}  // namespace tracker
