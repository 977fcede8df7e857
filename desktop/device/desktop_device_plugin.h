#pragma once
// The device plugin's desktop form. It answers the bridge's calls as the phone's plugin does, with
// its screens shown in the window (the front end draws the front one and feeds it the user's
// clicks and keys; the app is paused while one is open, as behind a system dialogue):
//   hasPermission / wasDeniedOnce      the remembered answers (PermissionStore); the camera too
//                                      is granted only once the user allowed it
//   requestPermission(p, object)       Allow / Deny prompt, remembered; OnPermit or NotPermit.
//                                      A permission granted already answers OnPermit at once.
//   goToSettings()                     opens the permission file with the desktop's opener
//   ShowDialogAndReDirectToSettings(p, object)
//                                      Settings / Cancel; Cancel answers OnDeniedPermissionByUser
//                                      with the permission's name
//   BuildAndroidNativeDialogue(object, title, msg, cancelable, positive, negative, neutral, ...)
//                                      a modal with the labelled buttons (empty labels left out);
//                                      OnDdialogueButtonClicked with "positive", "negative" or
//                                      "neutral"; a cancelable one closes on Escape unanswered
//   StartRecordingFromZarn(deviceResolution, resolution, frameRate, object, method)
//                                      Record / Cancel consent; `method` with "1" once the
//                                      recording runs, else "0"
//   StopRecordingFromZarn()            stops and saves the recording
// Answers are messages to the object named in the call, delivered at this service's tick in a
// later frame. Every class exists. Unknown methods log a warning and do nothing.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "desktop/device/permission_store.h"
#include "engine/platform/device_plugin.h"
#include "engine/platform/device_plugin_messages.h"

namespace desktop {

// A screen of the plugin in front of the app.
struct PluginScreen {
  std::string title;
  std::string message;
  std::vector<std::string> buttons;  // left to right
  bool cancelable = false;           // Escape closes it without an answer
  int focused = 0;
  std::function<void(int button)> chosen;  // the button's index, or -1 when cancelled
};

class DesktopDevicePlugin final : public engine::DevicePlugin {
 public:
  // What a screen recording needs from the front end: start at a height and frame rate (true when
  // it runs), stop and save.
  struct Recorder {
    std::function<bool(bool deviceResolution, int resolution, int frameRate)> start;
    std::function<void()> stop;
  };
  // Opens a path with the desktop's opener; the default starts "xdg-open PATH" (no shell).
  using Opener = std::function<void(const std::string& path)>;

  DesktopDevicePlugin(std::string dataFolder, Recorder recorder, Opener opener = {});

  bool HasClass(const std::string& className) const override;
  void CallStatic(const std::string& className, const std::string& method, const engine::PluginArgs& args) override;
  bool CallStaticBool(const std::string& className, const std::string& method,
                      const engine::PluginArgs& args) override;
  void OnPlatformEvents(float deltaTime) override;

  // The screen in front, or null.
  PluginScreen* front() { return screens_.empty() ? nullptr : &screens_.front(); }
  // The user picked a button of the front screen (-1: cancelled); it closes.
  void Choose(int button);
  PermissionStore& permissions() { return permissions_; }

 private:
  void Open(PluginScreen screen);
  void Answer(const std::string& object, const std::string& method, const std::string& text);

  PermissionStore permissions_;
  Recorder recorder_;
  Opener opener_;
  std::deque<PluginScreen> screens_;
  engine::ObjectMessageQueue messages_;
  bool pausedByScreens_ = false;
};

// Starts `program path` detached, without a shell; false when it cannot be started.
bool OpenWithDesktop(const std::string& program, const std::string& path);

}  // namespace desktop
