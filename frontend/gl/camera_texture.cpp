/*
 * Keeps the newest camera frame in one GL texture, filled either from the frame's bytes (Update)
 * or by a caller's function that writes into the bound texture (UpdateFrom). Both skip a frame
 * whose sequence and size match the one held, and both record which path filled the texture,
 * because channels() picks the colour mapping from that. Calls that touch the texture, the
 * destructor included, need its GL context to be current.
 */
#include "frontend/gl/camera_texture.h"

#include "frontend/gl/driver_allocations.h"

namespace frontend {

namespace {

int BytesPerPixel(engine::ArImageFormat format) {
  switch (format) {
    case engine::ArImageFormat::Gray8: return 1;
    case engine::ArImageFormat::Bgr8: return 3;
    case engine::ArImageFormat::Bgra8: return 4;
  }
  return 4;
}

// The bytes go up as they are, in a format and a sized internal format that GLES 3.0 pairs.
GLenum PixelFormat(engine::ArImageFormat format) {
  switch (format) {
    case engine::ArImageFormat::Gray8: return GL_RED;
    // The bytes are blue first but named RGB, so red and blue sit swapped in the texture until
    // channels() puts them right at drawing.
    case engine::ArImageFormat::Bgr8: return GL_RGB;
    case engine::ArImageFormat::Bgra8: return GL_RGBA;
  }
  return GL_RGBA;
}

GLint InternalFormat(engine::ArImageFormat format) {
  switch (format) {
    case engine::ArImageFormat::Gray8: return GL_R8;
    case engine::ArImageFormat::Bgr8: return GL_RGB8;
    case engine::ArImageFormat::Bgra8: return GL_RGBA8;
  }
  return GL_RGBA8;
}

}  // namespace

TexelChannels CameraTexture::channels() const {
  if (filledByFrontEnd_) return TexelChannels::Rgba();
  return format_ == engine::ArImageFormat::Gray8 ? TexelChannels::GrayOpaque() : TexelChannels::BgrOpaque();
}

CameraTexture::~CameraTexture() {
  if (name_) glDeleteTextures(1, &name_);
}

bool CameraTexture::Update(const engine::ArCameraImage& image) {
  const int bpp = BytesPerPixel(image.format);
  if (!image.pixels || image.width <= 0 || image.height <= 0 || image.rowBytes < image.width * bpp) return false;
  if (filled_ && image.sequence == sequence_ && image.width == width_ && image.height == height_ &&
      image.format == format_)
    return true;
  DriverAllocations driver;
  if (!name_) glGenTextures(1, &name_);
  glBindTexture(GL_TEXTURE_2D, name_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows may be padded; a stride that is not whole pixels is sent row by row.
  const bool wholePixels = image.rowBytes % bpp == 0;
  // GL counts the row length in pixels, so the stride must divide evenly: 1920 bytes of Bgr8 make
  // 640 pixels, but 638 pixels padded to 1916 bytes leave a remainder of 2 and go row by row.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, wholePixels ? image.rowBytes / bpp : 0);
  const GLenum format = PixelFormat(image.format);
  if (!filled_ || image.width != width_ || image.height != height_ || image.format != format_) {
    glTexImage2D(GL_TEXTURE_2D, 0, InternalFormat(image.format), image.width, image.height, 0, format,
                 GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter wants mipmaps; with only level 0 present the texture would be
    // incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    width_ = image.width;
    height_ = image.height;
    format_ = image.format;
    ++allocations_;
  }
  if (wholePixels) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, format, GL_UNSIGNED_BYTE, image.pixels);
  } else {
    for (int row = 0; row < image.height; ++row)
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, row, image.width, 1, format, GL_UNSIGNED_BYTE,
                      image.pixels + static_cast<size_t>(row) * static_cast<size_t>(image.rowBytes));
  }
  // The row length is context state. GlyphAtlas sets only the alignment before its uploads, so a
  // length left here would make it read glyph rows wrongly in the same context.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  sequence_ = image.sequence;
  filled_ = true;
  filledByFrontEnd_ = false;
  ++uploads_;
  return true;
}

bool CameraTexture::UpdateFrom(const engine::ArCameraImage& image, const std::function<bool()>& fill) {
  if (image.width <= 0 || image.height <= 0 || !fill) return false;
  if (filled_ && filledByFrontEnd_ && image.sequence == sequence_ && image.width == width_ &&
      image.height == height_)
    return true;
  DriverAllocations driver;
  if (!name_) glGenTextures(1, &name_);
  glBindTexture(GL_TEXTURE_2D, name_);
  // After a failed fill the answer is true only if an earlier fill's picture is still there to
  // draw. The stored sequence stays as it was, so the next call with this frame tries again.
  if (!fill()) return filled_ && filledByFrontEnd_;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Compares with the previous frame's size, so it has to run before width_ and height_ are
  // overwritten.
  if (!filled_ || !filledByFrontEnd_ || image.width != width_ || image.height != height_) ++allocations_;
  width_ = image.width;
  height_ = image.height;
  sequence_ = image.sequence;
  filled_ = filledByFrontEnd_ = true;
  ++uploads_;
  return true;
}

}  // namespace frontend
