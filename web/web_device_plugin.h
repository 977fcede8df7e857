#pragma once
// The device plugin of the web form: the desktop form's plugin (its screens drawn in the page),
// except that the camera permission is the browser's own: a request for it opens the browser's
// camera prompt (getUserMedia, through web/page/camera.js) instead of the plugin's screen, and
// the browser's answer is the app's. Granted answers OnPermit; denied, no camera, or a page the
// browser gives no camera at all (not a secure page) answers NotPermit, which the app's
// camera-off page follows. The answer is remembered as the plugin's others are, and a camera
// allowed later in the browser's settings for the site counts from then on. While the prompt is
// up the app is paused, as behind a phone's permission dialogue.
#include <memory>
#include <string>

#include "desktop/device/desktop_device_plugin.h"
#include "engine/platform/device_plugin.h"
#include "engine/platform/device_plugin_messages.h"

namespace web {

class WebDevicePlugin final : public engine::DevicePlugin {
 public:
  explicit WebDevicePlugin(std::unique_ptr<desktop::DesktopDevicePlugin> inner);
  ~WebDevicePlugin() override;

  bool HasClass(const std::string& className) const override { return inner_->HasClass(className); }
  void CallStatic(const std::string& className, const std::string& method, const engine::PluginArgs& args) override;
  bool CallStaticBool(const std::string& className, const std::string& method,
                      const engine::PluginArgs& args) override {
    return inner_->CallStaticBool(className, method, args);
  }
  void OnPlatformEvents(float deltaTime) override;

  desktop::DesktopDevicePlugin& inner() { return *inner_; }

  // The browser's answer to the camera prompt (`asked`), or a change of the site's camera
  // permission noticed later (not asked).
  void CameraAnswer(bool granted, bool asked);

 private:
  std::unique_ptr<desktop::DesktopDevicePlugin> inner_;
  engine::ObjectMessageQueue messages_;
  std::string waitingReply_;  // the object the prompt's answer goes to; empty when none is up
  bool paused_ = false;
};

}  // namespace web
