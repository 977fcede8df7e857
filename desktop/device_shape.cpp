/*
 * Turns the device text into a pixel size and density, and shrinks such a shape to fit a limit.
 * Parsing writes the shape only on success and the error only on failure.
 */
#include "desktop/device_shape.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace desktop {

namespace {

// The whole text must be a number, so "800x" and "800x600x2" both fail. A minus sign is accepted
// here, and the caller's range check rejects it.
bool Whole(std::string_view text, int* out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool ParseDeviceShape(std::string_view text, DeviceShape* out, std::string* error) {
  if (text == "phone") {
    *out = {960, 540, 180.0f};
    return true;
  }
  if (text == "tablet") {
    *out = {1024, 768, 128.0f};
    return true;
  }
  size_t x = text.find('x');
  int w = 0, h = 0;
  if (x == std::string_view::npos || !Whole(text.substr(0, x), &w) || !Whole(text.substr(x + 1), &h) || w < 1 ||
      h < 1 || w > 16384 || h > 16384) {
    *error = "--device: '" + std::string(text) + "' is not phone, tablet or WIDTHxHEIGHT (1..16384 pixels each)";
    return false;
  }
  *out = {w, h, 0.0f};
  return true;
}

DeviceShape FitWithin(DeviceShape shape, int maxWidth, int maxHeight) {
  if (shape.width <= 0 || shape.height <= 0 || maxWidth <= 0 || maxHeight <= 0) return shape;
  // The tighter side decides: 1024x768 at 128 dpi within 1000x600 gives 0.78125, so 800x600 at 100
  // dpi.
  double scale = std::min({1.0, static_cast<double>(maxWidth) / shape.width, static_cast<double>(maxHeight) / shape.height});
  if (scale >= 1.0) return shape;
  shape.width = std::max(1, static_cast<int>(std::floor(shape.width * scale)));
  shape.height = std::max(1, static_cast<int>(std::floor(shape.height * scale)));
  shape.dpi = static_cast<float>(shape.dpi * scale);
  return shape;
}

}  // namespace desktop
