#pragma once
// Drawing into the page's canvas: a WebGL 2 context on it and the shared scene renderer, which
// draws each frame into an offscreen target of the screen's size that is then copied onto the
// canvas. The canvas's drawing buffer always has the screen's size; the page scales it to fit.
#include <functional>
#include <memory>
#include <string>

#include "frontend/gl/gpu_textures.h"
#include "frontend/render/scene_renderer.h"

namespace engine {
class World;
class Platform;
}  // namespace engine

namespace web {

class WebRenderer {
 public:
  WebRenderer();
  ~WebRenderer();
  // false, with the reason, when the browser gives no WebGL 2.
  bool Init(engine::Platform& platform, std::string* error);
  // `overlay` draws over the scene (the device plugin's screens) before the frame is shown.
  void Render(const engine::World& world, int width, int height,
              const std::function<void(const frontend::RenderTarget&)>& overlay = {});
  const frontend::FrameStats& lastStats() const { return stats_; }
  // How the AR background's texture gets a camera picture whose pixels the page holds.
  void SetCameraFill(frontend::CameraBackground::Fill fill);

 private:
  int context_ = 0;
  std::unique_ptr<frontend::SceneRenderer> renderer_;
  frontend::RenderTarget target_;
  frontend::FrameStats stats_;
};

}  // namespace web
