#pragma once
// Images and the sprites cut from them. Pixel rows run bottom to top, as the engine's pixel and
// texture coordinates do: pixel (0, 0) is the bottom-left corner, and a sprite's rect is measured
// from there. (Files store rows top-down; the decoders write them bottom-up as they go.)
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"

namespace engine {

// Larger images are refused before anything is allocated (a header can claim any size).
inline constexpr int kMaxTextureDimension = 16384;
inline constexpr int64_t kMaxTexturePixels = int64_t{64} * 1024 * 1024;

class Texture2D : public Asset {
 public:
  Texture2D() = default;
  // Transparent black. Negative sizes count as 0.
  Texture2D(int width, int height);
  // `rgba` is width * height * 4 bytes, rows bottom to top; a shorter buffer is padded with
  // transparent black and a longer one cut, so pixels() always matches the size.
  Texture2D(int width, int height, std::vector<uint8_t> rgba);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }

  // Coordinates outside the image clamp to its edge; an empty texture gives transparent black.
  Color32 GetPixel(int x, int y) const;
  // Outside the image: ignored.
  void SetPixel(int x, int y, Color32 color);

  std::string_view TypeName() const override { return "Texture2D"; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};

// A PNG or JPEG, recognised by its signature (a misnamed file still loads). The size is checked
// against the limits above from the header, before the pixels are allocated; a damaged file is
// refused whole. Errors say what is wrong; the caller adds the file name.
Decoded<Texture2D> DecodeImage(std::span<const uint8_t> bytes);

class Sprite : public Asset {
 public:
  static constexpr float kDefaultPixelsPerUnit = 100.0f;

  // `rect` in texture pixels (origin bottom left); `pivot` normalised within the rect, (0.5, 0.5)
  // the centre. A pixelsPerUnit that is not positive (or not a number) becomes the default, so
  // bounds() never divides by zero.
  Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
         float pixelsPerUnit = kDefaultPixelsPerUnit);
  // The whole texture, centred pivot, default pixels per unit, and the texture's name and path:
  // what loading an image resource as a sprite gives.
  static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture2D> texture);

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  const Rect& rect() const { return rect_; }
  const Vector2& pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }

  // Local bounds in world units, z flat: size = rect size / pixelsPerUnit, centred so that the
  // pivot sits at the local origin.
  Bounds bounds() const;

  std::string_view TypeName() const override { return "Sprite"; }

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_;
  float pixelsPerUnit_;
};

}  // namespace engine
