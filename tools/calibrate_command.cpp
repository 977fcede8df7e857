// `cubestory calibrate --camera N|FILE|FOLDER [--out FILE] [--views N]` and
// `cubestory calibrate --board FILE.png`: the camera's calibration file from views of the printed
// marker board, and the board to print.
#include <chrono>
#include <iostream>
#include <thread>

#include "tools/commands.h"
#ifdef CUBESTORY_CAMERA_TRACKER
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "desktop/tracker/calibration_board.h"
#include "desktop/tracker/camera_capture.h"
#endif

namespace tools {

// Declares the options now and returns the work to be run after parsing. The runner gives 2 when
// neither --camera nor --board was given, 1 when a step fails and 0 on success.
CommandRunner AddCalibrateCommand(CLI::App& app) {
  struct Options {
    std::string camera;
    std::string out = "calibration.yaml";
    std::string board;
    int views = 15;
  };
  // The parser keeps references to these fields and the runner reads them later, both after this
  // function has returned; shared ownership by the lambda keeps them alive.
  auto options = std::make_shared<Options>();
  CLI::App* calibrate = app.add_subcommand("calibrate", "Calibrate a camera from views of the printed marker board");
  calibrate->add_option("--camera", options->camera, "Camera device number, video file or image folder");
  calibrate->add_option("--out", options->out, "The calibration file to write (default calibration.yaml)");
  calibrate->add_option("--views", options->views, "Views of the board to collect (default 15)")
      ->check(CLI::Range(3, 200));
  calibrate->add_option("--board", options->board, "Write the board to print (A4, 300 dpi PNG) to this file");
  return [options]() -> int {
#ifndef CUBESTORY_CAMERA_TRACKER
    (void)options;
    std::cerr << "cubestory calibrate: this build has no camera tracker (OpenCV with its ArUco "
                 "module was not found when it was built)\n";
    return 1;
#else
    const Options& o = *options;
    if (o.camera.empty() && o.board.empty()) {
      std::cerr << "cubestory calibrate: give --camera (to calibrate) or --board FILE.png (to print the board)\n";
      return 2;
    }
    // The board comes first, so with both options given it is written and calibration then goes
    // on; a board that cannot be written ends the command before the camera is opened.
    if (!o.board.empty()) {
      bool written = false;
      try {
        // OpenCV reports a failed write either by returning false or by throwing, for instance on
        // an unknown extension; both end in the same message.
        written = cv::imwrite(o.board, tracker::BoardPage());
      } catch (const cv::Exception&) {
        written = false;
      }
      if (!written) {
        std::cerr << "cubestory calibrate: --board " << o.board << ": cannot be written (a .png path is expected)\n";
        return 1;
      }
      std::cout << o.board << ": the calibration board; print it at 100 % on A4 (300 dpi)\n";
      if (o.camera.empty()) return 0;
    }
    std::string error;
    auto source = tracker::OpenFrameSource(o.camera, 0, error);
    if (!source) {
      std::cerr << "cubestory calibrate: --camera " << error << "\n";
      return 1;
    }
    tracker::BoardCalibrator calibrator;
    cv::Size size;
    cv::Mat gray;
    auto consider = [&](const cv::Mat& frame) {
      // A frame with one channel is shared, not copied; the others are converted, four channels
      // being read as BGRA and the rest as BGR.
      if (frame.channels() == 1) gray = frame;
      else cv::cvtColor(frame, gray, frame.channels() == 4 ? cv::COLOR_BGRA2GRAY : cv::COLOR_BGR2GRAY);
      // The first frame fixes the size, whether or not the board is found in it; this is also the
      // size handed to Calibrate.
      if (size.empty()) size = gray.size();
      if (gray.size() != size) return;  // every view must come from one image size
      if (calibrator.AddView(gray))
        std::cout << "view " << calibrator.views() << " of " << o.views << "\n" << std::flush;
    };
    // A source with a frame period, or a name with any character that is not a digit, is read to
    // its end: "views" goes this way, and "0" with no period is treated as live.
    if (source->framePeriod() > 0 || o.camera.find_first_not_of("0123456789") != std::string::npos) {
      // A file or folder: every frame is a candidate view.
      while (calibrator.views() < o.views) {
        auto frame = source->Read();
        if (!frame) break;
        consider(*frame);
      }
    } else {
      // A live camera: a view at most every half second, so the board moves between views.
      std::cout << "hold the printed board in view and turn it a little between views\n";
      // The capture takes over the source, so `source` must not be used below.
      tracker::CameraCapture capture(std::move(source));
      capture.Start();
      uint64_t seen = 0;
      // Starting one second back puts the first frame beyond the 500 ms wait, so it is considered
      // at once.
      auto last = std::chrono::steady_clock::now() - std::chrono::seconds(1);
      // After two minutes the loop gives up, and calibration is tried with the views collected so
      // far.
      auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
      while (calibrator.views() < o.views && std::chrono::steady_clock::now() < deadline && !capture.ended()) {
        auto frame = capture.Latest(seen);
        if (!frame || std::chrono::steady_clock::now() - last < std::chrono::milliseconds(500)) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
          continue;
        }
        seen = frame->sequence;
        int before = calibrator.views();
        consider(frame->image);
        // Only an accepted view restarts the half second; after a rejected frame the next one is
        // tried without that wait.
        if (calibrator.views() > before) last = std::chrono::steady_clock::now();
      }
    }
    double rms = 0;
    auto intrinsics = calibrator.Calibrate(size, rms, error);
    if (!intrinsics) {
      std::cerr << "cubestory calibrate: " << o.camera << ": " << error << "\n";
      return 1;
    }
    if (!intrinsics->Save(o.out, rms, error)) {
      std::cerr << "cubestory calibrate: " << error << "\n";
      return 1;
    }
    // The diagonal of the camera matrix holds the two focal lengths and its last column the image
    // centre, all in pixels.
    std::cout << o.out << ": " << size.width << "x" << size.height << ", focal length "
              << intrinsics->matrix(0, 0) << " x " << intrinsics->matrix(1, 1) << " px, centre "
              << intrinsics->matrix(0, 2) << ", " << intrinsics->matrix(1, 2) << ", error " << rms
              << " px over " << calibrator.views() << " views\n";
    return 0;
#endif
  };
}

}  // namespace tools
