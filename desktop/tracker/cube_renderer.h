#pragma once
// Draws the printed cube as a camera would see it at a given pose: the test videos and the
// benchmarks' frames, with a known truth to compare the tracker against.
#include <optional>
#include <vector>

#include <opencv2/core.hpp>

#include "desktop/tracker/camera_intrinsics.h"
#include "desktop/tracker/cube_model.h"

namespace tracker {

struct RenderOptions {
  double blurSigma = 0;      // Gaussian blur, pixels
  double noiseSigma = 0;     // Gaussian noise, gray levels
  unsigned noiseSeed = 1;
  // Filled with mid gray after the cube is drawn: something in front of it.
  std::vector<cv::Rect> occluders;
};

class CubeRenderer {
 public:
  CubeRenderer(CubeModel model, CameraIntrinsics intrinsics);
  // An 8-bit gray frame; `pose` empty draws the background alone.
  cv::Mat Render(const std::optional<std::pair<cv::Vec3d, cv::Vec3d>>& pose,
                 const RenderOptions& options = {}) const;

 private:
  CubeModel model_;
  CameraIntrinsics intrinsics_;
  std::vector<cv::Mat> faceImages_;  // per face, as printed
  cv::Mat background_;
};

}  // namespace tracker
