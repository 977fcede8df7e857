#include "tools/play_window.h"

#include <filesystem>

#include "desktop/front_end.h"
#include "desktop/window/gl_window.h"
#include "engine/platform/ar/ar_tracker.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "frontend/cube/simulated_cube.h"
#ifdef CUBESTORY_CAMERA_TRACKER
#include "desktop/tracker/camera_ar_tracker.h"
#endif

namespace tools {

namespace {

class WindowDriver final : public FrameDriver {
 public:
  explicit WindowDriver(desktop::FrontEndOptions options) : options_(std::move(options)) {}
  bool Start(engine::World& world, engine::Platform& platform, std::string* error) override {
    if (tracker_) {
      platform.SetArTracker(std::move(tracker_));
    } else if (cube_.Show(platform, content_)) {
      // Turned by the keys the frame's input holds, before the tracker's next report.
      world.AddFrameHook(engine::FramePhase::PlatformEvents, [this, &world] {
        cube_.Step(world.deltaTime(), engine::Input::GetKey("left"), engine::Input::GetKey("right"),
                   engine::Input::GetKey("up"), engine::Input::GetKey("down"));
      });
    }
    return frontEnd_.Start(world, platform, options_, error);
  }
  // The camera tracker that replaces the simulated one when the run starts.
  std::unique_ptr<engine::ArTracker> tracker_;
  std::string content_;  // without a camera: whose dataset names the cube held in view
  frontend::SimulatedCube cube_;
  bool BeginFrame(float* deltaTime) override { return frontEnd_.BeginFrame(deltaTime); }
  void EndFrame() override { frontEnd_.EndFrame(); }
  bool Finish(std::string* error) override { return frontEnd_.Finish(error); }
  bool runsUntilClosed() const override { return !frontEnd_.offscreen(); }
  // A screenshot renders fixed frames offscreen: they wait for the network as headless ones do.
  bool framesInRealTime() const override { return options_.screenshot.empty(); }

 private:
  desktop::FrontEndOptions options_;
  desktop::FrontEnd frontEnd_;
};

}  // namespace

std::unique_ptr<FrameDriver> MakeWindowDriver(const WindowRequest& request, std::ostream& notes, int* status) {
  *status = 0;
  desktop::FrontEndOptions options;
  options.screenshot = request.screenshot;
  if (!request.device.empty()) {
    std::string error;
    if (!desktop::ParseDeviceShape(request.device, &options.device, &error)) {
      notes << error << "\n";
      *status = 2;
      return nullptr;
    }
  }
  // A screenshot renders offscreen, which needs no display.
  std::string why;
  if (request.screenshot.empty() && !desktop::DisplayAvailable(&why)) {
    notes << "cubestory play: " << why << "; playing headless\n";
    return nullptr;
  }
  auto driver = std::make_unique<WindowDriver>(std::move(options));
  driver->content_ = request.content;
  if (!request.camera.empty()) {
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
    // The field of view fits whatever size and shape the frames come in (laid out again for the
    // first frame's size).
    if (!intrinsics) intrinsics = tracker::CameraIntrinsics::FromFieldOfView({1280, 720});
    const double unitsPerMetre = model->datasetEdge / model->edge;
    driver->tracker_ = std::make_unique<tracker::CameraArTracker>(*model, *intrinsics, unitsPerMetre,
                                                                   std::move(source));
#else
    notes << "cubestory play: --camera: this build has no camera tracker (OpenCV with its ArUco "
             "module was not found when it was built)\n";
    *status = 1;
    return nullptr;
#endif
  }
  return driver;
}

}  // namespace tools
