#pragma once
// One GPU texture that a stream of camera frames is written into: storage is made when the
// frame's size or format changes and reused for every other frame (only the pixels are sent),
// and a frame already sent (same sequence number) is not sent again. Bytes are stored in the frame's
// own order (GLES 3.0 has no BGR upload formats and WebGL 2 no texture swizzle): drawn with
// channels(), gray frames show as gray and every frame as opaque (a background shows nothing behind
// it). Rows arrive top first and are stored as they come, so the image's top row sits at texture
// v = 0.
#include <cstdint>
#include <functional>

#include "engine/platform/ar/ar_camera_image.h"
#include "frontend/gl/gl_api.h"
#include "frontend/gl/quad_shader.h"

namespace frontend {

class CameraTexture {
 public:
  CameraTexture() = default;
  ~CameraTexture();
  CameraTexture(const CameraTexture&) = delete;
  CameraTexture& operator=(const CameraTexture&) = delete;

  // Sends the frame's pixels unless they are there already; false (texture left as it was) for a
  // frame without pixels or with rows shorter than its width.
  bool Update(const engine::ArCameraImage& image);
  // The same for a frame whose pixels the front end puts in itself (the browser's video element,
  // straight from its decoder, never through the program's memory): `fill` is called with the
  // texture bound when the frame's sequence is new, makes the storage and writes RGBA pixels
  // the frame's size, top row first; false from it leaves the texture as it was. Drawn as stored.
  bool UpdateFrom(const engine::ArCameraImage& image, const std::function<bool()>& fill);

  GLuint name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // What turns the stored bytes into the frame's colours when drawn.
  TexelChannels channels() const;
  // Times storage was made, and times pixels were sent (for tests and benchmarks).
  int allocations() const { return allocations_; }
  int uploads() const { return uploads_; }

 private:
  GLuint name_ = 0;
  int width_ = 0;
  int height_ = 0;
  engine::ArImageFormat format_ = engine::ArImageFormat::Bgr8;
  uint64_t sequence_ = 0;
  bool filled_ = false;
  bool filledByFrontEnd_ = false;
  int allocations_ = 0;
  int uploads_ = 0;
};

}  // namespace frontend
