#include "app/device/register_device.h"

#include "app/device/flenn_android_bridge.h"
#include "app/device/flenn_ios_bridge.h"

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
}
