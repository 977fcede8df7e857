#include "frontend/tracker/marker_detector.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "frontend/tracker/cube_model.h"

namespace tracker {
namespace {

const cv::Ptr<cv::aruco::Dictionary>& Dictionary() {
  static const cv::Ptr<cv::aruco::Dictionary> dict = cv::aruco::getPredefinedDictionary(kMarkerDictionary);
  return dict;
}

double MeanSide(const std::array<cv::Point2f, 4>& c) {
  double s = 0;
  for (int k = 0; k < 4; ++k) s += cv::norm(c[k] - c[(k + 1) % 4]);
  return s / 4;
}

}  // namespace

MarkerDetector::MarkerDetector() : MarkerDetector(true) {}

MarkerDetector::MarkerDetector(bool fast) : fast_(fast), params_(cv::aruco::DetectorParameters::create()) {
  params_->minMarkerDistanceRate = 0.03;  // a larger rate drops a marker nested in its quiet border
  if (!fast) {
    params_->cornerRefinementMethod = cv::aruco::CORNER_REFINE_SUBPIX;
    return;
  }
  // Corners are refined on the full image afterwards, not on the scaled one.
  params_->cornerRefinementMethod = cv::aruco::CORNER_REFINE_NONE;
  // One window of 7 pixels: at the search scales a marker's cell is 2-10 pixels. Smaller windows
  // turn sensor noise into thousands of specks to trace, larger ones cost a pass each.
  params_->adaptiveThreshWinSizeMin = 7;
  params_->adaptiveThreshWinSizeMax = 7;
  // Ink is 50 gray levels darker than paper even in a dim room; 10 is above the noise of one.
  params_->adaptiveThreshConstant = 10;
}

std::vector<DetectedMarker> MarkerDetector::DetectScaled(const cv::Mat& full, cv::Rect area,
                                                         double scale) const {
  cv::Mat part = full(area), image;
  if (scale < 1) cv::resize(part, image, cv::Size(), scale, scale, cv::INTER_AREA);
  else image = part, scale = 1;
  auto params = cv::makePtr<cv::aruco::DetectorParameters>(*params_);
  // Outlines shorter than the smallest marker that decodes are not traced further.
  params->minMarkerPerimeterRate = 4 * (kSmallestSearchSide - 1) / std::max(image.cols, image.rows);
  std::vector<int> ids;
  std::vector<std::vector<cv::Point2f>> corners, rejected;
  cv::aruco::detectMarkers(image, Dictionary(), corners, ids, params, rejected);
  std::vector<DetectedMarker> found;
  for (size_t i = 0; i < ids.size(); ++i) {
    DetectedMarker m;
    m.id = ids[i];
    for (int k = 0; k < 4; ++k) {
      // Pixel centres: x in the scaled image covers (x + 0.5) / scale - 0.5 in the full one.
      const cv::Point2f& p = corners[i][size_t(k)];
      m.corners[size_t(k)] = cv::Point2f(float((p.x + 0.5) / scale - 0.5 + area.x),
                                         float((p.y + 0.5) / scale - 0.5 + area.y));
    }
    // A window of about a quarter cell pulls each corner onto the full image's edge crossing.
    int window = std::clamp(int(MeanSide(m.corners) / 24), 2, 40);
    std::vector<cv::Point2f> quad(m.corners.begin(), m.corners.end());
    cv::cornerSubPix(full, quad, cv::Size(window, window), cv::Size(-1, -1),
                     cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 30, 0.01));
    std::copy(quad.begin(), quad.end(), m.corners.begin());
    found.push_back(m);
  }
  return found;
}

std::vector<DetectedMarker> MarkerDetector::DetectWholeFrame(const cv::Mat& gray) const {
  const cv::Rect all(0, 0, gray.cols, gray.rows);
  const double fine = std::min(1.0, kSearchLongSide / std::max(gray.cols, gray.rows));
  std::vector<DetectedMarker> found = DetectScaled(gray, all, fine);
  // The coarse level: markers of more than about 100 pixels at the fine scale.
  for (const DetectedMarker& m : DetectScaled(gray, all, fine / 4)) {
    bool known = std::any_of(found.begin(), found.end(), [&](const DetectedMarker& f) {
      return f.id == m.id && cv::norm(f.corners[0] - m.corners[0]) < MeanSide(m.corners) / 4;
    });
    if (!known) found.push_back(m);
  }
  return found;
}

std::vector<DetectedMarker> MarkerDetector::Detect(const cv::Mat& gray, std::optional<cv::Rect> region,
                                                   double markerSide) const {
  if (!fast_) return DetectScaled(gray, cv::Rect(0, 0, gray.cols, gray.rows), 1);
  if (region) {
    cv::Rect r = *region & cv::Rect(0, 0, gray.cols, gray.rows);
    if (r.width >= 32 && r.height >= 32) {
      double scale = markerSide > 0 ? std::clamp(kCanonicalSide / markerSide, 0.125, 1.0)
                                    : std::min(1.0, kSearchLongSide / std::max(r.width, r.height));
      auto found = DetectScaled(gray, r, scale);
      if (!found.empty()) return found;
    }
  }
  return DetectWholeFrame(gray);
}

}  // namespace tracker
