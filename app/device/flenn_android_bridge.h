#pragma once
// The app's only door to the device-side plugin: permissions, the system settings page, a native
// dialogue and screen capture with sound. The operations are static so that any part of the app
// can call them; the component exists to give the plugin a named scene object to answer to (the
// plugin sends its answers as messages to that object's methods by name, in a later frame) and to
// carry the recording settings of the scene.
//
// Callbacks handed in with a request are kept until the next answer message of any kind, which
// runs the matching one and forgets them all: an answer for one request clears the callbacks of
// every pending request. A callback that makes a new request keeps the callbacks of that new
// request (they were stored after the answer arrived).
//
// The static operations need the class handles made by the bridge's creation call. Before it, or
// when the plugin lacks a class, a call is not made: a warning says so and bool queries answer
// false.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/device/android_permission.h"
#include "engine/core/engine.h"
#include "engine/platform/device_plugin.h"

namespace engine {
class Registry;
}

// Told whether a requested recording has started.
using BridgeBoolCall = engine::Callback<bool>;

class FlennAndroidBridge : public engine::Behaviour {
  ENGINE_COMPONENT(FlennAndroidBridge, engine::Behaviour)

 public:
  // A plugin class the bridge found by name when it was created.
  struct JavaClass {
    std::string className;
  };

  static inline BridgeBoolCall recordingStartState;
  static inline std::function<void()> permitCallBack;
  static inline std::function<void()> notPermitCallBack;
  static inline std::function<void(const std::string&)> deniedByUserCallBack;

  static constexpr std::string_view PackageClassName = "com.flenn.zarnandroidpermission.PermissionManager";
  static constexpr std::string_view RecordingClassName = "com.flenn.zarnandroidpermission.ScreenCaptureWithAudio";

  static inline std::optional<JavaClass> permissionManager;
  static inline std::optional<JavaClass> recordingManager;
  static inline std::string gameObjectName;
  static inline std::string log = "FlennAndroidBridge : ";

  // Scene settings, copied into the statics below at creation.
  bool isRecordDeviceResolutionI = false;
  int resolutionI = 720;
  int frameRateI = 30;

  static inline bool isRecordDeviceResolution = false;
  static inline int resolution = 720;
  static inline int frameRate = 30;

  void Awake() override;

  // --- operations ---
  static bool HasPermission(AndroidPermission permission);
  static bool WasDeniedOnce(AndroidPermission permission);
  // The answer is the message OnPermit or NotPermit; either callback may be empty.
  static void RequestPremission(AndroidPermission permission, std::function<void()> onPermit,
                                std::function<void()> notPermit);
  static void ReDirectToSettingsScreen();
  // Nothing but a log line when the permission is already granted; otherwise a native dialogue
  // that leads to the settings page, a refusal answered with OnDeniedPermissionByUser.
  static void CheckPermissionAndReDirectToSettingsScreen(AndroidPermission permission,
                                                         std::function<void(const std::string&)> OnDeniedPermissionByUser);
  static void CreateDialogueAndGetResultBack(const std::string& title, const std::string& msg, bool isCancelable,
                                             const std::string& pbTitle, const std::string& nbTitle,
                                             const std::string& nubTitle);
  // Asks the user for screen-capture consent and starts recording; answered by
  // ScreenRecordingPermission.
  static void StartRecording();
  // Stops and saves the recording; no answer.
  static void StopRecording();

  // --- answer messages (registered by name; the text is ignored where it carries nothing) ---
  void OnPermit(const std::string& message);
  void NotPermit(const std::string& message);
  void OnDeniedPermissionByUser(const std::string& message);
  void OnDdialogueButtonClicked(const std::string& message);
  // "1" (a decimal integer equal to 1) raises recordingStartState with true; any other text,
  // non-numeric ones included, with false.
  void ScreenRecordingPermission(const std::string& result);

  static void ResetCallBacks();

 private:
  struct PendingCallBacks {
    std::function<void()> permit;
    std::function<void()> notPermit;
    std::function<void(const std::string&)> deniedByUser;
  };
  // Takes the pending callbacks out, so that the one run for an answer cannot see them cleared
  // under it, nor have its own new request cleared after it.
  static PendingCallBacks TakeCallBacks();
  static void LogLabel(std::string_view label);
  static void CallPlugin(const std::optional<JavaClass>& handle, std::string_view handleName, const char* method,
                         const engine::PluginArgs& args);
  static bool CallPluginBool(const std::optional<JavaClass>& handle, std::string_view handleName, const char* method,
                             const engine::PluginArgs& args);
  static std::optional<JavaClass> MakeClassHandle(std::string_view className);
};
