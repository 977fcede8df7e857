#pragma once
// Finds the cube's markers in a grayscale camera image.
//
// The image is searched at a reduced scale, and the corners found there are refined on the full
// image (the pose depends on them). Two kinds of search:
// - near the last pose (a region of interest and the size the markers had): the region is scaled
//   so that the markers span about kCanonicalSide pixels, which keeps the cost of a near cube as
//   low as that of a far one;
// - the whole frame (no pose yet, or the region showed nothing): a pyramid of two levels, the
//   finer one with its longer side kSearchLongSide pixels (half of 1280 × 720, a third of
//   1920 × 1080: whole factors keep the scaling cheap). On the finer level markers of about 15
//   pixels are found in a cluttered room, kSmallestSearchSide (13) in clean light: at 1280 × 720
//   markers of about 30 pixels (the 72 mm cube 2 m away through a 60° lens), at 640 × 480 of
//   about 15 (about 2 m too). The coarser level catches markers so large that a small
//   thresholding window sees only their edges.
// The thresholding uses one window and a constant well above sensor noise, so dim, noisy frames
// and cluttered rooms cost little more than clean ones.
#include <array>
#include <optional>
#include <vector>

#include <opencv2/aruco.hpp>
#include <opencv2/core.hpp>

namespace tracker {

struct DetectedMarker {
  int id = 0;
  std::array<cv::Point2f, 4> corners;  // top-left, top-right, bottom-right, bottom-left
};

class MarkerDetector {
 public:
  static constexpr double kSearchLongSide = 640;
  static constexpr double kSmallestSearchSide = 13;
  static constexpr double kCanonicalSide = 96;

  MarkerDetector();
  // `fast` false gives the library's default detection at full scale (for calibration, where time
  // does not matter, and comparisons).
  explicit MarkerDetector(bool fast);

  // Every marker of the dictionary seen in `gray` (8-bit, one channel). With `region`, that part
  // of the image is searched first, at a scale that suits markers of `markerSide` pixels (0: not
  // known); the whole image only when the region shows nothing.
  std::vector<DetectedMarker> Detect(const cv::Mat& gray, std::optional<cv::Rect> region = std::nullopt,
                                     double markerSide = 0) const;

 private:
  // `image` (a part of `full` at `offset`) searched at `scale`, corners refined on `full`.
  std::vector<DetectedMarker> DetectScaled(const cv::Mat& full, cv::Rect area, double scale) const;
  std::vector<DetectedMarker> DetectWholeFrame(const cv::Mat& gray) const;

  bool fast_ = true;
  cv::Ptr<cv::aruco::DetectorParameters> params_;
};

}  // namespace tracker
