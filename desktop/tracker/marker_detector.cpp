#include "desktop/tracker/marker_detector.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "desktop/tracker/cube_model.h"

namespace tracker {

MarkerDetector::MarkerDetector() : MarkerDetector(true) {}

MarkerDetector::MarkerDetector(bool fast) : params_(cv::aruco::DetectorParameters::create()) {
  params_->cornerRefinementMethod = cv::aruco::CORNER_REFINE_SUBPIX;
  params_->minMarkerDistanceRate = 0.03;
  if (fast) {
    params_->useAruco3Detection = true;
    // Markers down to 4 % of the image's longer side (51 pixels in 1280 × 720: the 72 mm cube
    // about a metre away) are found; the image is scaled so that such a marker spans 32 pixels,
    // the least the bits still decode from.
    params_->minSideLengthCanonicalImg = 32;
    params_->minMarkerLengthRatioOriginalImg = 0.04f;
  }
}

std::vector<DetectedMarker> MarkerDetector::DetectIn(const cv::Mat& gray, cv::Point offset) const {
  static const cv::Ptr<cv::aruco::Dictionary> dict =
      cv::aruco::getPredefinedDictionary(kMarkerDictionary);
  std::vector<int> ids;
  std::vector<std::vector<cv::Point2f>> corners, rejected;
  cv::aruco::detectMarkers(gray, dict, corners, ids, params_, rejected);
  if (params_->useAruco3Detection) {
    // The fast mode refines corners on its scaled-down image, and on a large marker whose bits
    // touch a corner the result lands up to a few percent of the side inward. One more pass on
    // the full image, with a window of about a quarter cell, pulls it back onto the corner.
    for (auto& quad : corners) {
      double side = std::sqrt(cv::contourArea(quad));
      int window = std::clamp(int(side / 24), 2, 40);
      cv::cornerSubPix(gray, quad, cv::Size(window, window), cv::Size(-1, -1),
                       cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 30, 0.01));
    }
  }
  std::vector<DetectedMarker> found;
  for (size_t i = 0; i < ids.size(); ++i) {
    DetectedMarker m;
    m.id = ids[i];
    for (int k = 0; k < 4; ++k)
      m.corners[k] = corners[i][k] + cv::Point2f(float(offset.x), float(offset.y));
    found.push_back(m);
  }
  return found;
}

std::vector<DetectedMarker> MarkerDetector::Detect(const cv::Mat& gray,
                                                   std::optional<cv::Rect> region) const {
  if (region) {
    cv::Rect r = *region & cv::Rect(0, 0, gray.cols, gray.rows);
    if (r.width >= 32 && r.height >= 32) {
      auto found = DetectIn(gray(r), r.tl());
      if (!found.empty()) return found;
    }
  }
  return DetectIn(gray, {0, 0});
}

}  // namespace tracker
