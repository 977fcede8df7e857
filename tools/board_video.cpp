#include "tools/board_video.h"

#ifdef CUBESTORY_CAMERA_TRACKER
#include <algorithm>
#include <cstdio>
#include <memory>

#include "frontend/tracker/calibration_board.h"
#endif

namespace tools {

#ifdef CUBESTORY_CAMERA_TRACKER
bool WriteBoardVideo(const std::string& path, const BoardVideo& video, std::string& lens, std::string& error) {
  if (video.width <= 0 || video.height <= 0 || video.width % 2 || video.height % 2) {
    error = path + ": the frame size must be even on both sides";
    return false;
  }
  // Places that tilt the board 10-30° every way, so the views fix the focal length.
  static const cv::Vec3d kTilts[] = {{0.3, 0, 0},       {-0.3, 0.1, 0},    {0, 0.35, 0.1},    {0.1, -0.35, -0.1},
                                     {0.25, 0.25, 0.3}, {-0.2, -0.2, -0.3}, {0, 0, 0.5},       {0.4, -0.1, 0},
                                     {-0.35, 0, 0.2},   {0, -0.3, -0.4},   {0.2, 0.3, -0.2},  {-0.3, -0.3, 0.1}};
  const int places = std::clamp(video.places, 3, int(std::size(kTilts)));
  const tracker::CameraIntrinsics camera = tracker::CameraIntrinsics::FromFieldOfView({video.width, video.height});
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) {
    error = path + ": cannot be written";
    return false;
  }
  std::fprintf(file.get(), "YUV4MPEG2 W%d H%d F%d:1 Ip A1:1 C420jpeg\n", video.width, video.height,
               std::max(1, video.framesPerSecond));
  const std::string chroma(size_t(video.width / 2) * (video.height / 2) * 2, char(128));
  cv::Mat luma;
  bool written = true;
  for (int i = 0; i < places && written; ++i) {
    const cv::Vec3d& tilt = kTilts[i];
    // The board's middle a little off the axis, 0.32 m away in a 4:3 frame, farther in a wider one
    // (the field of view is across), so it stays in the picture.
    const double distance = 0.32 * std::max(1.0, 0.75 * video.width / video.height);
    const cv::Mat gray = tracker::RenderBoardView(camera, tilt, {-0.087 + tilt[1] * 0.05, -0.123 + tilt[0] * 0.05, distance});
    // Limited range (16-235), as players and browsers read y4m.
    gray.convertTo(luma, CV_8U, 219.0 / 255, 16);
    for (int k = 0; k < std::max(1, video.framesPerPlace) && written; ++k)
      written = std::fputs("FRAME\n", file.get()) >= 0 &&
                std::fwrite(luma.data, 1, luma.total(), file.get()) == luma.total() &&
                std::fwrite(chroma.data(), 1, chroma.size(), file.get()) == chroma.size();
  }
  if (!written || std::fflush(file.get()) != 0) {
    error = path + ": cannot be written (disk full?)";
    return false;
  }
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
