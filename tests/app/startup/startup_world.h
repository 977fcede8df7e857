#pragma once
// The SDK root's world (tests/app/sdk) with the start-up flow's components registered, notice
// pages made in code, the simulated user's answers at the plugin's screens and a clock helper.
#include <string>

#include "app/startup/notice_page_manager.h"
#include "app/startup/register_startup.h"
#include "app/story/savable.h"
#include "engine/platform/device_plugin_headless.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/button.h"
#include "tests/app/sdk/sdk_root_world.h"

namespace startup_test {

using engine::PermissionState;

class StartupWorld : public sdk_shell_test::SdkRootWorld {
 protected:
  StartupWorld() { FlennCube::RegisterStartupComponents(registry); }

  // A hidden page with a done and an action button.
  FlennCube::NoticePageManager* MakePage(const std::string& name) {
    engine::Transform* t = UiObject(name, nullptr);
    ButtonObject("Done", t);
    ButtonObject("Action", t);
    t->gameObject()->SetActive(false);
    return t->gameObject()->AddComponent<FlennCube::NoticePageManager>();
  }
  static bool Shown(FlennCube::NoticePageManager* page) { return page->gameObject()->activeSelf(); }

  engine::HeadlessDevicePlugin& plugin() { return *platform->headlessDevicePlugin(); }
  engine::PreferenceStore& prefs() { return Savable::Store(); }
  void SetPermission(const char* name, PermissionState state) { plugin().SetPermission(name, state); }
  // How many calls of `method` the app made to the plugin.
  int Calls(const std::string& method) {
    int n = 0;
    for (const auto& call : plugin().calls()) n += call.method == method;
    return n;
  }
  int Requests(const std::string& permission) {
    int n = 0;
    for (const auto& call : plugin().calls())
      if (call.method == "requestPermission" && !call.args.empty() &&
          std::get_if<std::string>(&call.args[0]) &&
          *std::get_if<std::string>(&call.args[0]) == "android.permission." + permission)
        ++n;
    return n;
  }
  void StepFor(float seconds) {
    for (float t = 0; t < seconds; t += world.frameTime()) world.Step();
  }
};

}  // namespace startup_test
