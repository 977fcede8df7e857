#pragma once
// Facts about the device the app runs on: its model name, its platform, whether the app runs
// inside an editor, and the display's physical pixel density along x and y.
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/vector2.h"
#include "engine/platform/platform_service.h"

namespace engine {

enum class DevicePlatform { Android, IOS, Desktop };

// "android", "ios", "desktop".
const char* ToText(DevicePlatform platform);
// Reads the names above; false for anything else (*out untouched).
bool ParseDevicePlatform(std::string_view text, DevicePlatform* out);

class DeviceService : public PlatformService {
 public:
  // The maker's model name, e.g. "iPhone10,3" or "Pixel 7"; "Desktop" on a computer.
  virtual std::string model() const = 0;
  virtual DevicePlatform platform() const = 0;
  virtual bool isEditor() const = 0;
  // The display's physical pixels per inch along x and y when the device reports them apart
  // from the screen's single dpi value; none otherwise.
  virtual std::optional<Vector2> displayDpi() const = 0;
};

// Settable facts. Defaults: model "Desktop", platform desktop, not an editor, no display density
// of its own (readers then use the screen's dpi).
class HeadlessDevice final : public DeviceService {
 public:
  std::string model() const override { return model_; }
  DevicePlatform platform() const override { return platform_; }
  bool isEditor() const override { return editor_; }
  std::optional<Vector2> displayDpi() const override { return displayDpi_; }

  void SetModel(std::string model) { model_ = std::move(model); }
  void SetPlatform(DevicePlatform platform) { platform_ = platform; }
  void SetEditor(bool editor) { editor_ = editor; }
  // false (no change) unless both are finite and above 0; none clears it.
  bool SetDisplayDpi(std::optional<Vector2> dpi);

 private:
  std::string model_ = "Desktop";
  DevicePlatform platform_ = DevicePlatform::Desktop;
  bool editor_ = false;
  std::optional<Vector2> displayDpi_;
};

// Static facade over Platform::Current()'s device; headless defaults when no platform runs.
struct Device {
  static std::string model();
  static DevicePlatform platform();
  static bool isMobile();  // Android or iOS
  static bool isEditor();
  // The device's own x/y density when it has one, else the screen's dpi in both components.
  static Vector2 displayDpi();
};

}  // namespace engine
