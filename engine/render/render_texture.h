#pragma once
// A texture a camera draws into (camera.targetTexture) and materials sample. It is an Asset so
// that cameras and material slots hold it the same way as an image (std::shared_ptr), but it is
// made at run time, never loaded from a resource file. The scene only describes it; a front end
// owns the pixels.
#include <string_view>

#include "engine/assets/asset.h"

namespace engine {

enum class RenderTextureFormat { ARGB32, Depth, RGB565, ARGBHalf };

class RenderTexture : public Asset {
 public:
  // Sizes are clamped to 1..kMaxTextureDimension pixels; a depth buffer of other than 0, 16, 24
  // or 32 bits becomes the next smaller of these. Each adjustment logs a warning naming the
  // value given, so a bad request is visible rather than silently different.
  RenderTexture(int width, int height, int depthBits = 24,
                RenderTextureFormat format = RenderTextureFormat::ARGB32);

  int width() const { return width_; }
  int height() const { return height_; }
  int depth() const { return depth_; }
  RenderTextureFormat format() const { return format_; }

  std::string_view TypeName() const override { return "RenderTexture"; }

 private:
  int width_;
  int height_;
  int depth_;
  RenderTextureFormat format_;
};

}  // namespace engine
