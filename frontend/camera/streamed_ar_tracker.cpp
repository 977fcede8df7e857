#include "frontend/camera/streamed_ar_tracker.h"

#include <utility>

#include "engine/core/log.h"

namespace frontend {

// The simulated device, with the torch switched by the real camera.
class StreamedArTracker::Camera final : public engine::ArCameraDevice {
 public:
  explicit Camera(StreamedArTracker& owner) : owner_(owner), inner_(owner.inner_.cameraDevice()) {}
  bool SetFocusMode(engine::ArFocusMode mode) override { return inner_.SetFocusMode(mode); }
  engine::ArFocusMode focusMode() const override { return inner_.focusMode(); }
  // Each request says so once (the menu's switch, the restore after a resume); nothing per frame.
  bool SetFlashTorchMode(bool on) override {
    if (!inner_.isRunning()) return false;
    const bool switched = owner_.asked_ && !owner_.ended_ && owner_.hooks_.torch && owner_.hooks_.torch(on);
    if (!switched) {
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
  StreamedArTracker& owner_;
  engine::ArCameraDevice& inner_;
};

StreamedArTracker::StreamedArTracker(std::string target, double unitsPerMetre, Hooks hooks)
    : hooks_(std::move(hooks)), target_(std::move(target)), unitsPerMetre_(unitsPerMetre) {
  camera_ = std::make_unique<Camera>(*this);
  // The app listens to this tracker, not to the life inside it: its starts are this one's.
  inner_.onStarted.Add(this, [this] { onStarted.Raise(); });
}

StreamedArTracker::~StreamedArTracker() {
  if (asked_ && hooks_.stop) hooks_.stop();
  if (hooks_.released) hooks_.released();
}

engine::ArCameraDevice& StreamedArTracker::cameraDevice() { return *camera_; }

bool StreamedArTracker::SetPicture(int width, int height, double focalX, double focalY, double principalX,
                                   double principalY) {
  if (width <= 0 || height <= 0 || !(focalX > 0) || !(focalY > 0)) return false;
  picture_.width = width;
  picture_.height = height;
  picture_.focalX = focalX;
  picture_.focalY = focalY;
  picture_.principalX = principalX;
  picture_.principalY = principalY;
  return true;
}

bool StreamedArTracker::Pose(const StreamedPose& pose) {
  if (!asked_ || ended_ || (newestFrame_ && pose.frame <= *newestFrame_)) {
    ++dropped_;
    return false;
  }
  if (pending_) ++dropped_;  // overtaken before an app frame took it
  newestFrame_ = pose.frame;
  pending_ = pose;
  return true;
}

void StreamedArTracker::Ended(const std::string& why) {
  if (!asked_ || ended_) return;
  ended_ = true;
  endedWhy_ = why;
  pending_.reset();
}

void StreamedArTracker::OnPlatformEvents(float deltaTime) {
  // The camera follows the device as it stood after the previous frame (the ArCamera components
  // drive it inside the simulated life), so a start shows pictures from the frame after.
  const bool running = inner_.cameraDevice().isRunning();
  if (running && !asked_) {
    asked_ = true;
    ended_ = endedSaid_ = false;
    newestFrame_.reset();
    if (hooks_.start) hooks_.start();
  } else if (!running && asked_) {
    asked_ = false;
    ended_ = false;
    pending_.reset();
    if (hooks_.stop) hooks_.stop();
  }
  if (ended_ && !endedSaid_) {
    endedSaid_ = true;
    engine::Log::Warning("Camera: " + endedWhy_ + "; the cube is lost");
  }
  if (!asked_ || ended_) {
    inner_.SetStatus(target_, engine::ArTrackableStatus::NoPose);
  } else if (pending_) {
    inner_.SetStatus(target_, pending_->status);
    if (pending_->status != engine::ArTrackableStatus::NoPose)
      inner_.SetPose(target_, pending_->position * static_cast<float>(unitsPerMetre_), pending_->rotation);
    pending_.reset();
    ++taken_;
  }
  inner_.OnPlatformEvents(deltaTime);
}

const engine::ArCameraImage* StreamedArTracker::cameraImage() const {
  const bool shows = asked_ && !ended_ && camera_->isRunning() && picture_.width > 0 && picture_.sequence > 0;
  return shows ? &picture_ : nullptr;
}

}  // namespace frontend
