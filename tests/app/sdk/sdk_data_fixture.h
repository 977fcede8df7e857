#pragma once
// A headless app run for the SDK's data layer: a platform with a fresh persistent folder, a world
// it is attached to, the bundled resources, and the reference data server on 127.0.0.1 over a
// temporary root folder, with the app's server settings pointing at it.
//
// With CUBESTORY_NGINX set (to the nginx program) the same tests run against the production form
// instead: nginx with the shipped configuration, serving the static site published from the same
// root folder. The site is published again just before every request, so a test changes the
// server's files exactly as it does for the reference server.
//
// Time: Advance(seconds) steps whole frames of simulated time and, after each frame, lets the
// HTTP requests in flight finish with the clock stopped (frames of zero length), so a request
// costs no simulated time and a run reads the same whatever the machine's speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/remote/flenn_conf.h"
#include "app/remote/flenn_cube_core.h"
#include "app/remote/flenn_multi_target_core.h"
#include "app/remote/register_remote.h"
#include "app/sdk/register_sdk_data.h"
#include "engine/content/resource_store.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/platform/clock.h"
#include "engine/platform/http.h"
#include "engine/platform/http_curl.h"
#include "engine/platform/network.h"
#include "engine/platform/persistent_files.h"
#include "engine/platform/platform.h"
#include "tests/support/nginx_server.h"
#include "tests/support/temp_folder.h"
#include "tools/serve/data_server.h"
#include "tools/serve/static_site.h"

namespace sdk_test {

// The real HTTP service, with a record of every address asked for and of the requests in flight.
class RecordingHttp final : public engine::HttpService {
 public:
  std::shared_ptr<engine::HttpRequest> Get(std::string url, engine::HttpOptions options = {}) override {
    urls.push_back(url);
    if (beforeGet) beforeGet(url);
    if (publish) publish();
    std::shared_ptr<engine::HttpRequest> request = real_.Get(std::move(url), options);
    issued_.push_back(request);
    return request;
  }
  void Poll() override { real_.Poll(); }

  bool busy() const {
    for (const auto& weak : issued_)
      if (auto request = weak.lock(); request && !request->isDone()) return true;
    return false;
  }

  std::vector<std::string> urls;
  // Runs just before a request goes out: lets a test change the server's files at that moment.
  std::function<void(const std::string& url)> beforeGet;
  // Runs after beforeGet: brings a static copy of the server's files up to date.
  std::function<void()> publish;

 private:
  engine::CurlHttpService real_;
  std::vector<std::weak_ptr<engine::HttpRequest>> issued_;
};

class SdkDataTest : public ::testing::Test {
 protected:
  SdkDataTest() {
    platform_ = engine::Platform::Headless();
    platform_->SetDataFolder(data_.Path());
    auto http = std::make_unique<RecordingHttp>();
    http_ = http.get();
    platform_->SetHttp(std::move(http));
    world_ = std::make_unique<engine::World>();
    platform_->Attach(*world_);
    FlennCube::RegisterRemoteComponents(registry_);
    FlennCube::RegisterSdkDataComponents(registry_);
    store_ = std::make_unique<engine::ResourceStore>(
        *world_, registry_, std::filesystem::path(CUBESTORY_SOURCE_DIR) / "content/resources");
    std::filesystem::create_directories(serverRoot());
    int port = 0;
    if (const char* nginx = std::getenv("CUBESTORY_NGINX"); nginx && *nginx) {
      nginx_ = std::make_unique<test_support::NginxServer>(nginx, CUBESTORY_SOURCE_DIR, site());
      PublishSite();
      EXPECT_TRUE(nginx_->Start()) << nginx_->error();
      port = nginx_->port();
      http_->publish = [this] { PublishSite(); };
    } else {
      server_ = std::make_unique<serve::DataServer>(serverRoot());
      serve::StartResult started = server_->Start("127.0.0.1", 0);
      EXPECT_TRUE(started.ok()) << started.error;
      port = started.port;
    }
    std::string address = "http://127.0.0.1:" + std::to_string(port);
    platform_->settings().dataServer = address;
    platform_->settings().configServer = address;
    FlennCube::FlennConf::ResetStaticState();
    FlennCube::FlennMultiTargetCore::ResetStaticState();
    FlennCube::FlennConf::SetAppIdentity("org.example.cubestory", "1.4");
  }

  ~SdkDataTest() override {
    store_.reset();
    world_.reset();
    platform_.reset();  // closes the client's kept-alive connections, so the server stops at once
    if (server_) server_->Stop();
    nginx_.reset();
  }

  // The static site nginx serves: a symbolic link, switched in one rename to each new copy, so a
  // request in flight reads either the old site or the new one.
  std::filesystem::path site() const { return serverFolder_.path() / "site"; }
  void PublishSite() {
    std::filesystem::path previous = std::filesystem::is_symlink(site()) ? std::filesystem::read_symlink(site())
                                                                         : std::filesystem::path();
    std::filesystem::path next = serverFolder_.path() / ("site." + std::to_string(++publications_));
    serve::PublishResult published = serve::PublishStaticSite(serverRoot(), next);
    EXPECT_TRUE(published.ok()) << published.error;
    std::filesystem::path link = serverFolder_.path() / "site.link";
    std::filesystem::remove(link);
    std::filesystem::create_directory_symlink(next, link);
    std::filesystem::rename(link, site());
    if (!previous.empty()) std::filesystem::remove_all(previous);
  }

  // Whether the server is nginx with the static site rather than the reference server.
  bool OnNginx() const { return nginx_ != nullptr; }

  // --- the server's folder ---
  std::filesystem::path serverRoot() const { return serverFolder_.path() / "root"; }
  void ServerFile(std::string_view relative, std::string_view bytes) {
    std::filesystem::path file = serverRoot() / std::filesystem::path(relative);
    std::filesystem::create_directories(file.parent_path());
    test_support::WriteFileBytes(file, bytes);
  }
  void RemoveServerFile(std::string_view relative) { std::filesystem::remove(serverRoot() / relative); }

  // --- the app's persistent folder ---
  std::string DataPath(std::string_view appPath) const { return data_.Path(appPath); }
  bool DataFileExists(std::string_view appPath) const { return std::filesystem::exists(DataPath(appPath)); }
  std::string DataFile(std::string_view appPath) const {
    return test_support::ReadFileBytes(DataPath(appPath));
  }
  void WriteDataFile(std::string_view appPath, std::string_view bytes) {
    std::filesystem::path file = DataPath(appPath);
    std::filesystem::create_directories(file.parent_path());
    test_support::WriteFileBytes(file, bytes);
  }
  // Every file under the persistent folder with its bytes, for "nothing changed" checks.
  std::vector<std::pair<std::string, std::string>> DataSnapshot() const {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data_.path()))
      if (entry.is_regular_file())
        files.emplace_back(std::filesystem::relative(entry.path(), data_.path()).string(),
                           test_support::ReadFileBytes(entry.path()));
    std::sort(files.begin(), files.end());
    return files;
  }

  // --- the run ---
  // The first scene: one manager object with the tracking core; a restart builds it again.
  void UseSdkScene(bool debugMode = false, float cubeScaleFactor = 0.072f) {
    world_->SetSceneLoader(
        [this, debugMode, cubeScaleFactor](engine::World& w, int, std::vector<engine::GameObject*>& roots,
                                           std::string*) {
          ++sceneLoads;
          engine::GameObject* manager = w.CreateTemplateObject("FlennCubeSDK");
          auto* core = manager->AddComponent<FlennCube::FlennCubeCore>();
          core->debugMode = debugMode;
          core->cubeScaleFactor = cubeScaleFactor;
          roots.push_back(manager);
          return true;
        },
        1);
  }
  void LoadSdkScene(bool debugMode = false, float cubeScaleFactor = 0.072f) {
    UseSdkScene(debugMode, cubeScaleFactor);
    ASSERT_TRUE(world_->LoadSceneNow(0));
  }
  int sceneLoads = 0;

  // Lets every request in flight finish, the clock stopped. Fails the test after 20 s of real time.
  void Settle() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (http_->busy()) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "HTTP requests did not finish";
        return;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      world_->Step(0.0f);
    }
  }
  void Frame() {
    world_->Step();
    Settle();
  }
  void Advance(double seconds) { AdvanceTo(world_->timeAsDouble() + seconds); }
  // Until the world's time (seconds since the first frame began) has reached `time`.
  void AdvanceTo(double time) {
    while (world_->timeAsDouble() + 1e-6 < time) Frame();
  }
  // Runs frames until the condition holds; false after `maxSeconds` of simulated time.
  bool AdvanceUntil(const std::function<bool()>& condition, double maxSeconds) {
    double limit = world_->timeAsDouble() + maxSeconds;
    while (!condition()) {
      if (world_->timeAsDouble() > limit) return false;
      Frame();
    }
    return true;
  }

  // The addresses asked for whose path and query contain `part`.
  int Requests(std::string_view part) const {
    int n = 0;
    for (const auto& url : http_->urls) n += url.find(part) != std::string::npos ? 1 : 0;
    return n;
  }

  engine::HeadlessClock& clock() { return *platform_->headlessClock(); }
  engine::HeadlessNetworkReachability& network() { return *platform_->headlessNetwork(); }
  engine::PersistentFiles& files() { return platform_->files(); }

  test_support::TempFolder data_;
  test_support::TempFolder serverFolder_;
  std::unique_ptr<serve::DataServer> server_;
  std::unique_ptr<test_support::NginxServer> nginx_;
  int publications_ = 0;
  std::unique_ptr<engine::Platform> platform_;
  RecordingHttp* http_ = nullptr;
  std::unique_ptr<engine::World> world_;
  engine::Registry registry_;
  std::unique_ptr<engine::ResourceStore> store_;
};

}  // namespace sdk_test
