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

// The rotation vector of turning by `xDeg` about x, then `yDeg` about y, then `zDeg` about z
// (the cube's own axes, as the rendered footage poses it).
inline cv::Vec3d RotationFromDegrees(double xDeg, double yDeg, double zDeg) {
  cv::Matx33d rx, ry, rz;
  cv::Rodrigues(cv::Vec3d(xDeg * CV_PI / 180, 0, 0), rx);
  cv::Rodrigues(cv::Vec3d(0, yDeg * CV_PI / 180, 0), ry);
  cv::Rodrigues(cv::Vec3d(0, 0, zDeg * CV_PI / 180), rz);
  cv::Vec3d r;
  cv::Rodrigues(rz * rx * ry, r);
  return r;
}

// The upper median (NaN for none).
inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? NAN : v[v.size() / 2];
}

}  // namespace tracker
