/*
 * Smooths a pose with low-pass filters whose cutoff rises with speed. PoseFilter runs one scalar
 * filter per position axis and one per quaternion component, then turns the quaternion back into a
 * rotation vector.
 */
#include "frontend/tracker/one_euro_filter.h"

#include <cmath>

#include <opencv2/calib3d.hpp>

namespace tracker {
namespace {

// The share of a new value let in per step: a cutoff of 0.5 Hz at 1/30 s gives about 0.09, one of
// 12.5 Hz about 0.72.
double Alpha(double cutoff, double dt) {
  double tau = 1.0 / (2 * CV_PI * cutoff);
  return 1.0 / (1.0 + tau / dt);
}

cv::Vec4d ToQuaternion(const cv::Vec3d& rvec) {
  double angle = cv::norm(rvec);
  if (angle < 1e-12) return {0, 0, 0, 1};
  cv::Vec3d axis = rvec / angle;
  double s = std::sin(angle / 2);
  return {axis[0] * s, axis[1] * s, axis[2] * s, std::cos(angle / 2)};
}

cv::Vec3d ToRotationVector(cv::Vec4d q) {
  q /= cv::norm(q);
  // Of the two signs for one rotation, this one keeps the angle within 180°.
  if (q[3] < 0) q = -q;
  double s = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
  if (s < 1e-12) return {0, 0, 0};
  double angle = 2 * std::atan2(s, q[3]);
  return cv::Vec3d(q[0], q[1], q[2]) * (angle / s);
}

}  // namespace

double OneEuroFilter::Filter(double value, double dt) {
  // The first value passes unfiltered, as does one with no time elapsed, which would otherwise
  // divide by zero.
  if (!last_ || !(dt > 0)) {
    if (!last_) lastDerivative_ = 0;
    last_ = value;
    return value;
  }
  double derivative = (value - *last_) / dt;
  double ad = Alpha(settings_.derivativeCutoff, dt);
  lastDerivative_ += ad * (derivative - lastDerivative_);
  // With minCutoff 0.5 and beta 80, a speed of 0.15 opens the cutoff to 12.5.
  double cutoff = settings_.minCutoff + settings_.beta * std::abs(lastDerivative_);
  double a = Alpha(cutoff, dt);
  *last_ += a * (value - *last_);
  return *last_;
}

PoseFilter::PoseFilter(OneEuroSettings position, OneEuroSettings rotation)
    : position_{OneEuroFilter(position), OneEuroFilter(position), OneEuroFilter(position)},
      rotation_{OneEuroFilter(rotation), OneEuroFilter(rotation), OneEuroFilter(rotation),
                OneEuroFilter(rotation)} {}

void PoseFilter::Filter(cv::Vec3d& rvec, cv::Vec3d& tvec, double dt) {
  for (int i = 0; i < 3; ++i) tvec[i] = position_[i].Filter(tvec[i], dt);
  cv::Vec4d q = ToQuaternion(rvec);
  // q and -q are one rotation; filtering across the sign change would pass through zero.
  if (lastQuaternion_ && q.dot(*lastQuaternion_) < 0) q = -q;
  for (int i = 0; i < 4; ++i) q[i] = rotation_[i].Filter(q[i], dt);
  // Components filtered separately leave the unit length, so it is restored before use.
  q /= cv::norm(q);
  lastQuaternion_ = q;
  rvec = ToRotationVector(q);
}

void PoseFilter::Reset() {
  for (auto& f : position_) f.Reset();
  for (auto& f : rotation_) f.Reset();
  lastQuaternion_.reset();
}

}  // namespace tracker
