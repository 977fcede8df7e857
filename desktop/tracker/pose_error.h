#pragma once
// How far a tracked pose is from the truth, for the tracker's accuracy tests and benchmarks.
#include <opencv2/calib3d.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tracker {

// The angle in degrees of the rotation that takes rotation vector `b` to `a`.
inline double RotationAngleDeg(const cv::Vec3d& a, const cv::Vec3d& b) {
  cv::Matx33d ra, rb;
  cv::Rodrigues(a, ra);
  cv::Rodrigues(b, rb);
  cv::Vec3d d;
  cv::Rodrigues(ra * rb.t(), d);
  return cv::norm(d) * 180 / CV_PI;
}

// The upper median (NaN for none).
inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? NAN : v[v.size() / 2];
}

}  // namespace tracker
