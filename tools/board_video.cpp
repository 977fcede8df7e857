#include "tools/board_video.h"

#ifdef CUBESTORY_CAMERA_TRACKER
#include <algorithm>
#include <cstdio>

#include "frontend/tracker/calibration_board.h"
#include "frontend/tracker/y4m_video.h"
#endif

namespace tools {

#ifdef CUBESTORY_CAMERA_TRACKER
bool WriteBoardVideo(const std::string& path, const BoardVideo& video, std::string& lens, std::string& error) {
  // Places that tilt the board 10-30° every way, so the views fix the focal length.
  static const cv::Vec3d kTilts[] = {{0.3, 0, 0},       {-0.3, 0.1, 0},    {0, 0.35, 0.1},    {0.1, -0.35, -0.1},
                                     {0.25, 0.25, 0.3}, {-0.2, -0.2, -0.3}, {0, 0, 0.5},       {0.4, -0.1, 0},
                                     {-0.35, 0, 0.2},   {0, -0.3, -0.4},   {0.2, 0.3, -0.2},  {-0.3, -0.3, 0.1}};
  const int places = std::clamp(video.places, 3, int(std::size(kTilts)));
  const tracker::CameraIntrinsics camera = tracker::CameraIntrinsics::FromFieldOfView({video.width, video.height});
  tracker::Y4mFormat format;
  format.width = video.width;
  format.height = video.height;
  format.rateNumerator = std::max(1, video.framesPerSecond);
  auto writer = tracker::Y4mWriter::Create(path, format, error);
  if (!writer) return false;
  for (int i = 0; i < places; ++i) {
    const cv::Vec3d& tilt = kTilts[i];
    // The board's middle a little off the axis, 0.32 m away in a 4:3 frame, farther in a wider one
    // (the field of view is across), so it stays in the picture.
    const double distance = 0.32 * std::max(1.0, 0.75 * video.width / video.height);
    const cv::Mat gray = tracker::RenderBoardView(camera, tilt, {-0.087 + tilt[1] * 0.05, -0.123 + tilt[0] * 0.05, distance});
    for (int k = 0; k < std::max(1, video.framesPerPlace); ++k)
      if (!writer->Write(gray, error)) return false;
  }
  if (!writer->Close(error)) return false;
  char text[160];
  std::snprintf(text, sizeof text, "%dx%d, %d places of %d frames at %d a second, through a %.0f° lens (focal length %.1f px)",
                video.width, video.height, places, std::max(1, video.framesPerPlace), std::max(1, video.framesPerSecond),
                tracker::kDefaultFieldOfViewDeg, camera.matrix(0, 0));
  lens = text;
  return true;
}
#else
bool WriteBoardVideo(const std::string& path, const BoardVideo&, std::string&, std::string& error) {
  error = path + ": this build has no camera tracker";
  return false;
}
#endif

}  // namespace tools
