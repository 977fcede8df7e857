/*
 * Corrects a render texture's requested size and depth during construction, so the stored values
 * are always supported ones.
 */
#include "engine/render/render_texture.h"

#include <string>

#include "engine/assets/texture.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// The label only words the warning. A width of 0 or -5 becomes 1.
int CheckedSize(int value, const char* what) {
  if (value >= 1 && value <= kMaxTextureDimension) return value;
  int clamped = value < 1 ? 1 : kMaxTextureDimension;
  Log::Warning("RenderTexture " + std::string(what) + " " + std::to_string(value) + " is outside 1.." +
               std::to_string(kMaxTextureDimension) + "; using " + std::to_string(clamped));
  return clamped;
}

int CheckedDepth(int bits) {
  // Tested from the largest down, so values round downward: 64 gives 32, 20 gives 16, and 8 or a
  // negative number gives 0.
  int supported = bits >= 32 ? 32 : bits >= 24 ? 24 : bits >= 16 ? 16 : 0;
  if (supported != bits)
    Log::Warning("RenderTexture depth " + std::to_string(bits) + " is not 0, 16, 24 or 32 bits; using " +
                 std::to_string(supported));
  return supported;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : width_(CheckedSize(width, "width")),
      height_(CheckedSize(height, "height")),
      depth_(CheckedDepth(depthBits)),
      format_(format) {}

}  // namespace engine
