#pragma once
// The desktop front end of a run: a window showing every frame the world draws and a sound device
// playing what its audio sources play, with the window's
// size and density as the engine's screen. The screen model (the platform's screen) and the window
// follow each other: the user resizing the window resizes the screen (portrait when taller than
// wide), and the app turning the screen turns the window. Frames are paced to the world's target
// frame rate in real time; an offscreen run (a screenshot) steps the world's fixed frame time as
// fast as it renders and never shows the window.
#include <chrono>
#include <memory>
#include <string>

#include "desktop/audio/audio_output.h"
#include "desktop/device/desktop_device_plugin.h"
#include "desktop/device/screen_painter.h"
#include "desktop/device_shape.h"
#include "desktop/recording/screen_recorder.h"
#include "frontend/input/input_mapping.h"
#include "frontend/render/scene_renderer.h"
#include "frontend/render/screenshot.h"
#include "desktop/window/gl_window.h"

union SDL_Event;

namespace engine {
class World;
class Platform;
}  // namespace engine

namespace desktop {

struct FrontEndOptions {
  DeviceShape device;      // width 0: the shape the run gave the screen
  std::string screenshot;  // offscreen: the last frame goes to this PNG file
};

class FrontEnd {
 public:
  FrontEnd();
  ~FrontEnd();
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

  // Opens the window (hidden when offscreen), sizes the screen and hooks drawing into the world's
  // frame. Call before the first scene loads, so creation calls see the window's screen.
  bool Start(engine::World& world, engine::Platform& platform, const FrontEndOptions& options, std::string* error);
  // Takes the window's events; false when the user closed the window.
  bool BeginFrame(float* deltaTime);
  // Shows the frame and waits for the next one's time.
  void EndFrame();
  // Writes the screenshot, if one was asked for.
  bool Finish(std::string* error);
  // Takes the drawing out of the world's frame. The world may also simply end first; a world
  // that goes on stepping after the front end has gone must be detached from it.
  void Detach();

  bool offscreen() const { return !options_.screenshot.empty(); }
  const std::string& rendererName() const { return window_.rendererName(); }
  const frontend::FrameStats& lastStats() const { return stats_; }
  // What the last frame drew.
  frontend::Frame ReadScreen() const;
  // What the last frame drew into a render texture (the headset view's, say); empty when the
  // renderer has not drawn into it.
  frontend::Frame ReadTexture(const std::shared_ptr<engine::RenderTexture>& texture) const;

 private:
  void Render();
  void HandleWindowEvent(int event);
  void FollowScreen();
  void SaveScreenshotToDataFolder();
  // The plugin's front screen takes the keys and clicks while it is open.
  void HandleScreenEvent(const SDL_Event& event);
  bool StartRecording(bool deviceResolution, int resolution, int frameRate);
  void StopRecording();

  engine::World* world_ = nullptr;
  engine::Platform* platform_ = nullptr;
  FrontEndOptions options_;
  GlWindow window_;
  std::unique_ptr<frontend::SceneRenderer> renderer_;
  std::unique_ptr<frontend::InputMapping> input_;
  std::unique_ptr<AudioOutput> audio_;
  DesktopDevicePlugin* plugin_ = nullptr;  // owned by the platform
  std::unique_ptr<ScreenPainter> painter_;
  std::unique_ptr<ScreenRecorder> recorder_;
  std::chrono::steady_clock::time_point recordingStart_;
  frontend::RenderTarget screen_;
  frontend::FrameStats stats_;
  int renderHook_ = -1;
  int framesDrawn_ = 0;
  std::chrono::steady_clock::time_point frameStart_;
  bool firstFrame_ = true;
};

}  // namespace desktop
