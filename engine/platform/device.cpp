/*
 * Turns platforms into their text names and back, checks a scripted display density, and answers
 * the static Device queries. Those queries read through Reader(), which picks the current
 * platform's device or a default one, so they also work when no platform is running. Only the
 * density query can leave the device and ask the screen.
 */
#include "engine/platform/device.h"

#include <cmath>

#include "engine/platform/platform.h"
#include "engine/platform/screen.h"

namespace engine {

const char* ToText(DevicePlatform platform) {
  switch (platform) {
    case DevicePlatform::Android: return "android";
    case DevicePlatform::IOS: return "ios";
    case DevicePlatform::Desktop: return "desktop";
  }
  return "desktop";
}

bool ParseDevicePlatform(std::string_view text, DevicePlatform* out) {
  // Matching goes through ToText and is case-sensitive; a new enum value is readable only once it
  // is in this list too.
  for (DevicePlatform p : {DevicePlatform::Android, DevicePlatform::IOS, DevicePlatform::Desktop})
    if (text == ToText(p)) {
      *out = p;
      return true;
    }
  return false;
}

bool HeadlessDevice::SetDisplayDpi(std::optional<Vector2> dpi) {
  // An empty dpi skips this check and clears the stored value; {326, 0} is refused for its y.
  if (dpi && !(std::isfinite(dpi->x) && std::isfinite(dpi->y) && dpi->x > 0 && dpi->y > 0)) return false;
  displayDpi_ = dpi;
  return true;
}

namespace {

const DeviceService& Reader() {
  static const HeadlessDevice defaults;
  if (Platform* p = Platform::Current()) return p->device();
  return defaults;
}

}  // namespace

std::string Device::model() { return Reader().model(); }
DevicePlatform Device::platform() { return Reader().platform(); }
bool Device::isEditor() { return Reader().isEditor(); }

bool Device::isMobile() {
  DevicePlatform p = platform();
  return p == DevicePlatform::Android || p == DevicePlatform::IOS;
}

Vector2 Device::displayDpi() {
  if (std::optional<Vector2> own = Reader().displayDpi()) return *own;
  float dpi = Screen::dpi();
  return {dpi, dpi};
}

}  // namespace engine
