#pragma once
// The platform of one app run: the service objects the engine and the app reach the device
// through (screen, device facts, clock, input, ...). Static facades such as Screen, Clock and
// Input read Platform::Current().
//
// Frame: Attach(world) runs RunPlatformEvents at frame step 2 (FramePhase::PlatformEvents), which
// ticks every service in a fixed order: clock, screen, device, then the added services in the
// order they were made. What a service received since the previous frame (input events, say)
// becomes visible there and stays as it is for the rest of the frame. Hooks of one phase run in
// the order they were added, so a hook added before Attach (a script feeding input) is seen in the
// same frame, one added after it in the next.
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/platform/app_settings.h"
#include "engine/platform/platform_service.h"

namespace engine {

class World;
class ScreenService;
class DeviceService;
class ClockService;
class HeadlessScreen;
class HeadlessDevice;
class HeadlessClock;
class PersistentFiles;
class PreferenceStore;
class HttpService;
class HeadlessHttpService;
class NetworkReachability;
class HeadlessNetworkReachability;
class BrowserService;
class HeadlessBrowser;
class DevicePlugin;
class HeadlessDevicePlugin;
class ArTracker;
class SimulatedArTracker;

class Platform {
 public:
  Platform(std::unique_ptr<ScreenService> screen, std::unique_ptr<DeviceService> device,
           std::unique_ptr<ClockService> clock);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // The deterministic forms: HeadlessScreen, HeadlessDevice and HeadlessClock with their defaults
  // (1920 x 1080 at 400 dpi, landscape left; model "Desktop" on desktop; a fixed start date).
  // Change them through headlessScreen() and the like before the first frame.
  static std::unique_ptr<Platform> Headless();

  // The platform engine calls run against: the most recently made one still alive (platforms
  // may end in any order; the newest survivor takes over).
  static Platform* Current() { return newest_; }

  // Ticks this platform at step 2 of every frame of `world`. One world at a time: attaching
  // again moves the hook. Either side may end first; the hook goes with whichever ends.
  void Attach(World& world);
  void Detach();
  World* attachedWorld() const;

  // One tick of every service (what the frame hook runs). Tests without a world call it directly.
  void RunPlatformEvents(float deltaTime);

  ScreenService& screen() { return *screen_; }
  const ScreenService& screen() const { return *screen_; }
  DeviceService& device() { return *device_; }
  const DeviceService& device() const { return *device_; }
  ClockService& clock() { return *clock_; }
  const ClockService& clock() const { return *clock_; }
  // The headless forms, or null when this platform runs other forms.
  HeadlessScreen* headlessScreen();
  HeadlessDevice* headlessDevice();
  HeadlessClock* headlessClock();

  // Services of the parts built on top of this one (input lives in engine/input, which this
  // library cannot depend on). Made with T() on first use and ticked after the core services.
  // T derives from PlatformService.
  template <class T>
  T& Service();
  template <class T>
  T* FindService() const;

  // Files under the persistent data folder (the `--data` setting). Until a folder is set every
  // operation is refused.
  PersistentFiles& files() { return *files_; }
  void SetDataFolder(const std::string& folder);
  const std::string& dataFolder() const { return dataFolder_; }
  // The preference store (in memory until opened on a file).
  PreferenceStore& prefs() { return *prefs_; }
  // HTTP GET requests, polled at frame step 2 (after the clock, before the added services).
  // Headless, simulated time waits for the network (HeadlessHttpService over libcurl).
  HttpService& http() { return *http_; }
  void SetHttp(std::unique_ptr<HttpService> http);
  HeadlessHttpService* headlessHttp();
  NetworkReachability& network() { return *network_; }
  HeadlessNetworkReachability* headlessNetwork();
  BrowserService& browser() { return *browser_; }
  HeadlessBrowser* headlessBrowser();
  void SetBrowser(std::unique_ptr<BrowserService> browser);
  // The device-side plugin (headless: scripted answers) and the AR tracking library (headless:
  // simulated), ticked after the device facts.
  DevicePlugin& devicePlugin() { return *plugin_; }
  HeadlessDevicePlugin* headlessDevicePlugin();
  void SetDevicePlugin(std::unique_ptr<DevicePlugin> plugin);
  ArTracker& arTracker() { return *tracker_; }
  SimulatedArTracker* simulatedArTracker();
  void SetArTracker(std::unique_ptr<ArTracker> tracker);
  // The app's settings from app.yaml (defaults until the runner sets them).
  AppSettings& settings() { return settings_; }

 private:
  struct AttachLink;
  struct HookGuard;

  static inline Platform* newest_ = nullptr;
  Platform* older_ = nullptr;  // live platforms form a list, newest first
  Platform* newer_ = nullptr;

  std::unique_ptr<ScreenService> screen_;
  std::unique_ptr<DeviceService> device_;
  std::unique_ptr<ClockService> clock_;
  std::string dataFolder_;
  std::unique_ptr<PersistentFiles> files_;
  std::unique_ptr<PreferenceStore> prefs_;
  std::unique_ptr<HttpService> http_;
  std::unique_ptr<NetworkReachability> network_;
  std::unique_ptr<BrowserService> browser_;
  std::unique_ptr<DevicePlugin> plugin_;
  std::unique_ptr<ArTracker> tracker_;
  AppSettings settings_;
  std::vector<std::pair<std::type_index, std::unique_ptr<PlatformService>>> services_;

  std::shared_ptr<AttachLink> link_;
};

template <class T>
T& Platform::Service() {
  static_assert(std::is_base_of_v<PlatformService, T>, "a platform service derives from PlatformService");
  if (T* existing = FindService<T>()) return *existing;
  auto made = std::make_unique<T>();
  T& ref = *made;
  services_.emplace_back(std::type_index(typeid(T)), std::move(made));
  return ref;
}

template <class T>
T* Platform::FindService() const {
  for (const auto& [type, service] : services_)
    if (type == std::type_index(typeid(T))) return static_cast<T*>(service.get());
  return nullptr;
}

}  // namespace engine
