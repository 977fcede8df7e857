/*
 * Runs the app on a desktop: opens the window, sizes the platform's screen model, feeds input,
 * draws the world and presents it. Start comes first; each frame then goes through BeginFrame, the
 * world's Render phase, which calls Render through a hook, and EndFrame. The target screen_ is
 * shared: the scene and plugin screens are drawn into it, and the window, screenshots and
 * recordings read from it. An offscreen run has no desktop plugin, painter or sound, and neither
 * presents nor waits. The hook captures this, so Detach must run while both the world and this
 * object exist.
 */
#include "desktop/front_end.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <thread>

#include "desktop/input/sdl_input.h"
#include "frontend/gl/driver_allocations.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_source.h"
#include "engine/platform/ar/ar_tracker.h"
#include "engine/platform/platform.h"
#include "engine/platform/screen.h"

namespace desktop {

namespace {

// A window larger than the desktop is shrunk to fit, keeping its physical size (dpi alike).
constexpr double kDesktopShare = 0.9;
// Frame times past this (a stall, a debugger) are held to it, so the world never leaps.
constexpr float kLongestFrame = 0.1f;
// Stands in wherever the world's target rate is zero or negative.
constexpr int kDefaultFrameRate = 60;

}  // namespace

FrontEnd::FrontEnd() = default;

FrontEnd::~FrontEnd() {
  // Must come before audio_ goes: StopRecording takes the tap off the audio output, and the tap
  // holds a bare pointer to the recorder.
  if (recorder_ && recorder_->running()) StopRecording();
  audio_.reset();
  painter_.reset();
  input_.reset();
  renderer_.reset();  // GL objects go while the context is still there
  frontend::DestroyRenderTarget(&screen_);
}

bool FrontEnd::Start(engine::World& world, engine::Platform& platform, const FrontEndOptions& options,
                     std::string* error) {
  // Kept as plain pointers for later frames, so the world and the platform must outlive their use
  // here.
  world_ = &world;
  platform_ = &platform;
  options_ = options;
  engine::HeadlessScreen* screen = platform.headlessScreen();
  if (!screen) {
    *error = "the desktop front end needs the platform's screen model";
    return false;
  }
  DeviceShape shape = options.device;
  // No size asked for: start from the shape the platform's screen already has.
  if (shape.width <= 0) shape = {screen->width(), screen->height(), screen->dpi()};
  // Video is started briefly just to learn the desktop's size; if that fails, the shape is used
  // unshrunk.
  if (!offscreen() && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    SDL_Rect usable;
    // On a usable area of 1920x1080 the limit is 1728x972. A shape without a density of its own
    // (dpi 0) is left at the size asked for.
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
  // Needs the GL context, so it comes after the window is open.
  renderer_ = std::make_unique<frontend::SceneRenderer>();
  if (!renderer_->Init(error)) return false;
  // The AR background is whatever the platform's tracker shows of its camera (nothing for the
  // simulated one, nothing while its camera is off).
  renderer_->background().SetSource([this] { return platform_->arTracker().cameraImage(); });

  int pw = 0, ph = 0;
  window_.PixelSize(&pw, &ph);
  // Offscreen, the screen is exactly the shape asked for; a window may get another size from
  // the window manager, and then the window is the truth.
  if (offscreen() || pw <= 0 || ph <= 0) pw = shape.width, ph = shape.height;
  // A square counts as landscape, here and when the user resizes the window.
  screen->SetDeviceOrientation(ph > pw ? engine::ScreenOrientation::Portrait : engine::ScreenOrientation::LandscapeLeft);
  screen->SetSize(pw, ph);
  screen->SetDpi(shape.dpi > 0 ? shape.dpi : window_.DisplayDpi());

  input_ = std::make_unique<frontend::InputMapping>(engine::InputSource::Of(platform));
  // The id is kept so that Detach can remove the hook.
  renderHook_ = world.AddFrameHook(engine::FramePhase::Render, [this] { Render(); });
  if (!offscreen()) {
    frontend::DriverAllocations driver;  // the gamepad layer and the sound server keep theirs to the end
    // The result is ignored: a run without gamepads carries on.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // The device plugin's desktop form, with its screens drawn in the window and its recordings
    // made here. Offscreen runs keep the scripted plugin: they are scripted throughout.
    auto plugin = std::make_unique<DesktopDevicePlugin>(
        platform.dataFolder(),
        DesktopDevicePlugin::Recorder{
            [this](bool deviceResolution, int resolution, int frameRate) {
              return StartRecording(deviceResolution, resolution, frameRate);
            },
            [this] { StopRecording(); }});
    // The platform takes ownership on the next line; plugin_ only borrows. It stays null
    // offscreen, so it is tested before use.
    plugin_ = plugin.get();
    platform.SetDevicePlugin(std::move(plugin));
    painter_ = std::make_unique<ScreenPainter>();
    if (!painter_->Init(error)) return false;
    audio_ = std::make_unique<AudioOutput>();
    std::string why;
    if (!audio_->Open(&why)) {
      engine::Log::Warning("Playing without sound: " + why);
      // Dropping the failed output lets later code take a non-null audio_ to mean a device is
      // playing.
      audio_.reset();
    }
  }
  return true;
}

void FrontEnd::FollowScreen() {
  engine::ScreenService& screen = platform_->screen();
  int pw = 0, ph = 0;
  window_.PixelSize(&pw, &ph);
  // The screen model wins here: when the app changes its size or orientation, the window is
  // resized to match.
  if (!offscreen() && (pw != screen.width() || ph != screen.height())) window_.SetPixelSize(screen.width(), screen.height());
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_.window(), &ww, &wh);
  // Input positions come in window units while the screen counts pixels. A 1280-unit window with
  // 2560 pixels gives a scale of 2.
  input_->SetScreen(screen.width(), screen.height(), ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f);
}

void FrontEnd::HandleWindowEvent(int event) {
  engine::HeadlessScreen* screen = platform_->headlessScreen();
  switch (event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      if (offscreen()) break;
      int pw = 0, ph = 0;
      window_.PixelSize(&pw, &ph);
      // A resize made by FollowScreen comes back as an event too; its size already equals the
      // screen's, so it ends here instead of being taken for the user's.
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
    // The first frame has no earlier start to measure from, so it gets one nominal step, 1/60 s by
    // default.
    int fps = world_->targetFrameRate() > 0 ? world_->targetFrameRate() : kDefaultFrameRate;
    *deltaTime = 1.0f / static_cast<float>(fps);
  } else {
    *deltaTime = std::min(kLongestFrame, std::chrono::duration<float>(now - frameStart_).count());
  }
  firstFrame_ = false;
  frameStart_ = now;
  bool open = true;
  SDL_Event e;
  // The front screen is looked up again for each event: once a key press closes the last screen,
  // the next event in the same batch goes to the app. Window events are handled either way, and a
  // quit does not cut the loop short.
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) open = false;
    else if (e.type == SDL_WINDOWEVENT) HandleWindowEvent(e.window.event);
    else if (plugin_ && plugin_->front()) HandleScreenEvent(e);
    else HandleSdlInput(e, *input_);
  }
  input_->EndEvents(*deltaTime);
  // Runs after the events on purpose: a resize by the user has then already reached the screen
  // model, so the window is not pushed back to its old size.
  FollowScreen();
  return open;
}

void FrontEnd::Render() {
  engine::ScreenService& screen = platform_->screen();
  // The target is rebuilt when the screen's size changes or when there is none yet.
  if (screen_.width != screen.width() || screen_.height != screen.height() || !screen_.framebuffer) {
    frontend::DestroyRenderTarget(&screen_);
    frontend::MakeRenderTarget(screen.width(), screen.height(), &screen_);
  }
  // Without a target the frame is skipped and framesDrawn_ does not grow.
  if (!screen_.framebuffer) return;
  stats_ = renderer_->Render(*world_, screen_);
  // Painted after the scene and into the same target, so an open plugin screen also shows in
  // screenshots and recordings.
  if (plugin_ && plugin_->front()) painter_->Paint(*plugin_->front(), screen_);
  ++framesDrawn_;
}

void FrontEnd::EndFrame() {
  if (audio_) audio_->mixer().Update(engine::CollectAudioMix(*world_), world_->paused());
  // Comes before the offscreen return, so requested screenshots are saved in those runs too.
  if (input_->TakeScreenshotRequest()) SaveScreenshotToDataFolder();
  if (offscreen()) return;
  if (recorder_ && recorder_->running()) {
    frontend::Frame f = frontend::ReadFrame(screen_);
    // Each frame carries the real seconds since the recording began, not a frame count, so an
    // uneven frame rate does not distort its timing.
    recorder_->PushFrame(f.rgba.data(), f.width, f.height,
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - recordingStart_).count());
  }
  window_.Present(screen_);
  int fps = world_->targetFrameRate() > 0 ? world_->targetFrameRate() : kDefaultFrameRate;
  auto due = frameStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(1.0 / fps));
  // Vsync paces most drivers already; this holds the rest (and faster displays) to the target.
  auto now = std::chrono::steady_clock::now();
  // Waits out the rest of the frame counted from BeginFrame: at 60 fps, 10 ms of work leaves about
  // 6.7 ms. A late frame does not wait, and the next one does not try to catch up.
  if (due > now) std::this_thread::sleep_for(due - now);
}

void FrontEnd::SaveScreenshotToDataFolder() {
  const std::string& data = platform_->dataFolder();
  if (data.empty() || !screen_.framebuffer) return;
  std::filesystem::path folder = std::filesystem::path(data) / "Screenshots";
  std::error_code ec;
  // A failure is not checked here; it shows up as WritePng's error below.
  std::filesystem::create_directories(folder, ec);
  std::time_t t = std::time(nullptr);
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
  // The frame count keeps apart two screenshots taken within the same second.
  std::string path = (folder / ("cubestory-" + std::string(stamp) + "-" + std::to_string(world_->frameCount()) + ".png")).string();
  std::string error;
  if (frontend::WritePng(path, frontend::ReadFrame(screen_), &error)) engine::Log::Info("Screenshot saved: " + path);
  else engine::Log::Warning("Screenshot not saved: " + error);
}

void FrontEnd::HandleScreenEvent(const SDL_Event& e) {
  // This refers to the queue's front entry, which Choose removes, so screen must not be touched
  // after any call to Choose.
  PluginScreen& screen = *plugin_->front();
  const int buttons = static_cast<int>(screen.buttons.size());
  if (e.type == SDL_KEYDOWN) {
    switch (e.key.keysym.sym) {
      // Left stops at the first button, while Right and Tab wrap round: with three buttons, 2 goes
      // on to 0.
      case SDLK_LEFT: screen.focused = std::max(0, screen.focused - 1); break;
      case SDLK_RIGHT:
      case SDLK_TAB: screen.focused = buttons ? (screen.focused + 1) % buttons : 0; break;
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
      case SDLK_SPACE: plugin_->Choose(screen.focused); break;
      // Escape cancels what may be cancelled, and otherwise takes the first (refusing) button.
      case SDLK_ESCAPE: plugin_->Choose(screen.cancelable ? -1 : 0); break;
      default: break;
    }
    // Key presses end here and do not reach the app behind the screen.
    return;
  }
  if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_.window(), &ww, &wh);
    window_.PixelSize(&pw, &ph);
    float sx = ww > 0 ? static_cast<float>(pw) / ww : 1, sy = wh > 0 ? static_cast<float>(ph) / wh : 1;
    // Uses the size Paint drew with, so the rectangles match the picture. SDL counts y from the
    // top and the layout from the bottom: in a target 720 high, a click 650 pixels down becomes
    // 70.
    int hit = ButtonAt(LayOutScreen(screen, screen_.width, screen_.height), e.button.x * sx,
                       static_cast<float>(screen_.height) - e.button.y * sy);
    if (hit >= 0) plugin_->Choose(hit);
  }
  // A finger or button lifted over the screen still lifts in the app, which saw it go down.
  if (e.type == SDL_MOUSEBUTTONUP || e.type == SDL_FINGERUP) HandleSdlInput(e, *input_);
}

bool FrontEnd::StartRecording(bool deviceResolution, int resolution, int frameRate) {
  const std::string& data = platform_->dataFolder();
  engine::ScreenService& screen = platform_->screen();
  // Also guards the width calculation below, which divides by the screen's height.
  if (data.empty() || screen.width() <= 0 || screen.height() <= 0) return false;
  std::filesystem::path folder = std::filesystem::path(data) / "Recordings";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::time_t t = std::time(nullptr);
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
  RecordingSettings settings;
  settings.path = (folder / ("cubestory-" + std::string(stamp) + ".mp4")).string();
  // The bridge's resolution is the recording's height (the shorter side in landscape); the
  // width follows the window's shape.
  settings.height = deviceResolution ? screen.height() : std::clamp(resolution, 16, 4320);
  // A 1280x720 screen recorded at height 480 gives 853.33, rounded to 853. The cast to double
  // keeps the division from being cut to a whole number.
  settings.width = static_cast<int>(std::lround(settings.height * static_cast<double>(screen.width()) / screen.height()));
  settings.frameRate = frameRate > 0 ? frameRate : 30;
  recorder_ = std::make_unique<ScreenRecorder>();
  std::string error;
  if (!recorder_->Start(settings, &error)) {
    engine::Log::Warning("Recording not started: " + error);
    recorder_.reset();
    return false;
  }
  // Taken after Start succeeds, so the time spent setting up the recorder does not count.
  recordingStart_ = std::chrono::steady_clock::now();
  // The tap runs on SDL's audio thread while PushFrame is called from EndFrame, so the recorder is
  // fed from two threads at once.
  if (audio_) audio_->SetTap([rec = recorder_.get()](const float* s, int frames) { rec->PushAudio(s, frames); });
  engine::Log::Info("Recording to " + settings.path);
  return true;
}

void FrontEnd::StopRecording() {
  if (!recorder_) return;
  // Must precede Stop and the reset. SetTap waits for the mutex that Fill holds while it calls the
  // tap, so once it returns no call into the recorder is still running.
  if (audio_) audio_->SetTap(nullptr);
  std::string error;
  if (recorder_->Stop(&error))
    engine::Log::Info("Recording saved: " + recorder_->settings().path + " (" + std::to_string(recorder_->framesEncoded()) +
                      " frames, " + std::to_string(recorder_->framesDropped()) + " dropped)");
  else
    engine::Log::Warning(error);
  // Comes last because the log lines above still read the path and the frame counts.
  recorder_.reset();
}

void FrontEnd::Detach() {
  // A negative id means no hook, so calling this twice or before Start does nothing.
  if (world_ && renderHook_ >= 0) world_->RemoveFrameHook(renderHook_);
  renderHook_ = -1;
}

frontend::Frame FrontEnd::ReadScreen() const { return frontend::ReadFrame(screen_); }

frontend::Frame FrontEnd::ReadTexture(const std::shared_ptr<engine::RenderTexture>& texture) const {
  // An empty Frame comes back for a null texture, before the renderer exists, or when no target is
  // found for the texture.
  const frontend::RenderTarget* target = renderer_ && texture ? renderer_->textures().FindTarget(texture) : nullptr;
  return target ? frontend::ReadFrame(*target) : frontend::Frame{};
}

bool FrontEnd::Finish(std::string* error) {
  // No screenshot path means there is nothing to write, which counts as success.
  if (options_.screenshot.empty()) return true;
  if (framesDrawn_ == 0) Render();  // no frame ran: show the scene as it stands
  return frontend::WritePng(options_.screenshot, frontend::ReadFrame(screen_), error);
}

}  // namespace desktop
