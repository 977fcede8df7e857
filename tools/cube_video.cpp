#include "tools/cube_video.h"

#ifdef CUBESTORY_CAMERA_TRACKER
#include <cmath>
#include <fstream>
#include <iomanip>

#include <opencv2/calib3d.hpp>

#include "frontend/tracker/camera_intrinsics.h"
#include "frontend/tracker/cube_renderer.h"
#include "frontend/tracker/pose_error.h"
#include "frontend/tracker/y4m_video.h"

namespace tools {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Where the hand holds the cube: ahead of the camera, a little below the middle of the picture,
// its top tilted toward the camera so the top face shows too.
constexpr double kDistanceMetres = 0.40;
constexpr double kTiltDeg = 12;
// The room behind it: the renderer's clutter (shapes, frames, text) from this seed.
constexpr unsigned kRoomSeed = 5;

// 0 before `from`, 1 after `to`, eased between.
double Ease(double x, double from, double to) {
  double s = std::clamp((x - from) / (to - from), 0.0, 1.0);
  return s * s * (3 - 2 * s);
}

// The quarter turn's share at `phase`: front, turning round, held round, turning back.
double TurnAt(double phase) { return Ease(phase, 0.6, 0.7) - Ease(phase, 0.9, 1.0); }

// A small, smooth hand tremor; whole cycles per loop, so the end meets the start.
double Wave(double phase, int cycles, double offset) { return std::sin(2 * kPi * cycles * phase + offset); }

// The face most turned toward the camera, when it is within 20 degrees of facing it.
std::string FacingFace(const tracker::CubeModel& model, const std::pair<cv::Vec3d, cv::Vec3d>& pose) {
  cv::Matx33d r;
  cv::Rodrigues(pose.first, r);
  double best = -2;
  const tracker::CubeFace* facing = nullptr;
  for (const auto& face : model.faces) {
    cv::Vec3d centre = r * face.centre + pose.second;
    double toward = -(r * face.normal).dot(centre / cv::norm(centre));
    if (toward > best) best = toward, facing = &face;
  }
  return facing && best > std::cos(20 * kPi / 180) ? facing->name : "between";
}

}  // namespace

std::optional<std::pair<cv::Vec3d, cv::Vec3d>> CubeVideoPose(CubeMotion motion, double phase) {
  if (motion == CubeMotion::None) return std::nullopt;
  // Held as a child holds the printed cube: its front toward the camera, half a turn about the
  // cube's vertical from the tracker's rest pose. The story's first page must come to face the
  // camera however late the cube is found. A quarter turn then brings round the face on the
  // picture's left (the model's right face, which the story reads as its left side).
  const double turn = 90 * TurnAt(phase);
  const cv::Vec3d tremor = tracker::RotationFromDegrees(1.0 * Wave(phase, 4, 0.0), 0.8 * Wave(phase, 3, 0.7),
                                                        0.6 * Wave(phase, 5, 2.0));
  cv::Matx33d held, shake;
  cv::Rodrigues(tracker::RotationFromDegrees(kTiltDeg, 180 - turn, 0), held);
  cv::Rodrigues(tremor, shake);
  cv::Vec3d rvec;
  cv::Rodrigues(shake * held, rvec);
  const cv::Vec3d tvec(0.003 * Wave(phase, 3, 0.3), 0.01 + 0.002 * Wave(phase, 5, 1.1),
                       kDistanceMetres + 0.004 * Wave(phase, 2, 0.0));
  return std::pair{rvec, tvec};
}

int WriteCubeVideo(const tracker::CubeModel& model, const CubeVideoRequest& request, std::ostream& out,
                   std::ostream& errors) {
  std::string error;
  auto writer = tracker::Y4mWriter::Create(
      request.path, {request.size.width, request.size.height, request.framesPerSecond, 1}, error);
  if (!writer) {
    errors << "cubestory cube: --video " << error << "\n";
    return 1;
  }
  std::ofstream truth;
  if (!request.truth.empty()) {
    truth.open(request.truth, std::ios::trunc);
    if (!truth) {
      errors << "cubestory cube: --truth " << request.truth << ": cannot be written\n";
      return 1;
    }
    truth << "frame,seconds,rvec_x,rvec_y,rvec_z,tvec_x,tvec_y,tvec_z,facing\n" << std::setprecision(9);
  }
  const tracker::CubeRenderer renderer(
      model, request.fieldOfViewDeg > 0 ? tracker::CameraIntrinsics::FromFieldOfView(request.size, request.fieldOfViewDeg)
                                        : tracker::CameraIntrinsics::DefaultLens(request.size));
  const int frames = std::max(1, int(std::lround(request.seconds * request.framesPerSecond)));
  for (int i = 0; i < frames; ++i) {
    const double phase = double(i) / frames;
    const auto pose = CubeVideoPose(request.motion, phase);
    tracker::RenderOptions options;
    options.clutterSeed = kRoomSeed;
    options.blurSigma = 0.6;
    options.noiseSigma = 2.5;
    options.noiseSeed = unsigned(i + 1);
    if (!writer->Write(renderer.Render(pose, options), error)) {
      errors << "cubestory cube: --video " << error << "\n";
      return 1;
    }
    if (truth.is_open()) {
      truth << i << "," << double(i) / request.framesPerSecond;
      if (pose) {
        truth << "," << pose->first[0] << "," << pose->first[1] << "," << pose->first[2] << "," << pose->second[0]
              << "," << pose->second[1] << "," << pose->second[2] << "," << FacingFace(model, *pose) << "\n";
      } else {
        truth << ",,,,,,,none\n";
      }
    }
  }
  if (!writer->Close(error)) {
    errors << "cubestory cube: --video " << error << "\n";
    return 1;
  }
  if (truth.is_open()) {
    truth.close();
    if (!truth) {
      errors << "cubestory cube: --truth " << request.truth << ": cannot be written\n";
      return 1;
    }
  }
  out << request.path << ": " << frames << " frames of " << request.size.width << "x" << request.size.height << " at "
      << request.framesPerSecond << " a second, "
      << (request.motion == CubeMotion::None ? "the room without the cube"
                                             : "the cube facing the camera, turned a quarter round to the face on the picture's left, and back")
      << "\n";
  return 0;
}

}  // namespace tools
#endif
