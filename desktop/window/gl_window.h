#pragma once
// The SDL window with its OpenGL 3.3 core context (or, asked for, a GLES 3.0 one: the context the
// browser's WebGL 2 is, for trying the shared renderer on what the web form has). Only one lives at
// a time.
#include <string>

struct SDL_Window;

namespace frontend {
struct RenderTarget;
}

namespace desktop {

// Whether SDL finds a real display. Its offscreen and dummy drivers count only when asked for by
// SDL_VIDEODRIVER (tests do); SDL falls back to them by itself on a machine without a display.
bool DisplayAvailable(std::string* why);

struct WindowOptions {
  std::string title = "cubestory";
  int width = 1280;   // pixels
  int height = 720;
  bool hidden = false;  // offscreen work: nothing is shown
  bool vsync = true;
  bool gles = false;  // a GLES 3.0 context instead of GL 3.3 core
};

class GlWindow {
 public:
  GlWindow() = default;
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  // False with SDL's or the driver's reason.
  bool Open(const WindowOptions& options, std::string* error);
  // The drawable size in pixels.
  void PixelSize(int* width, int* height) const;
  // Makes the drawable this many pixels (the window turns when width and height swap).
  void SetPixelSize(int width, int height);
  // The screen's density: the display's, else 96.
  float DisplayDpi() const;
  // Shows `screen` in the window and swaps buffers.
  void Present(const frontend::RenderTarget& screen);
  SDL_Window* window() const { return window_; }
  // GL_RENDERER and GL_VERSION of the context, e.g. "llvmpipe (LLVM 15.0.6, 256 bits), 4.5 (Core Profile) Mesa".
  const std::string& rendererName() const { return renderer_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::string renderer_;
};

}  // namespace desktop
