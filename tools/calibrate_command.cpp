// `cubestory calibrate --camera N|FILE|FOLDER [--out FILE] [--views N]` and
// `cubestory calibrate --board FILE.png` / `--board-video FILE.y4m`: the camera's calibration file from views of the printed
// marker board, and the board to print. From a file the views are picked over the whole video,
// spread over the board's places and tilts; the fit is refused when the views leave the focal
// length open, and reported with how certain the focal length and centre are.
#include <chrono>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <thread>

#include "tools/board_video.h"
#include "tools/commands.h"
#include "tools/headless/runner.h"
#ifdef CUBESTORY_CAMERA_TRACKER
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "desktop/tracker/camera_capture.h"
#include "desktop/tracker/camera_device_lens.h"
#include "frontend/tracker/calibration_board.h"
#endif

namespace tools {

// Declares the calibrate options and returns the function that carries them out after parsing.
// That function writes a board video and stops, or writes the printable board and goes on only if
// a camera was given too. For a camera it gathers views of the board, from a whole recording or
// live, fits the lens to them, saves the file and prints how certain the result is. Views pass
// through one gray conversion that holds them to the first frame's size. Exit status 2 marks wrong
// usage and 1 a failure while working.
CommandRunner AddCalibrateCommand(CLI::App& app) {
  struct Options {
    std::string camera;
    std::string out = "calibration.yaml";
    std::string board;
    std::string data;
    std::string boardVideo;
    std::string videoSize = "640x480";
    int views = 15;
  };
  // The parser keeps references to these members and fills them in after this function has
  // returned. The returned function holds a share of the ownership, so the options are still there
  // when it runs.
  auto options = std::make_shared<Options>();
  CLI::App* calibrate = app.add_subcommand("calibrate", "Calibrate a camera from views of the printed marker board");
  calibrate->add_option("--camera", options->camera, "Camera device number, video file or image folder");
  calibrate->add_option("--out", options->out, "The calibration file to write (default calibration.yaml)");
  calibrate->add_option("--views", options->views, "Views of the board to collect (default 15)")
      ->check(CLI::Range(3, 200));
  calibrate->add_option("--data", options->data,
                        "With a camera device: the data folder where its calibration is kept for play and track "
                        "(default: the user's)");
  calibrate->add_option("--board", options->board, "Write the board to print (A4, 300 dpi PNG) to this file");
  calibrate->add_option("--board-video", options->boardVideo,
                        "Write a video of the board held in --views places (3 to 12; .y4m), e.g. for a browser's fake camera");
  calibrate->add_option("--video-size", options->videoSize, "With --board-video: the frame size, WxH, both even (default 640x480)");
  return [options]() -> int {
#ifndef CUBESTORY_CAMERA_TRACKER
    (void)options;
    std::cerr << "cubestory calibrate: this build has no camera tracker (OpenCV with its ArUco "
                 "module was not found when it was built)\n";
    return 1;
#else
    const Options& o = *options;
    // Handled first and always returns, so --camera and --board have no effect beside
    // --board-video.
    if (!o.boardVideo.empty()) {
      BoardVideo video;
      char x = 0;
      std::istringstream size(o.videoSize);
      // Reading the last number must reach the end of the text: 640x480 passes, while 640x480p
      // leaves a letter behind and is refused. Evenness is not checked here; it is left to the
      // writing of the video.
      if (!(size >> video.width >> x >> video.height) || x != 'x' || !size.eof() || video.width < 64 || video.height < 64 ||
          video.width > 4096 || video.height > 4096) {
        std::cerr << "cubestory calibrate: --video-size " << o.videoSize << ": WxH expected, each 64 to 4096\n";
        return 2;
      }
      // The default of 15 views becomes 12 places here, and the option's own range keeps the
      // number from falling below 3.
      video.places = std::min(o.views, 12);
      std::string lens, error;
      if (!WriteBoardVideo(o.boardVideo, video, lens, error)) {
        std::cerr << "cubestory calibrate: --board-video " << error << "\n";
        return error.find("even") != std::string::npos ? 2 : 1;
      }
      std::cout << o.boardVideo << ": the board in a video, " << lens << "\n";
      return 0;
    }
    if (o.camera.empty() && o.board.empty()) {
      std::cerr << "cubestory calibrate: give --camera (to calibrate) or --board FILE.png (to print the board)\n";
      return 2;
    }
    if (!o.board.empty()) {
      bool written = false;
      // imwrite may return false or throw, for instance on an extension it has no encoder for;
      // both end in the same message.
      try {
        written = cv::imwrite(o.board, tracker::BoardPage());
      } catch (const cv::Exception&) {
        written = false;
      }
      if (!written) {
        std::cerr << "cubestory calibrate: --board " << o.board << ": cannot be written (a .png path is expected)\n";
        return 1;
      }
      std::cout << o.board << ": the calibration board; print it at 100 % on A4 (300 dpi)\n";
      // With a camera as well, the run goes on to calibrate after the board is written.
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
    int frameIndex = 0, resized = 0;
    // A frame of the one image size every view must have, in gray; empty for another size.
    auto toGray = [&](const cv::Mat& frame) -> const cv::Mat* {
      // A frame that is already gray is shared, not copied.
      if (frame.channels() == 1) gray = frame;
      else cv::cvtColor(frame, gray, frame.channels() == 4 ? cv::COLOR_BGRA2GRAY : cv::COLOR_BGR2GRAY);
      // Sixteen-bit pixels are divided by 256 to fit eight bits, so 51200 becomes 200; other
      // depths keep their scale and are clamped to 0-255.
      if (gray.depth() != CV_8U) gray.convertTo(gray, CV_8U, gray.depth() == CV_16U ? 1.0 / 256 : 1.0);
      // The first frame converted sets the size for the whole run. Later frames of another size
      // are counted and left out, as one camera matrix holds for one image size.
      if (size.empty()) size = gray.size();
      if (gray.size() != size) {
        ++resized;
        return nullptr;
      }
      // Points at the shared buffer, which the next call overwrites, so the view must be read from
      // it before another frame is converted.
      return &gray;
    };
    // A source with a frame period, or a name with a character that is not a digit, is a
    // recording: clip.y4m goes this way, while 0 without a period is a live device.
    if (source->framePeriod() > 0 || o.camera.find_first_not_of("0123456789") != std::string::npos) {
      // A file or folder: the board is looked for in the whole video, and the views kept are
      // spread over its places and tilts, not the first few (nearly the same) frames.
      std::vector<tracker::BoardView> candidates;
      // The index also advances over frames that are skipped or hold no board, so a view's number
      // is its real place in the video and the total below counts all frames read.
      for (;; ++frameIndex) {
        auto frame = source->Read();
        if (!frame) break;
        // Past a minute of video, every fourth frame is enough to find the board's poses.
        if (frameIndex >= 1800 && frameIndex % 4 != 0) continue;
        const cv::Mat* image = toGray(*frame);
        if (!image) continue;
        if (auto view = tracker::BoardCalibrator::ReadView(*image, frameIndex)) candidates.push_back(std::move(*view));
      }
      auto picked = tracker::BoardCalibrator::SpreadViews(candidates, o.views);
      std::cout << "the board is in " << candidates.size() << " of " << frameIndex << " frames; using "
                << picked.size() << " views spread over its places and tilts\n";
      for (size_t i = 0; i < picked.size(); ++i) {
        std::cout << "view " << i + 1 << " of " << o.views << ": frame " << picked[i].frame << "\n";
        calibrator.AddView(picked[i]);
      }
    } else {
      // A live camera: a view at most every half second, and only one unlike those taken, so the
      // board must move between views.
      std::cout << "hold the printed board in view; move and tilt it (left, right, up, down, near, far) between views\n";
      // The capture takes over the source, which must not be used directly from here on.
      tracker::CameraCapture capture(std::move(source));
      capture.Start();
      uint64_t seen = 0;
      // Set a second back so that the first frame need not wait out the half-second gap.
      auto last = std::chrono::steady_clock::now() - std::chrono::seconds(1);
      auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
      // The loop may end on the two-minute limit or the end of the capture with fewer views than
      // asked for; the fit is then tried with those taken.
      while (calibrator.views() < o.views && std::chrono::steady_clock::now() < deadline && !capture.ended()) {
        auto frame = capture.Latest(seen);
        if (!frame || std::chrono::steady_clock::now() - last < std::chrono::milliseconds(500)) {
          // A short sleep keeps the wait from using a full core. The sequence number is left as it
          // was, so a frame passed over during the gap does not count as seen.
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
          continue;
        }
        seen = frame->sequence;
        const cv::Mat* image = toGray(frame->image);
        if (!image) continue;
        // Here the index counts frames examined for the board, not frames the camera delivered.
        auto view = tracker::BoardCalibrator::ReadView(*image, frameIndex++);
        if (!view) continue;
        bool unlike = true;
        // One taken view closer than 0.5 is enough to reject the new one, so holding the board
        // still adds nothing.
        for (const auto& taken : calibrator.viewList())
          if (tracker::BoardCalibrator::Distance(*view, taken) < 0.5) unlike = false;
        if (!unlike) continue;
        calibrator.AddView(std::move(*view));
        // Set only when a view is accepted; a rejected one does not start the half-second gap
        // again.
        last = std::chrono::steady_clock::now();
        std::cout << "view " << calibrator.views() << " of " << o.views << "\n" << std::flush;
      }
    }
    if (resized > 0)
      std::cerr << "cubestory calibrate: " << o.camera << ": " << resized << " frames of another size than the first ("
                << size.width << "x" << size.height << ") were left out\n";
    tracker::CalibrationReport report;
    // The size is that of the first frame, which the views share; the saved calibration belongs to
    // it.
    auto intrinsics = calibrator.Calibrate(size, report, error);
    if (!intrinsics) {
      std::cerr << "cubestory calibrate: " << o.camera << ": " << error << "\n";
      return 1;
    }
    // Saved before the warnings are printed: a doubtful fit still leaves a file and ends with
    // status 0.
    if (!intrinsics->Save(o.out, report.rmsPixels, error)) {
      std::cerr << "cubestory calibrate: " << error << "\n";
      return 1;
    }
    for (const auto& warning : report.warnings) std::cerr << "cubestory calibrate: warning: " << warning << "\n";
    // By now the requested file is written, so failing to keep the second copy is a warning and
    // does not change the exit status.
    if (tracker::IsCameraDeviceNumber(o.camera)) {
      // Kept for the device's name too, so `play --camera N` uses it without --calibration.
      const std::string name = tracker::VideoDeviceName(std::stoi(o.camera));
      tracker::CalibrationStore store(o.data.empty() ? DefaultDataFolder() : o.data);
      if (auto kept = store.Save(intrinsics->ToCalibration(name, report.rmsPixels)); kept)
        std::cout << "kept for camera \"" << name << "\" in " << store.root() << "/"
                  << tracker::CalibrationFilePath(name) << "\n";
      else
        std::cerr << "cubestory calibrate: warning: " << kept.error << "\n";
    }
    // Divides the uncertainty to give it in per cent: 5.5 px on a focal length of 1100 px prints
    // as 0.50 %.
    const double focal = intrinsics->matrix(0, 0);
    // The precision stays in force until it is set again, so each change covers the numbers that
    // follow it. Coverage is a fraction, and 0.4 prints as 40 %.
    std::cout << std::fixed << std::setprecision(1) << o.out << ": " << size.width << "x" << size.height
              << ", focal length " << intrinsics->matrix(0, 0) << " x " << intrinsics->matrix(1, 1) << " px (± "
              << report.focalStdPixels << " px, " << std::setprecision(2) << 100 * report.focalStdPixels / focal
              << " %), centre " << std::setprecision(1) << intrinsics->matrix(0, 2) << ", " << intrinsics->matrix(1, 2)
              << " (± " << report.centreStdPixels << " px), error " << std::setprecision(2) << report.rmsPixels
              << " px over " << calibrator.views() << " views (tilted up to " << std::setprecision(0)
              << report.maxTiltX << "° up/down, " << report.maxTiltY << "° left/right; "
              << 100 * report.coverage << " % of the frame)\n";
    return 0;
#endif
  };
}

}  // namespace tools
