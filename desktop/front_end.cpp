#include "desktop/front_end.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <thread>

#include "desktop/window/driver_allocations.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_source.h"
#include "engine/platform/platform.h"
#include "engine/platform/screen.h"

namespace desktop {

namespace {

// A window larger than the desktop is shrunk to fit, keeping its physical size (dpi alike).
constexpr double kDesktopShare = 0.9;
// Frame times past this (a stall, a debugger) are held to it, so the world never leaps.
constexpr float kLongestFrame = 0.1f;
constexpr int kDefaultFrameRate = 60;

}  // namespace

FrontEnd::FrontEnd() = default;

FrontEnd::~FrontEnd() {
  audio_.reset();
  input_.reset();
  renderer_.reset();  // GL objects go while the context is still there
  DestroyRenderTarget(&screen_);
}

bool FrontEnd::Start(engine::World& world, engine::Platform& platform, const FrontEndOptions& options,
                     std::string* error) {
  world_ = &world;
  platform_ = &platform;
  options_ = options;
  engine::HeadlessScreen* screen = platform.headlessScreen();
  if (!screen) {
    *error = "the desktop front end needs the platform's screen model";
    return false;
  }
  DeviceShape shape = options.device;
  if (shape.width <= 0) shape = {screen->width(), screen->height(), screen->dpi()};
  if (!offscreen() && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && shape.dpi > 0)
      shape = FitWithin(shape, static_cast<int>(usable.w * kDesktopShare), static_cast<int>(usable.h * kDesktopShare));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  WindowOptions w;
  w.width = shape.width;
  w.height = shape.height;
  w.hidden = offscreen();
  w.vsync = !offscreen();
  if (!window_.Open(w, error)) return false;
  renderer_ = std::make_unique<SceneRenderer>();
  if (!renderer_->Init(error)) return false;

  int pw = 0, ph = 0;
  window_.PixelSize(&pw, &ph);
  // Offscreen, the screen is exactly the shape asked for; a window may get another size from
  // the window manager, and then the window is the truth.
  if (offscreen() || pw <= 0 || ph <= 0) pw = shape.width, ph = shape.height;
  screen->SetDeviceOrientation(ph > pw ? engine::ScreenOrientation::Portrait : engine::ScreenOrientation::LandscapeLeft);
  screen->SetSize(pw, ph);
  screen->SetDpi(shape.dpi > 0 ? shape.dpi : window_.DisplayDpi());

  input_ = std::make_unique<InputMapping>(engine::InputSource::Of(platform));
  renderHook_ = world.AddFrameHook(engine::FramePhase::Render, [this] { Render(); });
  if (!offscreen()) {
    DriverAllocations driver;  // the gamepad layer and the sound server keep theirs to the end
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    audio_ = std::make_unique<AudioOutput>();
    std::string why;
    if (!audio_->Open(&why)) {
      engine::Log::Warning("Playing without sound: " + why);
      audio_.reset();
    }
  }
  return true;
}

void FrontEnd::FollowScreen() {
  engine::ScreenService& screen = platform_->screen();
  int pw = 0, ph = 0;
  window_.PixelSize(&pw, &ph);
  if (!offscreen() && (pw != screen.width() || ph != screen.height())) window_.SetPixelSize(screen.width(), screen.height());
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_.window(), &ww, &wh);
  input_->SetScreen(screen.width(), screen.height(), ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f);
}

void FrontEnd::HandleWindowEvent(int event) {
  engine::HeadlessScreen* screen = platform_->headlessScreen();
  switch (event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      if (offscreen()) break;
      int pw = 0, ph = 0;
      window_.PixelSize(&pw, &ph);
      if (pw <= 0 || ph <= 0 || (pw == screen->width() && ph == screen->height())) break;
      // The user reshaped the window: the device is held the way the window now stands.
      screen->SetDeviceOrientation(ph > pw ? engine::ScreenOrientation::Portrait
                                           : engine::ScreenOrientation::LandscapeLeft);
      screen->SetSize(pw, ph);
      break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
      world_->SetPaused(true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      if (world_->paused()) world_->SetPaused(false);
      break;
    default:
      break;
  }
}

bool FrontEnd::BeginFrame(float* deltaTime) {
  auto now = std::chrono::steady_clock::now();
  if (offscreen()) {
    *deltaTime = world_->frameTime();
  } else if (firstFrame_) {
    int fps = world_->targetFrameRate() > 0 ? world_->targetFrameRate() : kDefaultFrameRate;
    *deltaTime = 1.0f / static_cast<float>(fps);
  } else {
    *deltaTime = std::min(kLongestFrame, std::chrono::duration<float>(now - frameStart_).count());
  }
  firstFrame_ = false;
  frameStart_ = now;
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) open = false;
    else if (e.type == SDL_WINDOWEVENT) HandleWindowEvent(e.window.event);
    else input_->Handle(e);
  }
  input_->EndEvents(*deltaTime);
  FollowScreen();
  return open;
}

void FrontEnd::Render() {
  engine::ScreenService& screen = platform_->screen();
  if (screen_.width != screen.width() || screen_.height != screen.height() || !screen_.framebuffer) {
    DestroyRenderTarget(&screen_);
    MakeRenderTarget(screen.width(), screen.height(), &screen_);
  }
  if (!screen_.framebuffer) return;
  stats_ = renderer_->Render(*world_, screen_);
  ++framesDrawn_;
}

void FrontEnd::EndFrame() {
  if (audio_) audio_->mixer().Update(engine::CollectAudioMix(*world_), world_->paused());
  if (input_->TakeScreenshotRequest()) SaveScreenshotToDataFolder();
  if (offscreen()) return;
  window_.Present(screen_);
  int fps = world_->targetFrameRate() > 0 ? world_->targetFrameRate() : kDefaultFrameRate;
  auto due = frameStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(1.0 / fps));
  // Vsync paces most drivers already; this holds the rest (and faster displays) to the target.
  auto now = std::chrono::steady_clock::now();
  if (due > now) std::this_thread::sleep_for(due - now);
}

void FrontEnd::SaveScreenshotToDataFolder() {
  const std::string& data = platform_->dataFolder();
  if (data.empty() || !screen_.framebuffer) return;
  std::filesystem::path folder = std::filesystem::path(data) / "Screenshots";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::time_t t = std::time(nullptr);
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
  std::string path = (folder / ("cubestory-" + std::string(stamp) + "-" + std::to_string(world_->frameCount()) + ".png")).string();
  std::string error;
  if (WritePng(path, ReadFrame(screen_), &error)) engine::Log::Info("Screenshot saved: " + path);
  else engine::Log::Warning("Screenshot not saved: " + error);
}

void FrontEnd::Detach() {
  if (world_ && renderHook_ >= 0) world_->RemoveFrameHook(renderHook_);
  renderHook_ = -1;
}

Frame FrontEnd::ReadScreen() const { return ReadFrame(screen_); }

bool FrontEnd::Finish(std::string* error) {
  if (options_.screenshot.empty()) return true;
  if (framesDrawn_ == 0) Render();  // no frame ran: show the scene as it stands
  return WritePng(options_.screenshot, ReadFrame(screen_), error);
}

}  // namespace desktop
