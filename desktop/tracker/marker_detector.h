#pragma once
// Finds the cube's markers in a grayscale camera image.
//
// Parameters that matter: sub-pixel corner refinement (the pose depends on the corners), a
// minimum marker distance rate of 0.03 (a larger one drops a marker whose outline nests in its
// quiet border), and the fast detection mode that scales the image down to the smallest marker
// it should find. A region of interest (where the cube was last) is searched first; the whole
// image only when the region shows nothing.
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
  MarkerDetector();
  // `fast` false gives the library's default detection (for comparisons).
  explicit MarkerDetector(bool fast);

  // Every marker of the dictionary seen in `gray` (8-bit, one channel). With `region`, that part
  // of the image is searched first.
  std::vector<DetectedMarker> Detect(const cv::Mat& gray,
                                     std::optional<cv::Rect> region = std::nullopt) const;

 private:
  std::vector<DetectedMarker> DetectIn(const cv::Mat& gray, cv::Point offset) const;
  cv::Ptr<cv::aruco::DetectorParameters> params_;
};

}  // namespace tracker
