/*
 * Forwards permission, dialogue and recording requests to static methods of two plugin classes,
 * and turns the plugin's answer messages into callbacks or a raised notification. Awake has to run
 * first: it fills the class handles and the object name that requests pass along as the address
 * for answers. CallPlugin and CallPluginBool look up the platform again for each call and skip the
 * call when it or the handle is absent. The callback slots are static and shared between requests;
 * the message handlers empty them through TakeCallBacks.
 */
#include "app/device/flenn_android_bridge.h"

#include "app/sdk/flenn_utility.h"
#include "engine/platform/platform.h"

namespace {

// Null when there is no current platform, so callers test the result before use.
engine::DevicePlugin* Plugin() {
  engine::Platform* platform = engine::Platform::Current();
  return platform ? &platform->devicePlugin() : nullptr;
}

}  // namespace

void FlennAndroidBridge::Awake() {
  // Answers are addressed to this object by name, so it has to outlive the scene it was loaded
  // with.
  world()->DontDestroyOnLoad(gameObject());
  // Read once: renaming the object later would leave requests carrying the old name.
  gameObjectName = gameObject()->name();
  permissionManager = MakeClassHandle(PackageClassName);
  recordingManager = MakeClassHandle(RecordingClassName);
  engine::Log::Info(log + "Awake : " + gameObjectName);
  // StartRecording is static and reads only these copies, so a change to the instance fields after
  // Awake does not reach it. The Awake of another bridge would overwrite them.
  resolution = resolutionI;
  frameRate = frameRateI;
  isRecordDeviceResolution = isRecordDeviceResolutionI;
}

// The handle is just a class name that was checked once. No platform and no such class both give
// an empty handle.
std::optional<FlennAndroidBridge::JavaClass> FlennAndroidBridge::MakeClassHandle(std::string_view className) {
  engine::DevicePlugin* plugin = Plugin();
  if (!plugin || !plugin->HasClass(std::string(className))) return std::nullopt;
  return JavaClass{std::string(className)};
}

void FlennAndroidBridge::LogLabel(std::string_view label) {
  engine::Log::Info(log + std::string(label) + gameObjectName);
}

// The name is passed beside the handle because an empty handle has no class name left to log.
void FlennAndroidBridge::CallPlugin(const std::optional<JavaClass>& handle, std::string_view handleName,
                                    const char* method, const engine::PluginArgs& args) {
  engine::DevicePlugin* plugin = Plugin();
  if (!handle || !plugin) {
    engine::Log::Warning(log + "no plugin class " + std::string(handleName) + " for " + method);
    return;
  }
  plugin->CallStatic(handle->className, method, args);
}

// A false result may be the plugin's answer or mean that no call was made, so HasPermission
// reports a permission as not granted when the plugin is absent.
bool FlennAndroidBridge::CallPluginBool(const std::optional<JavaClass>& handle, std::string_view handleName,
                                        const char* method, const engine::PluginArgs& args) {
  engine::DevicePlugin* plugin = Plugin();
  if (!handle || !plugin) {
    engine::Log::Warning(log + "no plugin class " + std::string(handleName) + " for " + method);
    return false;
  }
  return plugin->CallStaticBool(handle->className, method, args);
}

bool FlennAndroidBridge::HasPermission(AndroidPermission permission) {
  return CallPluginBool(permissionManager, PackageClassName, "hasPermission", {AndroidPermissionString(permission)});
}

bool FlennAndroidBridge::WasDeniedOnce(AndroidPermission permission) {
  LogLabel("WasDeniedOnce : ");
  return CallPluginBool(permissionManager, PackageClassName, "wasDeniedOnce", {AndroidPermissionString(permission)});
}

void FlennAndroidBridge::RequestPremission(AndroidPermission permission, std::function<void()> onPermit,
                                           std::function<void()> notPermit) {
  LogLabel("RequestPremission : ");
  CallPlugin(permissionManager, PackageClassName, "requestPermission",
             {AndroidPermissionString(permission), gameObjectName});
  // Storing after the call works because the answer arrives in a later frame. Both slots are
  // overwritten, even by empty functions, so a second request replaces the callbacks of a first
  // one still waiting; deniedByUserCallBack is left as it was.
  permitCallBack = std::move(onPermit);
  notPermitCallBack = std::move(notPermit);
}

void FlennAndroidBridge::ReDirectToSettingsScreen() {
  LogLabel("ReDirectToSettingsScreen : ");
  CallPlugin(permissionManager, PackageClassName, "goToSettings", {});
}

void FlennAndroidBridge::CheckPermissionAndReDirectToSettingsScreen(
    AndroidPermission permission, std::function<void(const std::string&)> OnDeniedPermissionByUser) {
  LogLabel("CheckPermissionAndReDirectToSettingsScreen : ");
  // On this path the new callback is dropped without being run or stored, and one stored earlier
  // stays in place.
  if (HasPermission(permission)) {
    engine::Log::Info("Why did you evn come here you already have permission");
    return;
  }
  CallPlugin(permissionManager, PackageClassName, "ShowDialogAndReDirectToSettings",
             {AndroidPermissionString(permission), gameObjectName});
  deniedByUserCallBack = std::move(OnDeniedPermissionByUser);
}

void FlennAndroidBridge::CreateDialogueAndGetResultBack(const std::string& title, const std::string& msg,
                                                        bool isCancelable, const std::string& pbTitle,
                                                        const std::string& nbTitle, const std::string& nubTitle) {
  LogLabel("CreateDialogueAndGetResultBack : ");
  CallPlugin(permissionManager, PackageClassName, "BuildAndroidNativeDialogue",
             {gameObjectName, title, msg, isCancelable, pbTitle, nbTitle, nubTitle, std::string("DoWork")});
}

void FlennAndroidBridge::StartRecording() {
  engine::Log::Info("Zarn_StartRecording : Zarn");
  // Covers only the missing class; a missing platform is still caught inside CallPlugin.
  if (!recordingManager) {
    engine::Log::Warning("REC - Class not FOUND!");
    return;
  }
  engine::Log::Info("Zarn_StartRecording : Just before StartRecordingFromZarn");
  // The last two arguments say where the answer goes: the object name and the method name. That
  // text has to match the name under which ScreenRecordingPermission is registered.
  CallPlugin(recordingManager, RecordingClassName, "StartRecordingFromZarn",
             {isRecordDeviceResolution, resolution, frameRate, gameObjectName, std::string("ScreenRecordingPermission")});
  engine::Log::Info("Zarn_StartRecording : After StartRecordingFromZarn -> ");
}

void FlennAndroidBridge::StopRecording() {
  engine::Log::Info("Zarn_StopRecording : Zarn");
  if (!recordingManager) {
    engine::Log::Warning("Class not FOUND!");
    return;
  }
  CallPlugin(recordingManager, RecordingClassName, "StopRecordingFromZarn", {});
}

FlennAndroidBridge::PendingCallBacks FlennAndroidBridge::TakeCallBacks() {
  PendingCallBacks taken{std::move(permitCallBack), std::move(notPermitCallBack), std::move(deniedByUserCallBack)};
  // A moved-from std::function has an unspecified state, so each slot is set to null explicitly;
  // otherwise a later answer could find a callback that was already taken.
  permitCallBack = nullptr;
  notPermitCallBack = nullptr;
  deniedByUserCallBack = nullptr;
  return taken;
}

void FlennAndroidBridge::OnPermit(const std::string&) {
  LogLabel("OnPermit : ");
  // The callbacks that do not match this answer are destroyed with this local on return, together
  // with whatever they captured.
  PendingCallBacks pending = TakeCallBacks();
  if (pending.permit) pending.permit();
  LogLabel("ResetCallBacks : ");
}

void FlennAndroidBridge::NotPermit(const std::string&) {
  LogLabel("NotPermit : ");
  PendingCallBacks pending = TakeCallBacks();
  if (pending.notPermit) pending.notPermit();
  LogLabel("ResetCallBacks : ");
}

void FlennAndroidBridge::OnDeniedPermissionByUser(const std::string& message) {
  LogLabel("OnDeniedPermissionByUser : ");
  engine::Log::Info(log + message);
  PendingCallBacks pending = TakeCallBacks();
  if (pending.deniedByUser) pending.deniedByUser(message);
  LogLabel("ResetCallBacks : ");
}

void FlennAndroidBridge::OnDdialogueButtonClicked(const std::string& message) {
  LogLabel("OnDdialogueButtonClicked : ");
  engine::Log::Info(log + message);
  // The result is discarded on purpose of the reset: a dialogue button drops the waiting callbacks
  // without running one.
  TakeCallBacks();
  LogLabel("ResetCallBacks : ");
}

void FlennAndroidBridge::ScreenRecordingPermission(const std::string& result) {
  engine::Log::Info(log + "ScreenRecordingPermission : " + result);
  // An empty optional compares unequal to 1, so text that does not parse takes the same path as
  // "0". The result is not stored, so an answer that finds no subscriber is lost.
  const std::optional<int> value = FlennCube::FlennUtility::ParseInt(result);
  if (recordingStartState.HasSubscribers()) recordingStartState.Raise(value == 1);
}

// Lets a caller abandon waiting requests: an answer that still arrives finds empty slots and runs
// nothing.
void FlennAndroidBridge::ResetCallBacks() {
  LogLabel("ResetCallBacks : ");
  TakeCallBacks();
}
