#include "engine/assets/texture.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstdio>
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

// libpng reports errors by a long jump: the reader below keeps nothing with a destructor alive
// across it, and the message lands in a fixed buffer (nothing may throw through the library).
struct PngSource {
  std::span<const uint8_t> bytes;
  size_t offset = 0;
  char error[160] = {};
};

void ReadPngBytes(png_structp png, png_bytep out, size_t count) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (count > source->bytes.size() - source->offset) png_error(png, "truncated");
  std::memcpy(out, source->bytes.data() + source->offset, count);
  source->offset += count;
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
  std::snprintf(source->error, sizeof source->error, "%s", message ? message : "unknown error");
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// One read, in two steps so that nothing is allocated for the pixels before the chunks ahead of
// the image data have been read and checked.
struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngReader() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

// Reads the chunks up to the image data and sets up the conversion of any colour type and depth
// to 8-bit RGBA, sRGB-encoded, straight alpha. False with the reason in source.error.
bool ReadPngInfo(PngReader& reader, PngSource& source, png_uint_32 width, png_uint_32 height) {
  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnPngError, OnPngWarning);
  if (reader.png) reader.info = png_create_info_struct(reader.png);
  if (!reader.png || !reader.info) {
    std::snprintf(source.error, sizeof source.error, "out of memory");
    return false;
  }
  png_structp png = reader.png;
  png_infop info = reader.info;
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &source, ReadPngBytes);
  png_set_user_limits(png, kMaxTextureDimension, kMaxTextureDimension);
  // Every chunk's CRC-32 is still checked, and it covers damage to the stored bytes. The Adler-32
  // of the inflated stream would add a fifth to a page-sized picture's decode.
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  png_read_info(png, info);
  if (png_get_image_width(png, info) != width || png_get_image_height(png, info) != height)
    png_error(png, "size changed while reading");
  png_set_alpha_mode(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "unexpected row layout");
  return true;
}

// Reads the image into `rows` (one pointer per row, top row first) and the chunks after it.
bool ReadPngImage(PngReader& reader, png_bytep* rows) {
  png_structp png = reader.png;
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}

Decoded<Texture2D> DecodePng(std::span<const uint8_t> bytes) {
  using Result = Decoded<Texture2D>;
  // The size straight from IHDR first, so an absurd header is refused before the library
  // allocates anything for it.
  int64_t width = 0, height = 0;
  if (auto error = PngSize(bytes, width, height)) return Result::Fail("corrupt PNG header (" + *error + ")");
  if (!WithinLimits(width, height)) return Result::Fail(TooLarge(width, height));

  PngSource source{bytes};
  PngReader reader;
  if (!ReadPngInfo(reader, source, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height)))
    return Result::Fail(std::string("corrupt PNG data (") + source.error + ")");
  std::vector<uint8_t> pixels(PixelBytes(static_cast<int>(width), static_cast<int>(height)));
  // Rows go in bottom to top, as textures keep them.
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int64_t row = 0; row < height; ++row)
    rows[static_cast<size_t>(row)] = pixels.data() + static_cast<size_t>(height - 1 - row) * static_cast<size_t>(width) * 4;
  if (!ReadPngImage(reader, rows.data())) return Result::Fail(std::string("corrupt PNG data (") + source.error + ")");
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
