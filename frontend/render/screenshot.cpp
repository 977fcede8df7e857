/*
 * Copies a render target's pixels into memory and saves them as PNG, keeping rows bottom to top
 * until the file is written.
 */
#include "frontend/render/screenshot.h"

#include "frontend/gl/gl_api.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstring>

#include "frontend/gl/gpu_textures.h"

namespace frontend {

uint32_t Frame::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  // Widened before multiplying so that large frames do not overflow int. In a frame 2 wide, pixel
  // (1, 1) starts at byte 12.
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

Frame ReadFrame(const RenderTarget& target) {
  Frame f;
  f.width = target.width;
  f.height = target.height;
  f.rgba.resize(static_cast<size_t>(f.width) * f.height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
  // Rows must follow each other without padding, as Pixel and WritePng assume.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, f.width, f.height, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return f;
}

bool WritePng(const std::string& path, const Frame& frame, std::string* error) {
  if (frame.width <= 0 || frame.height <= 0) {
    *error = "cannot write " + path + ": the frame is empty";
    return false;
  }
  // PNG rows run top to bottom, frames bottom to top.
  stbi_flip_vertically_on_write(1);
  // Cleared so that a failure does not report an older error; if it is still 0 afterwards, the
  // message gives no reason.
  errno = 0;
  if (!stbi_write_png(path.c_str(), frame.width, frame.height, 4, frame.rgba.data(), frame.width * 4)) {
    *error = "cannot write " + path + (errno ? std::string(": ") + std::strerror(errno) : std::string());
    return false;
  }
  return true;
}

}  // namespace frontend
