#include "engine/assets/texture.h"

#include <png.h>
#include <turbojpeg.h>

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

std::string TooLarge(int64_t width, int64_t height) {
  return "image of " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels is too large (at most " + std::to_string(kMaxTextureDimension) + " on a side and " +
         std::to_string(kMaxTexturePixels) + " pixels)";
}

bool WithinLimits(int64_t width, int64_t height) {
  return width <= kMaxTextureDimension && height <= kMaxTextureDimension && width * height <= kMaxTexturePixels;
}

// Frees what libpng's reader holds on every path out, including an early refusal.
struct PngImageGuard {
  png_image& image;
  ~PngImageGuard() { png_image_free(&image); }
};

Decoded<Texture2D> DecodePng(std::span<const uint8_t> bytes) {
  using Result = Decoded<Texture2D>;
  // The size straight from IHDR first, so an absurd header is refused before the library
  // allocates anything for it.
  int64_t width = 0, height = 0;
  if (auto error = PngSize(bytes, width, height)) return Result::Fail("corrupt PNG header (" + *error + ")");
  if (!WithinLimits(width, height)) return Result::Fail(TooLarge(width, height));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  PngImageGuard guard{image};
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    return Result::Fail(std::string("corrupt PNG data (") + image.message + ")");
  if (image.width != width || image.height != height)
    return Result::Fail("corrupt PNG data (size changed while reading)");
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PixelBytes(static_cast<int>(width), static_cast<int>(height)));
  // A negative stride stores the rows bottom to top, as textures keep them.
  const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), stride, nullptr))
    return Result::Fail(std::string("corrupt PNG data (") + image.message + ")");
  return Result{std::make_shared<Texture2D>(static_cast<int>(width), static_cast<int>(height), std::move(pixels)),
                ""};
}

struct TurboJpegCloser {
  void operator()(void* handle) const { tjDestroy(handle); }
};

Decoded<Texture2D> DecodeJpeg(std::span<const uint8_t> bytes) {
  using Result = Decoded<Texture2D>;
  if (bytes.size() > static_cast<size_t>(ULONG_MAX)) return Result::Fail("file too large");
  std::unique_ptr<void, TurboJpegCloser> handle(tjInitDecompress());
  if (!handle) return Result::Fail("JPEG decoder unavailable");
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height,
                          &subsampling, &colorspace) != 0 ||
      width <= 0 || height <= 0)
    return Result::Fail("corrupt JPEG header");
  if (!WithinLimits(width, height)) return Result::Fail(TooLarge(width, height));

  std::vector<uint8_t> pixels(PixelBytes(width, height));
  // A damaged scan is refused rather than shown half grey (warnings stop the decoder), and the
  // count of progressive scans is bounded, since each one rereads the whole image.
  const int flags = TJFLAG_BOTTOMUP | TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
  if (tjDecompress2(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), pixels.data(), width,
                    width * 4, height, TJPF_RGBA, flags) != 0)
    return Result::Fail(std::string("corrupt JPEG data (") + tjGetErrorStr2(handle.get()) + ")");
  return Result{std::make_shared<Texture2D>(width, height, std::move(pixels)), ""};
}

Decoded<Texture2D> Decode(std::span<const uint8_t> bytes) {
  if (IsPng(bytes)) return DecodePng(bytes);
  if (IsJpeg(bytes)) return DecodeJpeg(bytes);
  return Decoded<Texture2D>::Fail("not a PNG or JPEG image");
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
