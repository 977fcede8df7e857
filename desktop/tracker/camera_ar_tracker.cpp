#include "desktop/tracker/camera_ar_tracker.h"

#include <string>

#include <opencv2/core.hpp>

#include "engine/core/log.h"

namespace tracker {

// The simulated device, with the torch reported as missing where the camera has none.
class CameraArTracker::Camera final : public engine::ArCameraDevice {
 public:
  Camera(engine::ArCameraDevice& inner, const CameraCapture& capture) : inner_(inner), capture_(capture) {}
  bool SetFocusMode(engine::ArFocusMode mode) override { return inner_.SetFocusMode(mode); }
  engine::ArFocusMode focusMode() const override { return inner_.focusMode(); }
  // Each request says so once (the menu's switch, the restore after a resume); nothing is
  // logged per frame.
  bool SetFlashTorchMode(bool on) override {
    if (!capture_.hasTorch()) {
      engine::Log::Warning(std::string("AR camera torch: not supported by this camera (asked to switch it ") +
                           (on ? "on)" : "off)"));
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
                                 double sceneUnitsPerMetre, std::unique_ptr<FrameSource> source,
                                 bool lockstep)
    : cube_(model, std::move(intrinsics)),
      capture_(std::move(source), lockstep),
      unitsPerMetre_(sceneUnitsPerMetre),
      target_(model.name) {
  inner_.SetTorchAvailable(capture_.hasTorch());
  camera_ = std::make_unique<Camera>(inner_.cameraDevice(), capture_);
  // The app listens to this tracker, not to the life inside it: its starts are this one's.
  inner_.onStarted.Add(this, [this] { onStarted.Raise(); });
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
  if (capture_.lockstep() && capture_.running()) {
    cameraSeconds_ += deltaTime;
    capture_.Advance(cameraSeconds_);
  }
  if (auto frame = capture_.Latest(lastSequence_)) {
    lastSequence_ = frame->sequence;
    image_ = frame->image;
    const TrackedCube& seen = cube_.Process(frame->image, frame->seconds);
    ++processed_;
    // Each change of status is one line of the log (--log), so a run can be read back.
    if (processed_ == 1 || seen.status != loggedStatus_) {
      engine::Log::Info("Camera tracker: frame " + std::to_string(processed_) + ": " +
                        DescribeTracked(seen, cube_.estimator().model()));
      loggedStatus_ = seen.status;
    }
    ShowFrame();
    inner_.SetStatus(target_, seen.status);
    if (seen.status != engine::ArTrackableStatus::NoPose)
      inner_.SetPose(target_, seen.engine.position * float(unitsPerMetre_), seen.engine.rotation);
  } else if (!inner_.cameraDevice().isRunning() || capture_.ended()) {
    // No camera, or a file played to its end: nothing is seen any more.
    if (capture_.ended() && !endLogged_) {
      engine::Log::Info("Camera tracker: the frames have ended after " + std::to_string(processed_) +
                        "; the cube is lost");
      endLogged_ = true;
      loggedStatus_ = engine::ArTrackableStatus::NoPose;
    }
    inner_.SetStatus(target_, engine::ArTrackableStatus::NoPose);
  }
  inner_.OnPlatformEvents(deltaTime);
  // A stopped camera shows nothing, and a start must not show the picture from before the stop.
  if (!inner_.cameraDevice().isRunning()) {
    image_.release();
    background_ = engine::ArCameraImage{};
  }
}

void CameraArTracker::ShowFrame() {
  // Deeper images (16-bit PNGs in a folder) are brought to 8 bits for the screen.
  if (image_.depth() != CV_8U) {
    cv::Mat eight;
    image_.convertTo(eight, CV_8U, image_.depth() == CV_16U ? 1.0 / 256 : 1.0);
    image_ = eight;
  }
  const int channels = image_.channels();
  if (channels != 1 && channels != 3 && channels != 4) {
    image_.release();
    background_ = engine::ArCameraImage{};
    return;
  }
  const cv::Matx33d& k = cube_.estimator().intrinsics().matrix;
  background_.pixels = image_.data;
  background_.width = image_.cols;
  background_.height = image_.rows;
  background_.rowBytes = static_cast<int>(image_.step[0]);
  background_.format = channels == 1   ? engine::ArImageFormat::Gray8
                       : channels == 3 ? engine::ArImageFormat::Bgr8
                                       : engine::ArImageFormat::Bgra8;
  background_.sequence = processed_;
  background_.focalX = k(0, 0);
  background_.focalY = k(1, 1);
  background_.principalX = k(0, 2);
  background_.principalY = k(1, 2);
}

const engine::ArCameraImage* CameraArTracker::cameraImage() const {
  return background_.pixels && camera_->isRunning() ? &background_ : nullptr;
}

}  // namespace tracker
