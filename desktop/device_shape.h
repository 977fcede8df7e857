#pragma once
// The shape a window starts with: `--device phone|tablet|WxH`. Phone and tablet carry a density
// that makes the window the physical size of one (about 6.1 and 10 inches across), so the app
// takes the window for that kind of device; WxH takes the display's own density.
#include <string>
#include <string_view>

namespace desktop {

struct DeviceShape {
  int width = 0;
  int height = 0;
  float dpi = 0;  // 0: the display's
};

// False with the reason for anything else ("WxH" needs two whole numbers of 1..16384).
bool ParseDeviceShape(std::string_view text, DeviceShape* out, std::string* error);

// A size that fits within maxWidth x maxHeight, scaled down as a whole (never up), with the dpi
// scaled alike so the physical size stays.
DeviceShape FitWithin(DeviceShape shape, int maxWidth, int maxHeight);

}  // namespace desktop
