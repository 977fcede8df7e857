#include "web/web_frame_driver.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_source.h"
#include "engine/platform/platform.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/prefs/preference_store.h"
#include "web/fetch_http_service.h"
#include "web/web_audio.h"
#include "web/web_browser.h"
#include "web/web_camera.h"
#include "web/web_device_plugin.h"
#include "web/web_renderer.h"

namespace web {

namespace {
constexpr int kDefaultFrameRate = 60;
// A frame after a long stall (a hidden tab, a debugger) counts as this long at most, as the
// desktop form does, so the story does not leap ahead.
constexpr float kLongestFrame = 0.1f;
// rAF's times jitter by a little; a frame this close to its due time is taken now.
constexpr double kPaceSlackMs = 2.0;
// The printed cube's edge (the desktop form's --cube-size default).
constexpr double kPrintedCubeEdgeMetres = 0.072;

engine::ScreenOrientation OrientationFromPage(int code, int width, int height) {
  switch (code) {
    case 1: return engine::ScreenOrientation::Portrait;
    case 2: return engine::ScreenOrientation::PortraitUpsideDown;
    case 3: return engine::ScreenOrientation::LandscapeLeft;
    case 4: return engine::ScreenOrientation::LandscapeRight;
    default: return height > width ? engine::ScreenOrientation::Portrait : engine::ScreenOrientation::LandscapeLeft;
  }
}

EM_JS(void, AskOrientationLock, (int portrait), {
  if (Module.cubestoryLockOrientation) Module.cubestoryLockOrientation(portrait ? "portrait" : "landscape");
});
// The page hands over its size, pixel ratio and orientation now (through cubestory_viewport).
EM_JS(void, AskForViewport, (), {
  if (Module.cubestorySendViewport) Module.cubestorySendViewport();
});
EM_JS(void, FlushDataFolder, (), {
  if (Module.cubestoryFlushData) Module.cubestoryFlushData();
});
}  // namespace

EM_JS(int, StartPageRecording, (int frameRate), {
  return Module.cubestoryStartRecording ? (Module.cubestoryStartRecording(frameRate) ? 1 : 0) : 0;
});
EM_JS(void, StopPageRecording, (), {
  if (Module.cubestoryStopRecording) Module.cubestoryStopRecording();
});

WebFrameDriver::WebFrameDriver(bool scripted, bool camera) : scripted_(scripted), camera_(camera) {}
WebFrameDriver::~WebFrameDriver() {
  if (world_ && renderHook_ >= 0) world_->RemoveFrameHook(renderHook_);
}

bool WebFrameDriver::Start(engine::World& world, engine::Platform& platform, std::string* error) {
  world_ = &world;
  platform_ = &platform;
  // The browser's network never makes simulated time wait: replies land when they land.
  platform.SetHttp(MakeBrowserHttpService());
  platform.SetBrowser(std::make_unique<WebBrowser>());
  renderer_ = std::make_unique<WebRenderer>();
  if (!renderer_->Init(platform, error)) return false;
  audio_ = std::make_unique<WebAudio>();
  // The screen is the page's before the first scene loads, so creation calls see its shape.
  AskForViewport();
  if (!scripted_) {
    // The plugin's screens (permission requests, the app's dialogues, the recording consent) in
    // the page, answered by the player; the choices are kept in DATA/permissions.json. The
    // browser's own permission prompts come on top where the browser asks.
    auto plugin = std::make_unique<desktop::DesktopDevicePlugin>(
        platform.dataFolder(),
        desktop::DesktopDevicePlugin::Recorder{
            [this](bool, int, int frameRate) { return StartRecording(frameRate); }, [this] { StopRecording(); }},
        [](const std::string&) {
          engine::Log::Info("The page's permissions are changed in the browser's settings for this site");
        });
    plugin_ = plugin.get();
    if (camera_) {
      // The camera permission is the browser's prompt.
      platform.SetDevicePlugin(std::make_unique<WebDevicePlugin>(std::move(plugin)));
    } else {
      platform.SetDevicePlugin(std::move(plugin));
    }
    painter_ = std::make_unique<desktop::ScreenPainter>();
    if (!painter_->Init(error)) return false;
  }
  FollowViewport();
  if (camera_) {
    // The cube printed at its usual size (72 mm) in the page's camera.
    std::string why;
    if (auto tracker = MakeCameraTracker("content", kPrintedCubeEdgeMetres, &why)) {
      platform.SetArTracker(std::move(tracker));
      renderer_->SetCameraFill(FillCameraTexture);
    } else {
      engine::Log::Warning("Camera: not used: " + why);
    }
  }
  // Without a camera the cube of the content's dataset stands in view, turned by the arrow keys,
  // held farther off for a phone held upright (see SimulatedCube).
  if (cube_.Show(platform, "content")) {
    world.AddFrameHook(engine::FramePhase::PlatformEvents, [this, &world] {
      cube_.Step(world.deltaTime(), engine::Input::GetKey("left"), engine::Input::GetKey("right"),
                 engine::Input::GetKey("up"), engine::Input::GetKey("down"),
                 frontend::SimulatedCube::DistanceFactorFor(engine::Camera::main()));
    });
  }
  renderHook_ = world.AddFrameHook(engine::FramePhase::Render, [this] {
    engine::ScreenService& screen = platform_->screen();
    double start = emscripten_get_now();
    renderer_->Render(*world_, screen.width(), screen.height(), [this](const frontend::RenderTarget& target) {
      if (plugin_ && plugin_->front()) painter_->Paint(*plugin_->front(), target);
    });
    lastDrawMs_ = emscripten_get_now() - start;
  });
  return true;
}

void WebFrameDriver::SetViewport(int width, int height, float pixelRatio, int orientation) {
  if (width <= 0 || height <= 0) return;
  viewportWidth_ = width;
  viewportHeight_ = height;
  pixelRatio_ = pixelRatio > 0 ? pixelRatio : 1;
  viewportOrientation_ = orientation;
  viewportChanged_ = true;
}

void WebFrameDriver::SetSafeArea(const engine::SafeAreaInsets& insets) {
  safeArea_ = insets;
  viewportChanged_ = true;
}

void WebFrameDriver::FollowViewport() {
  if (!viewportChanged_ || !platform_) return;
  viewportChanged_ = false;
  engine::HeadlessScreen* screen = platform_->headlessScreen();
  if (!screen) return;
  // The device is held as the page stands; the screen shows what the app lets it show, and when
  // that is the other shape the page letterboxes it (and the app's hint asks to turn the phone).
  screen->SetDeviceOrientation(OrientationFromPage(viewportOrientation_, viewportWidth_, viewportHeight_));
  bool portrait = engine::IsPortrait(screen->orientation());
  int w = viewportWidth_, h = viewportHeight_;
  if (portrait != (h > w)) std::swap(w, h);
  screen->SetSize(w, h);
  // The page's insets are for the page's shape; a letterboxed screen of the other shape sits in the
  // page's middle, away from the edges they describe, and has none.
  screen->SetSafeAreaInsets(w == viewportWidth_ && h == viewportHeight_ ? safeArea_ : engine::SafeAreaInsets{});
  // CSS pixels are 1/96 inch; the pixel ratio says how many device pixels make one.
  screen->SetDpi(96.0f * pixelRatio_);
}

bool WebFrameDriver::FrameDue(double nowMs) const {
  if (lastFrameMs_ < 0 || !world_) return true;
  int fps = world_->targetFrameRate() > 0 ? world_->targetFrameRate() : kDefaultFrameRate;
  return nowMs - lastFrameMs_ >= 1000.0 / fps - kPaceSlackMs;
}

bool WebFrameDriver::BeginFrame(float* deltaTime) {
  double now = emscripten_get_now();
  if (lastFrameMs_ < 0) {
    int fps = world_->targetFrameRate() > 0 ? world_->targetFrameRate() : kDefaultFrameRate;
    *deltaTime = 1.0f / static_cast<float>(fps);
  } else {
    *deltaTime = std::min(kLongestFrame, static_cast<float>((now - lastFrameMs_) / 1000.0));
  }
  lastFrameMs_ = now;
  FollowViewport();
  stepStartMs_ = emscripten_get_now();
  return true;
}

void WebFrameDriver::EndFrame() {
  lastStepMs_ = emscripten_get_now() - stepStartMs_;
  engine::ScreenService& screen = platform_->screen();
  bool wantPortrait = engine::IsPortrait(screen.orientation());
  bool pagePortrait = viewportHeight_ > viewportWidth_;
  // Asked once per shape the app wants: the browser allows a lock in fullscreen only, and the
  // app's own hint covers the rest.
  if (viewportWidth_ > 0 && wantPortrait != pagePortrait && askedPortrait_ != static_cast<int>(wantPortrait)) {
    askedPortrait_ = wantPortrait;
    AskOrientationLock(wantPortrait);
  }
  if (audio_) audio_->Update(*world_);
  // A tab may close at any moment: what the app stored is written out at once, and the page
  // copies the data folder into the browser's storage after each frame that changed it.
  if (platform_->prefs().dirty()) platform_->prefs().Save();
  FlushDataFolder();
}

bool WebFrameDriver::Finish(std::string*) { return true; }

double WebFrameDriver::lastSubmitSeconds() const { return renderer_ ? renderer_->lastStats().submitSeconds : 0; }
double WebFrameDriver::lastDrawMs() const { return lastDrawMs_; }
double WebFrameDriver::lastStepMs() const { return lastStepMs_; }

void WebFrameDriver::SetHidden(bool hidden) {
  if (!world_ || hidden == hidden_) return;
  hidden_ = hidden;
  world_->SetPaused(hidden);
  // The time spent hidden is no frame time.
  lastFrameMs_ = -1;
}

bool WebFrameDriver::ScreenTakesPointer(int phase, float x, float y) {
  if (!plugin_ || !plugin_->front()) return false;
  engine::ScreenService& screen = platform_->screen();
  if (phase == 2) {
    int hit = desktop::ButtonAt(desktop::LayOutScreen(*plugin_->front(), screen.width(), screen.height()), x,
                                static_cast<float>(screen.height()) - y);
    if (hit >= 0) plugin_->Choose(hit);
  }
  // A finger lifted over the screen still lifts in the app, which saw it go down.
  return phase != 2 && phase != 3;
}

bool WebFrameDriver::ScreenTakesKey(const std::string& name, bool down) {
  if (!plugin_ || !plugin_->front()) return false;
  if (!down) return true;
  desktop::PluginScreen& screen = *plugin_->front();
  const int buttons = static_cast<int>(screen.buttons.size());
  if (name == "left") screen.focused = std::max(0, screen.focused - 1);
  else if (name == "right" || name == "tab") screen.focused = buttons ? (screen.focused + 1) % buttons : 0;
  else if (name == "return" || name == "enter" || name == "space") plugin_->Choose(screen.focused);
  // Escape (the back key) cancels what may be cancelled, and otherwise takes the refusing button.
  else if (name == "escape") plugin_->Choose(screen.cancelable ? -1 : 0);
  return true;
}

bool WebFrameDriver::StartRecording(int frameRate) {
  bool started = StartPageRecording(frameRate > 0 ? frameRate : 30) != 0;
  if (started) engine::Log::Info("Recording the page");
  else engine::Log::Warning("Recording not started: this browser cannot record the page");
  return started;
}

void WebFrameDriver::StopRecording() {
  StopPageRecording();
  engine::Log::Info("Recording saved as a download");
}

void WebFrameDriver::Pointer(int id, int phase, float x, float y) {
  if (!platform_) return;
  if (ScreenTakesPointer(phase, x, y)) return;
  engine::InputSource& input = engine::InputSource::Of(*platform_);
  engine::Vector2 at(x, static_cast<float>(platform_->screen().height()) - y);
  switch (phase) {
    case 0: input.PointerDown(id, at); break;
    case 1: input.PointerMove(id, at); break;
    case 2: input.PointerUp(id, at); break;
    default: input.PointerCancel(id); break;
  }
}

void WebFrameDriver::Key(const std::string& name, bool down) {
  if (!platform_) return;
  if (ScreenTakesKey(name, down)) return;
  engine::InputSource& input = engine::InputSource::Of(*platform_);
  down ? input.PressKey(name) : input.ReleaseKey(name);
}

void WebFrameDriver::Gyro(float x, float y, float z) {
  if (platform_) engine::InputSource::Of(*platform_).SetGyroRate(engine::Vector3(x, y, z));
}

void WebFrameDriver::MixAudio(float* out, int frames) {
  if (audio_) audio_->Mix(out, frames);
  else std::fill(out, out + frames * 2, 0.0f);
}

}  // namespace web
