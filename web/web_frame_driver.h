#pragma once
// The browser front end of a run: the page's canvas as the screen (at the device's pixel ratio,
// following the window and the device's orientation), frames on requestAnimationFrame paced to
// the world's target frame rate, the page's touch, mouse, keys and motion sensors as the engine's
// input, the mixed sound on Web Audio, the browser's fetch for HTTP and its tabs for OpenURL.
// A hidden tab pauses the app, as a phone going to background does.
#include <memory>
#include <string>

#include "desktop/device/desktop_device_plugin.h"
#include "desktop/device/screen_painter.h"
#include "engine/platform/screen.h"
#include "tools/headless/runner.h"
#include "frontend/cube/simulated_cube.h"

namespace engine {
class World;
class Platform;
}  // namespace engine

namespace web {

class WebAudio;
class WebRenderer;

class WebFrameDriver final : public tools::FrameDriver {
 public:
  // `scripted`: a script answers the device plugin (its permissions and plugin answers), as in a
  // desktop screenshot run; otherwise the player answers the plugin's screens in the page.
  // `camera`: the browser's camera is the AR tracker (web_camera.h) and, unscripted, the
  // browser's prompt its permission; otherwise the simulated cube stands in view.
  WebFrameDriver(bool scripted, bool camera);
  ~WebFrameDriver() override;

  bool Start(engine::World& world, engine::Platform& platform, std::string* error) override;
  bool BeginFrame(float* deltaTime) override;
  void EndFrame() override;
  bool Finish(std::string* error) override;
  bool runsUntilClosed() const override { return true; }

  // Whether a frame is due at `nowMs` (performance.now()): the target frame rate's pace.
  bool FrameDue(double nowMs) const;

  // From the page (between frames).
  void SetViewport(int width, int height, float pixelRatio, int orientation);
  // The page's insets for a notch, rounded corners and a gesture bar, taken with the next size.
  void SetSafeArea(const engine::SafeAreaInsets& insets);
  void SetHidden(bool hidden);
  void Pointer(int id, int phase, float x, float y);
  void Key(const std::string& name, bool down);
  void Gyro(float x, float y, float z);
  // The audio device pulls mixed samples (48 kHz stereo, interleaved).
  void MixAudio(float* out, int frames);

  engine::World* world() const { return world_; }
  // The CPU time the last frame took to hand its drawing to WebGL.
  double lastSubmitSeconds() const;
  // The whole drawing of the last frame (the scene walked, handed to WebGL, shown), milliseconds.
  double lastDrawMs() const;
  // The world's whole step in the last frame (its logic and its drawing), milliseconds.
  double lastStepMs() const;

 private:
  void FollowViewport();
  // The plugin's front screen takes the pointer and the keys while it is open; true when it did.
  bool ScreenTakesPointer(int phase, float x, float y);
  bool ScreenTakesKey(const std::string& name, bool down);
  bool StartRecording(int frameRate);
  void StopRecording();

  engine::World* world_ = nullptr;
  engine::Platform* platform_ = nullptr;
  frontend::SimulatedCube cube_;
  std::unique_ptr<WebRenderer> renderer_;
  std::unique_ptr<WebAudio> audio_;
  bool scripted_ = false;
  bool camera_ = false;
  desktop::DesktopDevicePlugin* plugin_ = nullptr;  // owned by the platform; null when scripted
  std::unique_ptr<desktop::ScreenPainter> painter_;
  double lastFrameMs_ = -1;
  int viewportWidth_ = 0, viewportHeight_ = 0, viewportOrientation_ = 0;
  float pixelRatio_ = 1;
  engine::SafeAreaInsets safeArea_;
  bool viewportChanged_ = false;
  bool hidden_ = false;
  int askedPortrait_ = -1;  // the shape an orientation lock was last asked for
  int renderHook_ = -1;
  double lastDrawMs_ = 0;
  double stepStartMs_ = 0, lastStepMs_ = 0;
};

}  // namespace web
