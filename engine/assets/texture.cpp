#include "engine/assets/texture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <string>

namespace engine {

namespace {

size_t PixelBytes(int width, int height) {
  return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

bool IsPng(std::span<const uint8_t> b) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return b.size() >= 8 && std::memcmp(b.data(), kSignature, 8) == 0;
}

bool IsJpeg(std::span<const uint8_t> b) {
  return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

uint32_t ReadBe32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The size from the IHDR chunk, which must come first.
std::optional<std::string> PngSize(std::span<const uint8_t> b, int64_t& width, int64_t& height) {
  if (b.size() < 8 + 8 + 13) return std::string("truncated");
  if (ReadBe32(b.data() + 8) != 13 || std::memcmp(b.data() + 12, "IHDR", 4) != 0)
    return std::string("no IHDR chunk first");
  width = ReadBe32(b.data() + 16);
  height = ReadBe32(b.data() + 20);
  if (width == 0 || height == 0) return std::string("zero width or height");
  return std::nullopt;
}

std::string FailureReason() {
  const char* reason = stbi_failure_reason();
  return reason ? reason : "unknown error";
}

struct StbiFree {
  void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

Decoded<Texture2D> Decode(std::span<const uint8_t> bytes) {
  using Result = Decoded<Texture2D>;
  // stb_image would also try TGA, whose header has no magic; random bytes must not pass as one.
  const char* kind = IsPng(bytes) ? "PNG" : IsJpeg(bytes) ? "JPEG" : nullptr;
  if (!kind) return Result::Fail("not a PNG or JPEG image");
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return Result::Fail("file too large");
  const int length = static_cast<int>(bytes.size());

  // Read the size first so an absurd header is refused before the decoder allocates for it.
  int64_t width = 0, height = 0;
  if (kind == std::string_view("PNG")) {
    if (auto error = PngSize(bytes, width, height))
      return Result::Fail("corrupt PNG header (" + *error + ")");
  } else {
    // stb's generic probe tries JPEG first; its failure text may come from a later format, so
    // none is quoted.
    int w = 0, h = 0, components = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &components) || w <= 0 || h <= 0)
      return Result::Fail("corrupt JPEG header");
    width = w;
    height = h;
  }
  if (width > kMaxTextureDimension || height > kMaxTextureDimension || width * height > kMaxTexturePixels)
    return Result::Fail("image of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels is too large (at most " + std::to_string(kMaxTextureDimension) +
                        " on a side and " + std::to_string(kMaxTexturePixels) + " pixels)");

  int decodedWidth = 0, decodedHeight = 0, components = 0;
  std::unique_ptr<stbi_uc, StbiFree> decoded(
      stbi_load_from_memory(bytes.data(), length, &decodedWidth, &decodedHeight, &components, 4));
  if (!decoded) return Result::Fail(std::string("corrupt ") + kind + " data (" + FailureReason() + ")");
  if (decodedWidth != width || decodedHeight != height)
    return Result::Fail(std::string("corrupt ") + kind + " data (size changed while decoding)");

  // Flip to bottom-up rows.
  std::vector<uint8_t> pixels(PixelBytes(width, height));
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(pixels.data() + static_cast<size_t>(height - 1 - y) * row,
                decoded.get() + static_cast<size_t>(y) * row, row);
  return Result{std::make_shared<Texture2D>(width, height, std::move(pixels)), ""};
}

}  // namespace

Texture2D::Texture2D(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)), pixels_(PixelBytes(width_, height_)) {}

Texture2D::Texture2D(int width, int height, std::vector<uint8_t> rgba)
    : width_(std::max(0, width)), height_(std::max(0, height)), pixels_(std::move(rgba)) {
  pixels_.resize(PixelBytes(width_, height_));
}

Color32 Texture2D::GetPixel(int x, int y) const {
  if (width_ == 0 || height_ == 0) return Color32(0, 0, 0, 0);
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
  return Color32(p[0], p[1], p[2], p[3]);
}

void Texture2D::SetPixel(int x, int y, Color32 color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
  p[0] = color.r;
  p[1] = color.g;
  p[2] = color.b;
  p[3] = color.a;
}

Decoded<Texture2D> DecodeImage(std::span<const uint8_t> bytes) {
  try {
    return Decode(bytes);
  } catch (const std::bad_alloc&) {
    return Decoded<Texture2D>::Fail("out of memory");
  }
}

Sprite::Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit)
    : texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0 && std::isfinite(pixelsPerUnit) ? pixelsPerUnit
                                                                       : kDefaultPixelsPerUnit) {}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture2D> texture) {
  Rect whole = texture
                   ? Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()))
                   : Rect();
  auto sprite = std::make_shared<Sprite>(texture, whole);
  if (texture) {
    sprite->SetResourcePath(texture->path());
    sprite->SetName(texture->name());
  }
  return sprite;
}

Bounds Sprite::bounds() const {
  Vector3 size(rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_, 0.0f);
  Vector3 center((0.5f - pivot_.x) * size.x, (0.5f - pivot_.y) * size.y, 0.0f);
  return Bounds(center, size);
}

}  // namespace engine
