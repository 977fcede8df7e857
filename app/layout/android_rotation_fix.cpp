#include "app/layout/android_rotation_fix.h"

#include "engine/platform/device.h"
#include "engine/platform/screen.h"

void AndroidRotationFix::Awake() {
  if (engine::Device::platform() == engine::DevicePlatform::Android)
    engine::Screen::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
  // At once, so nothing sees it after its creation call; the engine keeps the memory until the
  // call has returned.
  engine::DestroyImmediate(this);
}
