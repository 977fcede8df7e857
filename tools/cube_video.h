#pragma once
// `cubestory cube --video FILE.y4m`: a rendered video of the printed cube in a room, held in a
// hand and turned on a fixed script, for trying the camera tracker without a camera (`track`,
// `play --camera`) and for a browser's fake camera. The script loops seamlessly, since players
// and fake cameras play a file over and over:
//   turn: 60 % of the time the cube's front faces the camera, then a quarter turn about its own
//         vertical brings round the face on the picture's left (10 %), held there (20 %), and
//         back (10 %);
//   none: the same room with no cube in it.
// A slight tremor of the hand runs through the whole of it (a real cube is never exactly still),
// and every frame has its own sensor noise. `--truth FILE.csv` writes the pose drawn in each frame.
#ifdef CUBESTORY_CAMERA_TRACKER
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include <opencv2/core.hpp>

#include "frontend/tracker/camera_intrinsics.h"
#include "frontend/tracker/cube_model.h"

namespace tools {

enum class CubeMotion { Turn, None };

struct CubeVideoRequest {
  std::string path;   // .y4m
  std::string truth;  // empty: none
  CubeMotion motion = CubeMotion::Turn;
  cv::Size size{640, 360};
  int framesPerSecond = 30;
  double seconds = 10;
  // The lens the frames are drawn through: this horizontal field of view, or, at 0, the default
  // lens for the frames' shape (what a camera without a calibration is taken to have in the browser).
  double fieldOfViewDeg = tracker::kDefaultFieldOfViewDeg;
};

// The cube's pose in the camera's frame (rotation vector, translation in metres) at `phase` of
// the loop (0 to 1); empty when the motion has no cube.
std::optional<std::pair<cv::Vec3d, cv::Vec3d>> CubeVideoPose(CubeMotion motion, double phase);

// Renders and writes the video (and the truth); the exit status (0, or 1 with the reason on
// `errors`), a line on `out` saying what was written.
int WriteCubeVideo(const tracker::CubeModel& model, const CubeVideoRequest& request, std::ostream& out,
                   std::ostream& errors);

}  // namespace tools
#endif
