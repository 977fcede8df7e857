#pragma once
// A camera frame as the AR tracker hands it to a front end, to draw behind the scene (the AR
// background), with the camera's pinhole projection, so that the scene's camera can be made to
// see what the real one sees.
#include <cstdint>

namespace engine {

enum class ArImageFormat { Gray8, Bgr8, Bgra8 };

struct ArCameraImage {
  // The top row first, `rowBytes` apart. Owned by the tracker: valid until its next frame step.
  const uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int rowBytes = 0;
  ArImageFormat format = ArImageFormat::Bgr8;
  // A new number for new pixels; the same number means the same pixels (nothing to upload).
  uint64_t sequence = 0;
  // The pinhole projection in this image's pixels (x right, y down from the top-left corner).
  double focalX = 0;
  double focalY = 0;
  double principalX = 0;
  double principalY = 0;
};

}  // namespace engine
