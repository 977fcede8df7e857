// `cubestory cube [--size MM] [--out FILE.pdf|.svg|.png] [--dataset FILE.xml]`: the printable net
// of the tracking cube, its markers placed as the camera tracker expects them.
// `cubestory cube --video FILE.y4m [--motion turn|none] [--video-size WxH] [--fps N] [--seconds S]
// [--fov DEG|default] [--truth FILE.csv]`: a rendered video of that cube held and turned in a room (tools/cube_video.h);
// the net is then written only when --out is given too.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/commands.h"
#ifdef CUBESTORY_CAMERA_TRACKER
#include "frontend/tracker/cube_model.h"
#include "frontend/tracker/cube_net.h"
#include "tools/cube_video.h"
#endif

namespace tools {

// A relative path, so it is looked up from the folder the command is run in, not from where the
// program is installed.
inline constexpr const char* kBundledDataset = "content/resources/FlennCube.xml";

// Registers the options and returns the callback that does the work after parsing. The callback
// checks the arguments first, then loads the cube model, renders the video if one is asked for and
// writes the net last. It returns 2 for arguments or a dataset it cannot use, and 1 when the net
// cannot be encoded or written or the build has no tracker.
CommandRunner AddCubeCommand(CLI::App& app) {
  struct Options {
    double size = 72;
    std::string out = "cube.pdf";
    std::string dataset;
    // The field of view stays text because it may be the word "default" as well as a number; the
    // callback parses it.
    std::string video, truth, motion = "turn", videoSize = "640x360", fov = "60";
    int fps = 30;
    double seconds = 10;
  };
  // Shared with the returned callback: the parser fills these fields after this function has
  // returned, so they cannot live on its stack.
  auto options = std::make_shared<Options>();
  CLI::App* cube = app.add_subcommand("cube", "Write the printable net of the tracking cube (A4, true scale)");
  cube->add_option("--size", options->size, "The cube's edge in millimetres (default 72)");
  // The option itself is kept because its value is never empty by default; only its count tells
  // whether --out was typed.
  CLI::Option* out = cube->add_option("--out", options->out, "The file to write: .pdf, .svg or .png (default cube.pdf)");
  cube->add_option("--dataset", options->dataset,
                   std::string("The dataset description whose first cube is printed (default ./") +
                       kBundledDataset + ")");
  cube->add_option("--video", options->video,
                   "Write a rendered video of the cube held in a room instead (.y4m, 4:2:0), e.g. for a browser's fake camera");
  cube->add_option("--motion", options->motion,
                   "With --video: turn (front to the camera, a quarter turn to the left face, back; default) or none (the room alone)")
      ->check(CLI::IsMember({"turn", "none"}));
  cube->add_option("--video-size", options->videoSize, "With --video: the frame size, WxH, both even (default 640x360)");
  cube->add_option("--fps", options->fps, "With --video: frames per second (default 30)")->check(CLI::Range(1, 120));
  cube->add_option("--seconds", options->seconds, "With --video: the length of one loop of the motion (default 10)")
      ->check(CLI::Range(1.0, 600.0));
  cube->add_option("--fov", options->fov,
                   "With --video: the lens's horizontal field of view in degrees (default 60, the tracker's lens for a "
                   "file), or 'default': the default lens for the frames' shape, as the browser takes a camera");
  cube->add_option("--truth", options->truth, "With --video: write the pose drawn in each frame to this CSV file");
  return [options, out]() -> int {
#ifndef CUBESTORY_CAMERA_TRACKER
    (void)options;
    (void)out;
    std::cerr << "cubestory cube: this build has no camera tracker (OpenCV with its ArUco module "
                 "was not found when it was built)\n";
    return 1;
#else
    const Options& o = *options;
    // "--video a.y4m" alone writes no net; adding "--out cube.pdf" writes both, even though that
    // is the default name.
    const bool writeNet = o.video.empty() || out->count() > 0;
    std::string ext = std::filesystem::path(o.out).extension().string();
    // Lets ".PDF" pass as ".pdf". The cast matters because tolower is undefined for a negative
    // char.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    cv::Size videoSize;
    double fov = 0;  // 0: the default lens for the frames' shape
    if (!o.video.empty()) {
      int w = 0, h = 0;
      char x = 0, rest = 0;
      // Exactly three conversions must succeed: "640x360" gives three, "640" gives one, and
      // "640x360p" gives four because the last %c catches the trailing text. Both sides must be
      // even because 4:2:0 video keeps one colour sample for each 2x2 block of pixels.
      if (std::sscanf(o.videoSize.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 16 ||
          h < 16 || w > 4096 || h > 4096 || w % 2 || h % 2) {
        std::cerr << "cubestory cube: --video-size " << o.videoSize
                  << ": give the frame size as WxH, both even, 16 to 4096 (640x360, 1280x720)\n";
        return 2;
      }
      videoSize = {w, h};
      if (o.fov != "default") {
        char* end = nullptr;
        fov = std::strtod(o.fov.c_str(), &end);
        // A trailing character, as in "60deg", leaves end short of the terminator. The range is
        // written as a negated test so that "nan", which strtod accepts, is refused as well.
        if (o.fov.empty() || *end != '\0' || !(fov >= 20 && fov <= 120)) {
          std::cerr << "cubestory cube: --fov " << o.fov << ": give degrees from 20 to 120, or default\n";
          return 2;
        }
      }
      std::string videoExt = std::filesystem::path(o.video).extension().string();
      for (char& c : videoExt) c = char(std::tolower(static_cast<unsigned char>(c)));
      if (videoExt != ".y4m") {
        std::cerr << "cubestory cube: --video " << o.video << ": the file must end in .y4m\n";
        return 2;
      }
    } else if (!o.truth.empty()) {
      std::cerr << "cubestory cube: --truth needs --video (it is the pose in each frame of the video)\n";
      return 2;
    }
    // Checked before anything is rendered, so a wrong --out does not surface only after a long
    // video. Without a net to write, the extension does not matter.
    if (writeNet && ext != ".pdf" && ext != ".svg" && ext != ".png") {
      std::cerr << "cubestory cube: --out " << o.out << ": the file must end in .pdf, .svg or .png\n";
      return 2;
    }
    std::string dataset = o.dataset.empty() ? kBundledDataset : o.dataset;
    std::string error;
    // Millimetres become metres here: --size 72 gives an edge of 0.072.
    auto model = tracker::LoadCubeModel(dataset, o.size / 1000, error);
    if (!model) {
      std::cerr << "cubestory cube: " << error << "\n";
      return 2;
    }
    if (!o.video.empty()) {
      CubeVideoRequest request;
      request.path = o.video;
      request.truth = o.truth;
      // The parser lets only "turn" and "none" through, so anything else here is "turn".
      request.motion = o.motion == "none" ? CubeMotion::None : CubeMotion::Turn;
      request.size = videoSize;
      request.framesPerSecond = o.fps;
      request.seconds = o.seconds;
      request.fieldOfViewDeg = fov;
      // A failed video ends the command with its own status and leaves the net unwritten. After a
      // good one, the command goes on only when the net is wanted too.
      if (int status = WriteCubeVideo(*model, request, std::cout, std::cerr); status != 0 || !writeNet) return status;
    }
    auto net = tracker::LayOutNet(*model, error);
    if (!net) {
      std::cerr << "cubestory cube: --size " << o.size << ": " << error << "\n";
      return 2;
    }
    // The last branch can only be .png, since other extensions were refused above.
    std::string bytes = ext == ".pdf" ? tracker::NetPdf(*net)
                        : ext == ".svg" ? tracker::NetSvg(*net)
                                        : tracker::NetPng(*net);
    // Tested before the file is opened, because opening truncates: a failed encoding leaves an
    // existing file as it was.
    if (bytes.empty()) {
      std::cerr << "cubestory cube: " << o.out << ": the sheet could not be encoded as " << ext << "\n";
      return 1;
    }
    // Binary mode keeps newline translation from altering the PDF or PNG bytes on Windows.
    std::ofstream file(o.out, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    file.close();
    // Stream errors stick, so this one test after close covers a failed open, a short write and a
    // failed final flush.
    if (!file) {
      std::cerr << "cubestory cube: " << o.out << ": cannot be written\n";
      return 1;
    }
    std::cout << o.out << ": " << model->name << " cube, edge " << o.size << " mm, markers "
              << model->markerSide() * 1000 << " mm\n";
    std::cout << "play with this cube: cubestory play --camera 0";
    // The printed hint carries the edge only when it differs from the default: --size 50 adds "
    // --cube-size 50".
    if (o.size != 72) std::cout << " --cube-size " << o.size;
    std::cout << "\n";
    return 0;
#endif
  };
}

}  // namespace tools
