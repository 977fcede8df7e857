#include "tools/play_window.h"

#include <csignal>
#include <filesystem>

#include "desktop/front_end.h"
#include "desktop/window/gl_window.h"
#include "engine/platform/ar/ar_tracker.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/platform/platform.h"
#include "frontend/cube/simulated_cube.h"
#include "tools/camera_driver.h"

namespace tools {

namespace {

// Ctrl+C and SIGTERM end a window run as closing the window does: the frame loop stops, the
// preferences are saved and a recording under way is finished. The handlers are set whatever the
// inherited disposition: a run started in the background of a script inherits SIGINT ignored.
volatile std::sig_atomic_t g_endRequested = 0;
extern "C" void RequestEnd(int) { g_endRequested = 1; }

class EndOnSignals {
 public:
  EndOnSignals() {
    g_endRequested = 0;
    struct sigaction action = {};
    action.sa_handler = RequestEnd;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInt_);
    sigaction(SIGTERM, &action, &previousTerm_);
  }
  ~EndOnSignals() {
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
  }
  EndOnSignals(const EndOnSignals&) = delete;
  EndOnSignals& operator=(const EndOnSignals&) = delete;
  bool requested() const { return g_endRequested != 0; }

 private:
  struct sigaction previousInt_ = {};
  struct sigaction previousTerm_ = {};
};

class WindowDriver final : public FrameDriver {
 public:
  explicit WindowDriver(desktop::FrontEndOptions options) : options_(std::move(options)) {}
  bool Start(engine::World& world, engine::Platform& platform, std::string* error) override {
    // Before the window: the windowing library leaves handlers that are already set alone.
    signals_ = std::make_unique<EndOnSignals>();
    if (tracker_) {
      platform.SetArTracker(std::move(tracker_));
    } else if (cube_.Show(platform, content_)) {
      // Turned by the keys the frame's input holds, before the tracker's next report.
      // Held for the view's shape, as the AR camera frames it now.
      world.AddFrameHook(engine::FramePhase::PlatformEvents, [this, &world] {
        cube_.Step(world.deltaTime(), engine::Input::GetKey("left"), engine::Input::GetKey("right"),
                   engine::Input::GetKey("up"), engine::Input::GetKey("down"),
                   frontend::SimulatedCube::DistanceFactorFor(engine::Camera::main()));
      });
    }
    return frontEnd_.Start(world, platform, options_, error);
  }
  // The camera tracker that replaces the simulated one when the run starts.
  std::unique_ptr<engine::ArTracker> tracker_;
  std::string content_;  // without a camera: whose dataset names the cube held in view
  frontend::SimulatedCube cube_;
  bool BeginFrame(float* deltaTime) override {
    return frontEnd_.BeginFrame(deltaTime) && !(signals_ && signals_->requested());
  }
  void EndFrame() override { frontEnd_.EndFrame(); }
  bool Finish(std::string* error) override { return frontEnd_.Finish(error); }
  bool runsUntilClosed() const override { return !frontEnd_.offscreen(); }
  // A screenshot renders fixed frames offscreen: they wait for the network as headless ones do.
  bool framesInRealTime() const override { return options_.screenshot.empty(); }

 private:
  // Before the front end: the handlers are given back only after it has ended (a recording's
  // last frames are written then), so a second Ctrl+C meanwhile does not cut the file short.
  std::unique_ptr<EndOnSignals> signals_;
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
    driver->tracker_ = MakeCameraTracker(request, false, notes, status);
    if (!driver->tracker_) return nullptr;
  }
  return driver;
}

}  // namespace tools
