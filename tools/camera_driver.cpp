#include "tools/camera_driver.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#ifdef CUBESTORY_CAMERA_TRACKER
#include "desktop/tracker/camera_ar_tracker.h"
#include "desktop/tracker/camera_device_lens.h"
#endif

namespace tools {

std::unique_ptr<engine::ArTracker> MakeCameraTracker(const WindowRequest& request, bool lockstep,
                                                     std::ostream& notes, int* status) {
  *status = 0;
#ifdef CUBESTORY_CAMERA_TRACKER
  // The cube's faces come from the content's dataset description (the bundled one otherwise);
  // its unit is the scene's, its first face one printed edge (--cube-size, 72 mm by default) wide.
  std::string dataset = (std::filesystem::path(request.content.empty() ? "content" : request.content) /
                         "resources" / "FlennCube.xml").string();
  std::string error;
  auto model = tracker::LoadCubeModel(dataset, request.cubeSizeMm / 1000, error);
  if (!model) {
    notes << "cubestory play: --camera: " << error << "\n";
    *status = 2;
    return nullptr;
  }
  std::optional<tracker::CameraIntrinsics> intrinsics;
  if (!request.calibration.empty()) {
    intrinsics = tracker::CameraIntrinsics::Load(request.calibration, error);
    if (!intrinsics) {
      notes << "cubestory play: --calibration: " << error << "\n";
      *status = 2;
      return nullptr;
    }
  }
  auto source = tracker::OpenFrameSource(request.camera, 30, error);
  if (!source) {
    notes << "cubestory play: --camera: " << error << "\n";
    *status = 1;
    return nullptr;
  }
  if (!intrinsics && tracker::IsCameraDeviceNumber(request.camera)) {
    // A camera device is known by its name: its calibration kept in the data folder, else the
    // default lens for its frames' shape.
    auto lens = tracker::LensForCameraDevice(tracker::VideoDeviceName(std::stoi(request.camera)),
                                             request.data.empty() ? DefaultDataFolder() : request.data);
    if (!lens.warning.empty()) notes << "cubestory play: warning: " << lens.warning << "\n";
    notes << "cubestory play: --camera " << request.camera << ": " << lens.note;
    if (!lens.intrinsics.defaultLensForOtherShapes) notes << "; `cubestory calibrate --camera " << request.camera << "` keeps one";
    notes << "\n";
    intrinsics = lens.intrinsics;
  }
  // The field of view fits whatever size and shape the frames come in (laid out again for the
  // first frame's size); the project's rendered videos are made through it.
  if (!intrinsics) intrinsics = tracker::CameraIntrinsics::FromFieldOfView({1280, 720});
  const double unitsPerMetre = model->datasetEdge / model->edge;
  return std::make_unique<tracker::CameraArTracker>(*model, *intrinsics, unitsPerMetre, std::move(source),
                                                    lockstep);
#else
  (void)request;
  (void)lockstep;
  notes << "cubestory play: --camera: this build has no camera tracker (OpenCV with its ArUco "
           "module was not found when it was built)\n";
  *status = 1;
  return nullptr;
#endif
}

namespace {

class HeadlessCameraDriver final : public FrameDriver {
 public:
  explicit HeadlessCameraDriver(std::unique_ptr<engine::ArTracker> tracker) : tracker_(std::move(tracker)) {}
  bool Start(engine::World& world, engine::Platform& platform, std::string*) override {
    world_ = &world;
    platform.SetArTracker(std::move(tracker_));
    return true;
  }
  // The run's own frame time: a headless run's clock, so the video keeps its pace in it.
  bool BeginFrame(float* deltaTime) override {
    *deltaTime = world_->frameTime();
    return true;
  }
  void EndFrame() override {}
  bool Finish(std::string*) override { return true; }
  bool runsUntilClosed() const override { return false; }
  bool framesInRealTime() const override { return false; }

 private:
  std::unique_ptr<engine::ArTracker> tracker_;
  engine::World* world_ = nullptr;
};

}  // namespace

std::unique_ptr<FrameDriver> MakeHeadlessCameraDriver(const WindowRequest& request, std::ostream& notes,
                                                      int* status) {
  const std::string& camera = request.camera;
  if (!camera.empty() && std::all_of(camera.begin(), camera.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    notes << "cubestory play: --camera needs the window for a camera device (" << camera
          << "); a headless run reads a video file or image folder\n";
    *status = 2;
    return nullptr;
  }
  auto tracker = MakeCameraTracker(request, true, notes, status);
  if (!tracker) return nullptr;
  return std::make_unique<HeadlessCameraDriver>(std::move(tracker));
}

}  // namespace tools
