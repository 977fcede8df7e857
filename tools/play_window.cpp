#include "tools/play_window.h"

#include "desktop/front_end.h"
#include "desktop/window/gl_window.h"

namespace tools {

namespace {

class WindowDriver final : public FrameDriver {
 public:
  explicit WindowDriver(desktop::FrontEndOptions options) : options_(std::move(options)) {}
  bool Start(engine::World& world, engine::Platform& platform, std::string* error) override {
    return frontEnd_.Start(world, platform, options_, error);
  }
  bool BeginFrame(float* deltaTime) override { return frontEnd_.BeginFrame(deltaTime); }
  void EndFrame() override { frontEnd_.EndFrame(); }
  bool Finish(std::string* error) override { return frontEnd_.Finish(error); }
  bool runsUntilClosed() const override { return !frontEnd_.offscreen(); }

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
  return std::make_unique<WindowDriver>(std::move(options));
}

}  // namespace tools
