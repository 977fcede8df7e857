#pragma once
// One GPU texture that a stream of camera frames is written into: storage is made when the
// frame's size or format changes and reused for every other frame (only the pixels are sent),
// and a frame already sent (same sequence number) is not sent again. Gray frames read as gray,
// every frame as opaque (a background shows nothing behind it). Rows arrive top first and are stored as they come, so
// the image's top row sits at texture v = 0.
#include <epoxy/gl.h>

#include <cstdint>

#include "engine/platform/ar/ar_camera_image.h"

namespace desktop {

class CameraTexture {
 public:
  CameraTexture() = default;
  ~CameraTexture();
  CameraTexture(const CameraTexture&) = delete;
  CameraTexture& operator=(const CameraTexture&) = delete;

  // Sends the frame's pixels unless they are there already; false (texture left as it was) for a
  // frame without pixels or with rows shorter than its width.
  bool Update(const engine::ArCameraImage& image);

  GLuint name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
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
  int allocations_ = 0;
  int uploads_ = 0;
};

}  // namespace desktop
