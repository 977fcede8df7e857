/*
 * Owns the page's WebGL context and everything drawn through it. Init must succeed before Render,
 * which draws the scene and then the overlay into one offscreen target and blits that to the
 * canvas. Each entry point that touches GL makes the context current itself.
 */
#include "web/web_renderer.h"

#include <GLES3/gl3.h>
#include <emscripten/html5.h>

#include "engine/platform/ar/ar_tracker.h"
#include "engine/platform/platform.h"

namespace web {

WebRenderer::WebRenderer() = default;

WebRenderer::~WebRenderer() {
  // Emscripten returns handles above zero, so zero or a negative error code means there is nothing
  // to free. GL objects go first, while their context still exists.
  if (context_ > 0) {
    emscripten_webgl_make_context_current(context_);
    frontend::DestroyRenderTarget(&target_);
    renderer_.reset();
    emscripten_webgl_destroy_context(context_);
  }
}

bool WebRenderer::Init(engine::Platform& platform, std::string* error) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = false;
  attributes.depth = true;
  attributes.stencil = true;
  // WebGL 2 refuses a blit into a multisampled framebuffer, so antialiasing here would break the
  // final copy in Render.
  attributes.antialias = false;
  // Kept after presenting, so a screenshot or a recording can read what the page shows.
  attributes.preserveDrawingBuffer = true;
  context_ = emscripten_webgl_create_context("#canvas", &attributes);
  if (context_ <= 0) {
    *error = "This browser has no WebGL 2, which the story needs to draw.";
    return false;
  }
  emscripten_webgl_make_context_current(context_);
  renderer_ = std::make_unique<frontend::SceneRenderer>();
  if (!renderer_->Init(error)) return false;
  // The lambda keeps a reference, so the platform must outlive the renderer.
  renderer_->background().SetSource([&platform] { return platform.arTracker().cameraImage(); });
  return true;
}

void WebRenderer::SetCameraFill(frontend::CameraBackground::Fill fill) {
  // A fill passed before Init is dropped, not stored for later.
  if (renderer_) renderer_->background().SetFill(std::move(fill));
}

void WebRenderer::Render(const engine::World& world, int width, int height,
                         const std::function<void(const frontend::RenderTarget&)>& overlay) {
  if (!renderer_ || width <= 0 || height <= 0) return;
  emscripten_webgl_make_context_current(context_);
  // A missing framebuffer covers the first frame and retries a failed creation.
  if (target_.width != width || target_.height != height || !target_.framebuffer) {
    frontend::DestroyRenderTarget(&target_);
    frontend::MakeRenderTarget(width, height, &target_);
    emscripten_set_canvas_element_size("#canvas", width, height);
  }
  if (!target_.framebuffer) return;
  stats_ = renderer_->Render(world, target_);
  if (overlay) overlay(target_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.framebuffer);
  // Framebuffer 0 is the canvas.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace web
