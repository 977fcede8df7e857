#include "desktop/window/gl_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>

#include "frontend/gl/gpu_textures.h"
#include "frontend/gl/driver_allocations.h"

namespace desktop {

bool DisplayAvailable(std::string* why) {
  bool wasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  // Without a runtime folder no Wayland compositor can be reached, and probing for one only
  // prints the client library's own "error:" line to the newcomer's terminal: the other drivers
  // are tried, in SDL's order.
  if (!wasUp && !std::getenv("SDL_VIDEODRIVER") && !std::getenv("XDG_RUNTIME_DIR"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm,offscreen,dummy");
  if (!wasUp && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *why = std::string("no display: ") + SDL_GetError();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string name = driver ? driver : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  bool stand_in = name == "offscreen" || name == "dummy";
  bool ok = !name.empty() && (!stand_in || (asked && name == asked));
  if (!ok) *why = "no display (SDL found only its " + (name.empty() ? std::string("no") : name) + " video driver)";
  if (!wasUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return ok;
}

GlWindow::~GlWindow() {
  frontend::DriverAllocations driver;
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  // SDL's video stays up to the end of the process: shutting it down unloads the GL driver, whose
  // own small start-up allocations would then show as leaks of an unknown module.
}

bool GlWindow::Open(const WindowOptions& options, std::string* error) {
  frontend::DriverAllocations driver;
  // Hidden work needs no display: SDL's offscreen driver draws through EGL without one, and
  // probing the display servers first only costs time (unless the caller chose a driver).
  if (options.hidden && !std::getenv("SDL_VIDEODRIVER") && !SDL_WasInit(SDL_INIT_VIDEO))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("cannot start the video subsystem: ") + SDL_GetError();
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, options.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, flags);
  if (!window_) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    *error = std::string(options.gles ? "cannot make an OpenGL ES 3.0 context: " : "cannot make an OpenGL 3.3 core context: ") +
             SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  renderer_ = std::string(renderer ? renderer : "?") + ", " + (version ? version : "?");
  return true;
}

void GlWindow::PixelSize(int* width, int* height) const { SDL_GL_GetDrawableSize(window_, width, height); }

void GlWindow::SetPixelSize(int width, int height) {
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GL_GetDrawableSize(window_, &pw, &ph);
  SDL_GetWindowSize(window_, &ww, &wh);
  // Window sizes are in points; on a high-density display a point is several pixels.
  double sx = pw > 0 ? static_cast<double>(ww) / pw : 1.0, sy = ph > 0 ? static_cast<double>(wh) / ph : 1.0;
  SDL_SetWindowSize(window_, static_cast<int>(width * sx + 0.5), static_cast<int>(height * sy + 0.5));
}

float GlWindow::DisplayDpi() const {
  float ddpi = 0;
  int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) return ddpi;
  return 96.0f;
}

void GlWindow::Present(const frontend::RenderTarget& screen) {
  frontend::DriverAllocations driver;  // the first swap sets up the driver's presentation
  int w = 0, h = 0;
  PixelSize(&w, &h);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, screen.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glBlitFramebuffer(0, 0, screen.width, screen.height, 0, 0, std::min(w, screen.width), std::min(h, screen.height),
                    GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  SDL_GL_SwapWindow(window_);
}

}  // namespace desktop
