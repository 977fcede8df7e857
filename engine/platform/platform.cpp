#include "engine/platform/platform.h"

#include "engine/core/world.h"
#include "engine/platform/clock.h"
#include "engine/platform/ar/simulated_ar_tracker.h"
#include "engine/platform/browser.h"
#include "engine/platform/device_plugin_headless.h"
#include "engine/platform/device.h"
#include "engine/platform/http_headless.h"
#include "engine/platform/network.h"
#include "engine/platform/persistent_files.h"
#include "engine/platform/screen.h"
#include "engine/prefs/preference_store.h"

namespace engine {

// Shared by the platform and its frame hook, so that whichever of platform and world ends first
// leaves the other nothing dangling: the hook reaches the platform only while `platform` is set,
// and the platform reaches the world only while `world` is set.
struct Platform::AttachLink {
  Platform* platform = nullptr;
  World* world = nullptr;
  int hookId = 0;
};

// Lives inside the hook's callable; the world destroys it with the hook (when the hook is removed
// or the world ends), which tells the platform that the world is gone.
struct Platform::HookGuard {
  std::shared_ptr<AttachLink> link;
  ~HookGuard() {
    if (link) link->world = nullptr;
  }
};

Platform::Platform(std::unique_ptr<ScreenService> screen, std::unique_ptr<DeviceService> device,
                   std::unique_ptr<ClockService> clock)
    : screen_(std::move(screen)), device_(std::move(device)), clock_(std::move(clock)) {
  if (!screen_) screen_ = std::make_unique<HeadlessScreen>();
  if (!device_) device_ = std::make_unique<HeadlessDevice>();
  if (!clock_) clock_ = std::make_unique<HeadlessClock>();
  files_ = std::make_unique<PersistentFiles>(std::string());
  prefs_ = std::make_unique<PreferenceStore>();
  http_ = MakeSystemHttpService();
  network_ = std::make_unique<HeadlessNetworkReachability>();
  browser_ = std::make_unique<HeadlessBrowser>();
  plugin_ = std::make_unique<HeadlessDevicePlugin>();
  tracker_ = std::make_unique<SimulatedArTracker>();
  older_ = newest_;
  if (older_) older_->newer_ = this;
  newest_ = this;
}

Platform::~Platform() {
  Detach();
  // Added services go first (newest first): they may read the core services while ending.
  while (!services_.empty()) services_.pop_back();
  if (newer_) newer_->older_ = older_;
  if (older_) older_->newer_ = newer_;
  if (newest_ == this) newest_ = older_;
}

std::unique_ptr<Platform> Platform::Headless() {
  auto platform = std::make_unique<Platform>(std::make_unique<HeadlessScreen>(), std::make_unique<HeadlessDevice>(),
                                             std::make_unique<HeadlessClock>());
  // Requests are timed in the simulated seconds of the world the platform ticks; the service
  // belongs to the platform, so the pointer outlives every call.
  Platform* self = platform.get();
  platform->SetHttp(std::make_unique<HeadlessHttpService>(MakeSystemHttpService(), [self] {
    World* world = self->attachedWorld();
    return world ? world->timeAsDouble() : 0.0;
  }));
  return platform;
}

void Platform::Attach(World& world) {
  Detach();
  link_ = std::make_shared<AttachLink>();
  link_->platform = this;
  link_->world = &world;
  auto guard = std::make_shared<HookGuard>();  // made in place: a temporary's end would clear `world`
  guard->link = link_;
  link_->hookId = world.AddFrameHook(FramePhase::PlatformEvents, [guard] {
    AttachLink& link = *guard->link;
    // The device's time: the platform's screens and clock go on while the app is paused.
    if (link.platform && link.world) link.platform->RunPlatformEvents(link.world->realDeltaTime());
  });
}

void Platform::Detach() {
  if (!link_) return;
  std::shared_ptr<AttachLink> link = std::move(link_);
  link->platform = nullptr;
  if (link->world) link->world->RemoveFrameHook(link->hookId);
}

World* Platform::attachedWorld() const { return link_ ? link_->world : nullptr; }

void Platform::RunPlatformEvents(float deltaTime) {
  clock_->OnPlatformEvents(deltaTime);
  http_->Poll();
  screen_->OnPlatformEvents(deltaTime);
  device_->OnPlatformEvents(deltaTime);
  plugin_->OnPlatformEvents(deltaTime);
  tracker_->OnPlatformEvents(deltaTime);
  // By index: a service may make another one while it ticks.
  for (size_t i = 0; i < services_.size(); ++i) services_[i].second->OnPlatformEvents(deltaTime);
}

void Platform::SetDataFolder(const std::string& folder) {
  dataFolder_ = folder;
  files_ = std::make_unique<PersistentFiles>(folder);
}

void Platform::SetHttp(std::unique_ptr<HttpService> http) {
  if (http) http_ = std::move(http);
}

void Platform::SetBrowser(std::unique_ptr<BrowserService> browser) {
  if (browser) browser_ = std::move(browser);
}

void Platform::SetDevicePlugin(std::unique_ptr<DevicePlugin> plugin) {
  if (plugin) plugin_ = std::move(plugin);
}
void Platform::SetArTracker(std::unique_ptr<ArTracker> tracker) {
  if (tracker) tracker_ = std::move(tracker);
}
HeadlessDevicePlugin* Platform::headlessDevicePlugin() { return dynamic_cast<HeadlessDevicePlugin*>(plugin_.get()); }
SimulatedArTracker* Platform::simulatedArTracker() { return dynamic_cast<SimulatedArTracker*>(tracker_.get()); }

HeadlessNetworkReachability* Platform::headlessNetwork() {
  return dynamic_cast<HeadlessNetworkReachability*>(network_.get());
}
HeadlessHttpService* Platform::headlessHttp() { return dynamic_cast<HeadlessHttpService*>(http_.get()); }
HeadlessBrowser* Platform::headlessBrowser() { return dynamic_cast<HeadlessBrowser*>(browser_.get()); }

HeadlessScreen* Platform::headlessScreen() { return dynamic_cast<HeadlessScreen*>(screen_.get()); }
HeadlessDevice* Platform::headlessDevice() { return dynamic_cast<HeadlessDevice*>(device_.get()); }
HeadlessClock* Platform::headlessClock() { return dynamic_cast<HeadlessClock*>(clock_.get()); }

}  // namespace engine
