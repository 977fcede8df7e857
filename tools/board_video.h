#pragma once
// `cubestory calibrate --board-video FILE.y4m`: a video of the calibration board held still in
// one place after another (moved and tilted between them), drawn through a known lens, to try a
// calibration without a printer or a camera: a browser's fake camera plays it to the page's
// calibration screen, and `calibrate --camera FILE.y4m` reads it.
#include <string>

namespace tools {

struct BoardVideo {
  int width = 640, height = 480;
  int places = 8;      // 3 to 12
  int framesPerSecond = 5;
  int framesPerPlace = 4;
};

// Writes the video (y4m_video.h); false with `error` (the path and why: a size that is not even
// on both sides, a file that cannot be written). `lens` says what it is drawn through (for comparing a calibration with).
bool WriteBoardVideo(const std::string& path, const BoardVideo& video, std::string& lens, std::string& error);

}  // namespace tools
