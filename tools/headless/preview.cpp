#include "tools/headless/preview.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/sdk/flenn_cube_sdk.h"
#include "app/startup/splash_screen_manager.h"
#include "app/story/page.h"
#include "engine/content/resource_store.h"
#include "engine/core/engine.h"
#include "engine/platform/device_plugin_headless.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "tools/headless/shell_screens.h"

namespace tools {

namespace {

// The pages an author may ask for: resources/Pages/*.yaml, by name.
std::string PageNames(const std::filesystem::path& resources) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(resources / "Pages", ec))
    if (entry.path().extension() == ".yaml") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}

Page* StartPage(engine::World& world) {
  Page* found = nullptr;
  world.ForEachObject([&found](engine::GameObject& go) {
    if (found) return;
    if (Page* page = go.GetComponent<Page>(); page && page->start) found = page;
  });
  return found;
}

}  // namespace

void Preview::BeforeLoad(engine::Platform& platform, const std::string& content, bool holdCube) {
  if (holdCube) holdsCube_ = cube_.Show(platform, content);
  using ViewMode = FlennCube::FlennCubeBase::ViewMode;
  if (options_.view == "headset") FlennCube::FlennCubeSDK::StartInViewMode(ViewMode::HEADSET);
  if (options_.view == "fullscreen") FlennCube::FlennCubeSDK::StartInViewMode(ViewMode::FULLSCREEN);
  skipIntro_ = !options_.page.empty();
  // The skipped intro would have asked for these; a window's own plugin asks the user once.
  if (skipIntro_)
    if (engine::HeadlessDevicePlugin* plugin = platform.headlessDevicePlugin())
      for (const char* p : {"CAMERA", "READ_EXTERNAL_STORAGE", "RECORD_AUDIO"})
        plugin->SetPermission(p, engine::PermissionState::Granted);
}

bool Preview::AfterLoad(engine::World& world, engine::ResourceStore* store, std::string* error) {
  if (!options_.view.empty() && !FlennCube::FlennCubeSDK::instance()) {
    *error = "--view " + options_.view + ": this scene has no SDK root to show a view (the 2D scene has none)";
    return false;
  }
  if (options_.page.empty()) return true;
  Page* start = StartPage(world);
  if (!start) {
    *error = "--page " + options_.page + ": the scene has no start page (a Page with start: true) to put it in place of";
    return false;
  }
  std::string why;
  engine::GameObject* page = store ? store->LoadTemplate("Pages/" + options_.page, &why) : nullptr;
  if (!page || !page->GetComponent<Page>()) {
    *error = "--page " + options_.page + ": no page resources/Pages/" + options_.page + ".yaml" +
             (store ? " (the pages: " + PageNames(store->root()) + ")" : std::string());
    return false;
  }
  // The copy takes the start page's place and part: under its parent, where it was, started by
  // itself after the intro and gated by the cube as the start page was. The mode the start page
  // forces is stored already (creation calls ran at the load).
  engine::Transform* was = start->transform();
  engine::GameObject* copy = world.Instantiate(*page, was->parent());
  copy->transform()->SetLocalPosition(was->localPosition());
  copy->transform()->SetLocalRotation(was->localRotation());
  copy->transform()->SetLocalScale(was->localScale());
  // Its own name, as a page a neighbour's option loads has: its narration is "Audio/" + the name.
  copy->SetName(page->name());
  Page* copied = copy->GetComponent<Page>();
  copied->start = true;
  copied->trackOnce = start->trackOnce;
  world.DestroyImmediate(start->gameObject());
  if (SplashScreenManager* splash = SplashScreenManager::instance()) {
    splash->skipSplashScreen = true;
    if (engine::CanvasGroup* panel = splash->gameSplash.get()) panel->alpha = 0;
  }
  return true;
}

void Preview::EndOfFrame(engine::World& world) {
  if (holdsCube_) cube_.Step(world.deltaTime(), false, false, false, false);
  if (!skipIntro_) return;
  const bool headset = options_.view == "headset" ||
                       (options_.view.empty() && FlennCube::FlennCubeSDK::currentViewMode() ==
                                                     FlennCube::FlennCubeBase::ViewMode::HEADSET);
  for (const ShellScreen& screen : ShellScreensUpNow(world)) {
    // The need-a-cube page comes a tenth of a second in, after the title may have gone. At the
    // title, the asked view's button (the cube view's where the headset's is greyed); the pages
    // after it are the app's own.
    std::vector<std::string> wanted;
    if (screen.kind == "the need-a-cube page") wanted = {"Btn_DoneClick"};
    if (screen.kind == "the title" && !titleLeft_)
      wanted = {headset ? "PlayInFlennMode" : "PlayInMobileMode", "PlayInMobileMode"};
    for (const std::string& method : wanted) {
      auto b = std::find_if(screen.buttons.begin(), screen.buttons.end(),
                            [&](const ScreenButton& sb) { return sb.pressable && sb.method == method; });
      if (b == screen.buttons.end()) continue;
      if (engine::Button* button = b->button.get()) button->Press();
      break;
    }
    if (screen.kind == "the title") titleLeft_ = true;
  }
}

}  // namespace tools
