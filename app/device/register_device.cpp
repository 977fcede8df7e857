/*
 * Publishes the device components under text names: fields for scene settings, methods for calls
 * made by name. The names are a contract with other code, so "ScreenRecordingPermission" has to
 * equal the text that StartRecording hands to the plugin.
 */
#include "app/device/register_device.h"

#include "app/device/flenn_android_bridge.h"
#include "app/device/flenn_ios_bridge.h"
#include "app/device/recording_manager.h"

void RegisterDeviceComponents(engine::Registry& registry) {
  registry.Add<FlennAndroidBridge>()
      .Field("isRecordDeviceResolutionI", &FlennAndroidBridge::isRecordDeviceResolutionI)
      .Field("resolutionI", &FlennAndroidBridge::resolutionI)
      .Field("frameRateI", &FlennAndroidBridge::frameRateI)
      .Method("OnPermit", &FlennAndroidBridge::OnPermit)
      .Method("NotPermit", &FlennAndroidBridge::NotPermit)
      .Method("OnDeniedPermissionByUser", &FlennAndroidBridge::OnDeniedPermissionByUser)
      .Method("OnDdialogueButtonClicked", &FlennAndroidBridge::OnDdialogueButtonClicked)
      .Method("ScreenRecordingPermission", &FlennAndroidBridge::ScreenRecordingPermission);
  registry.Add<FlennIOSBridge>();
  // RecordingManager also writes "ResetBusyStatus" as text in Invoke and CancelInvoke, so a rename
  // has to change the method, this entry and those calls together.
  registry.Add<RecordingManager>()
      .Field("fullscreenRecordingCamera", &RecordingManager::fullscreenRecordingCamera)
      .Field("RecordingButton", &RecordingManager::RecordingButton)
      .Method("ToggleRecording", &RecordingManager::ToggleRecording)
      .Method("StopRec", &RecordingManager::StopRec)
      .Method("ResetBusyStatus", &RecordingManager::ResetBusyStatus);
}
