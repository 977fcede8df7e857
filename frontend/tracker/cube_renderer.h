#pragma once
// Draws the printed cube as a camera would see it at a given pose: the test videos and the
// benchmarks' frames, with a known truth to compare the tracker against. Besides the cube it
// draws what a room puts in the way: clutter behind it, a thumb over it, a loose print of some
// faces elsewhere, motion blur, dim light with sensor noise, and the lens's distortion.
#include <optional>
#include <vector>

#include <opencv2/core.hpp>

#include "frontend/tracker/camera_intrinsics.h"
#include "frontend/tracker/cube_model.h"

namespace tracker {

// Some faces printed side by side on a flat sheet (no cube behind them), at a pose of the sheet:
// x along the row of faces, y up, z out of the print.
struct LoosePrint {
  std::vector<int> faces;  // indices into the model's faces, left to right
  cv::Vec3d rvec, tvec;
};

struct RenderOptions {
  double blurSigma = 0;      // Gaussian blur, pixels
  double noiseSigma = 0;     // Gaussian noise, gray levels
  unsigned noiseSeed = 1;
  // Filled with mid gray after the cube is drawn: something in front of it.
  std::vector<cv::Rect> occluders;
  // A streak of this many pixels along motionAngleDeg (0 = to the right): the cube moving while
  // the shutter is open.
  double motionBlurPixels = 0;
  double motionAngleDeg = 0;
  // Filled ellipses in a skin tone, drawn after the cube: a thumb holding it.
  std::vector<cv::RotatedRect> thumbs;
  // Above 0: shapes, lines, text and dark frames over the background, from this seed.
  unsigned clutterSeed = 0;
  // The scene's light: 1 as printed, 0.25 a dim room (applied before the noise).
  double gain = 1;
  std::vector<LoosePrint> loosePrints;
};

class CubeRenderer {
 public:
  // With distortion in `intrinsics`, frames are drawn through that lens (straight edges bow).
  CubeRenderer(CubeModel model, CameraIntrinsics intrinsics);
  // An 8-bit gray frame; `pose` empty draws the background alone.
  cv::Mat Render(const std::optional<std::pair<cv::Vec3d, cv::Vec3d>>& pose,
                 const RenderOptions& options = {}) const;

 private:
  void DrawQuad(cv::Mat& frame, const cv::Mat& texture, const std::vector<cv::Point3d>& corners,
                const cv::Vec3d& rvec, const cv::Vec3d& tvec) const;

  CubeModel model_;
  CameraIntrinsics intrinsics_;
  bool distorted_ = false;
  cv::Mat distortMapX_, distortMapY_;  // distorted pixel -> ideal pinhole pixel
  std::vector<cv::Mat> faceImages_;  // per face, as printed
  cv::Mat background_;
};

}  // namespace tracker
