/*
 * Turns a canvas's pixel size into one scale factor, either the fixed one or a ratio to the
 * reference resolution, with unusable results replaced by 1.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

float CanvasScaler::ComputeScaleFactor(Vector2 pixels) const {
  float scale = scaleFactor;
  if (uiScaleMode == ScaleMode::ScaleWithScreenSize) {
    const Vector2 ref = referenceResolution;
    // Written as a negated test so that NaN sizes are caught too.
    if (!(ref.x > 0 && ref.y > 0 && pixels.x > 0 && pixels.y > 0)) return 1.0f;
    const float byWidth = pixels.x / ref.x, byHeight = pixels.y / ref.y;
    switch (screenMatchMode) {
      case ScreenMatchMode::MatchWidthOrHeight: {
        float match = Mathf::Clamp01(std::isfinite(matchWidthOrHeight) ? matchWidthOrHeight : 0.0f);
        // Blending logarithms lets opposite ratios cancel: 2 by width and 0.5 by height at match
        // 0.5 give 2^0 = 1, not 1.25.
        scale = std::exp2(Mathf::LerpUnclamped(std::log2(byWidth), std::log2(byHeight), match));
        break;
      }
      case ScreenMatchMode::Expand:
        scale = std::min(byWidth, byHeight);
        break;
      case ScreenMatchMode::Shrink:
        scale = std::max(byWidth, byHeight);
        break;
      case ScreenMatchMode::ShorterSide:
        scale = std::min(pixels.x, pixels.y) / std::min(ref.x, ref.y);
        break;
    }
  }
  return std::isfinite(scale) && scale > 0 ? scale : 1.0f;
}

}  // namespace engine
