#pragma once
// The One Euro filter: a low-pass whose cutoff rises with the signal's speed, so a pose at rest
// loses its jitter while a moving one follows without lag. `minCutoff` (Hz) sets the smoothing at
// rest, `beta` how fast the cutoff opens with speed, `derivativeCutoff` (Hz) smooths the speed.
#include <optional>

#include <opencv2/core.hpp>

namespace tracker {

struct OneEuroSettings {
  double minCutoff = 1.0;
  double beta = 20.0;  // per unit of the signal per second (metres for positions)
  double derivativeCutoff = 1.0;
};

class OneEuroFilter {
 public:
  explicit OneEuroFilter(OneEuroSettings settings = {}) : settings_(settings) {}
  // `dt` seconds since the previous sample (the first sample passes through).
  double Filter(double value, double dt);
  void Reset() { last_.reset(); }

 private:
  OneEuroSettings settings_;
  std::optional<double> last_;
  double lastDerivative_ = 0;
};

// A cube pose through One Euro filters: three for the position, four for the rotation's
// quaternion (kept on the previous sample's hemisphere, renormalised).
class PoseFilter {
 public:
  PoseFilter(OneEuroSettings position, OneEuroSettings rotation);
  void Filter(cv::Vec3d& rvec, cv::Vec3d& tvec, double dt);
  void Reset();

 private:
  OneEuroFilter position_[3];
  OneEuroFilter rotation_[4];
  std::optional<cv::Vec4d> lastQuaternion_;
};

}  // namespace tracker
