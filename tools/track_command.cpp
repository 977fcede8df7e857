// `cubestory track --camera N|FILE|FOLDER [--calibration F] [--csv OUT] [--headless]
// [--cube-size MM] [--screenshot FILE.png]`: what the camera tracker sees, frame by frame, so a
// user can check their print, fold, light and calibration. Per frame: the faces seen, the pose,
// its reprojection error and the status (as CSV with --csv); in a window the camera picture with
// the markers found and the cube's axes drawn over it. Headless it reads a video file or image
// folder to its end as fast as it can.
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "tools/commands.h"
#include "tools/headless/runner.h"
#ifdef CUBESTORY_CAMERA_TRACKER
#include <opencv2/calib3d.hpp>
#include <opencv2/highgui.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "desktop/tracker/camera_capture.h"
#include "desktop/tracker/camera_device_lens.h"
#include "desktop/window/gl_window.h"
#include "frontend/tracker/cube_tracker.h"
#include "frontend/tracker/pose_error.h"
#endif

namespace tools {

#ifdef CUBESTORY_CAMERA_TRACKER
namespace {

// Used for both the picture and the CSV, so the words agree. Anything but tracked or held counts
// as lost.
const char* StatusName(engine::ArTrackableStatus s) {
  switch (s) {
    case engine::ArTrackableStatus::Tracked: return "tracked";
    case engine::ArTrackableStatus::ExtendedTracked: return "held";
    default: return "lost";
  }
}

// Draws on a copy in 8-bit BGR, so the frame handed in stays unmarked whatever its channel count.
cv::Mat Overlay(const cv::Mat& frame, const tracker::CubeTracker& cube, const tracker::TrackedCube& seen) {
  cv::Mat picture;
  if (frame.channels() == 1) cv::cvtColor(frame, picture, cv::COLOR_GRAY2BGR);
  else if (frame.channels() == 4) cv::cvtColor(frame, picture, cv::COLOR_BGRA2BGR);
  else picture = frame.clone();
  if (picture.depth() != CV_8U) picture.convertTo(picture, CV_8U, picture.depth() == CV_16U ? 1.0 / 256 : 1.0);
  // Lines and text grow with the picture so they stay readable: 1 pixel up to 1279 wide, 2 at
  // 1280, 3 at 1920.
  const int thick = std::max(1, picture.cols / 640);
  for (const auto& m : seen.markers) {
    // `raw.faces` holds marker ids. Green marks those behind the current pose, amber those that
    // belong to the cube but were not used, and grey those that are not on this cube.
    bool used = std::count(seen.raw.faces.begin(), seen.raw.faces.end(), m.id) > 0 &&
                seen.status == engine::ArTrackableStatus::Tracked;
    cv::Scalar colour = cube.estimator().model().FaceWithMarker(m.id) ? (used ? cv::Scalar(0, 220, 0) : cv::Scalar(0, 200, 255))
                                                                      : cv::Scalar(160, 160, 160);
    for (size_t k = 0; k < 4; ++k) cv::line(picture, m.corners[k], m.corners[(k + 1) % 4], colour, thick, cv::LINE_AA);
    // The dot sits on the marker's first corner and so shows which way round it was read.
    cv::circle(picture, m.corners[0], 3 * thick, colour, cv::FILLED);
    cv::putText(picture, std::to_string(m.id), m.corners[0] + cv::Point2f(4, -4), cv::FONT_HERSHEY_SIMPLEX,
                0.5 * thick, colour, thick, cv::LINE_AA);
  }
  // A held pose is drawn too; the axes are three quarters of an edge long.
  if (seen.status != engine::ArTrackableStatus::NoPose) {
    const auto& k = cube.estimator().intrinsics();
    cv::drawFrameAxes(picture, k.matrix, k.distortion, seen.pose.rvec, seen.pose.tvec,
                      float(cube.estimator().model().edge * 0.75), 2 * thick);
  }
  std::ostringstream line;
  line << StatusName(seen.status);
  if (seen.status != engine::ArTrackableStatus::NoPose)
    line << std::fixed << std::setprecision(2) << "  " << cv::norm(seen.pose.tvec) << " m  "
         << seen.raw.faces.size() << " faces  " << seen.raw.rmsPixels << " px";
  std::string note = tracker::NoPoseReason(seen);
  if (!note.empty()) line << "  (" << note << ")";
  // The same text twice, thick black under thin white, stays legible on light and dark pictures.
  cv::putText(picture, line.str(), cv::Point(10, 28 * thick), cv::FONT_HERSHEY_SIMPLEX, 0.8 * thick,
              cv::Scalar(0, 0, 0), 4 * thick, cv::LINE_AA);
  cv::putText(picture, line.str(), cv::Point(10, 28 * thick), cv::FONT_HERSHEY_SIMPLEX, 0.8 * thick,
              cv::Scalar(255, 255, 255), thick, cv::LINE_AA);
  return picture;
}

}  // namespace
#endif

CommandRunner AddTrackCommand(CLI::App& app) {
  struct Options {
    std::string camera, calibration, csv, screenshot, dataset, data;
    double cubeSize = 72;
    bool headless = false;
  };
  // The parser fills this after the function has returned, and the runner's capture keeps it alive
  // until then.
  auto options = std::make_shared<Options>();
  CLI::App* track = app.add_subcommand("track", "Show what the camera tracker sees: faces, pose, error and status per frame");
  track->add_option("--camera", options->camera, "Camera device number, video file or image folder")->required();
  track->add_option("--calibration", options->calibration,
                    "The camera's calibration file (from cubestory calibrate); default: a camera device's calibration "
                    "kept by calibrate, else the default lens for its frames' shape; a file's frames: a 60 degree field of view");
  track->add_option("--data", options->data, "The data folder where camera devices' calibrations are kept (default: the user's)");
  track->add_option("--csv", options->csv, "Write one line per frame to this file ('-' for stdout)");
  track->add_option("--cube-size", options->cubeSize, "The printed cube's edge in millimetres (default 72)")
      ->check(CLI::Range(5.0, 1000.0));
  track->add_option("--dataset", options->dataset, "The dataset description of the cube (default content/resources/FlennCube.xml)");
  track->add_option("--screenshot", options->screenshot, "Write the last frame with its overlay to this PNG file");
  track->add_flag("--headless", options->headless, "No window: read a video file or image folder to its end");
  // Returns 2 for a combination of options, a dataset or a calibration it cannot work with, and 1
  // when the camera, the frames or an output fails.
  return [options]() -> int {
#ifndef CUBESTORY_CAMERA_TRACKER
    (void)options;
    std::cerr << "cubestory track: this build has no camera tracker (OpenCV with its ArUco module "
                 "was not found when it was built)\n";
    return 1;
#else
    const Options& o = *options;
    // Digits alone mean a device: "0" is one, "clip0.mp4" is a file.
    const bool device = !o.camera.empty() && o.camera.find_first_not_of("0123456789") == std::string::npos;
    std::string why;
    bool window = !o.headless && desktop::DisplayAvailable(&why);
    if (!o.headless && !window) std::cerr << "cubestory track: " << why << "; running headless\n";
    // Tested after the display check, so it also covers a run that fell back to headless because
    // there is no display.
    if (!window && device) {
      std::cerr << "cubestory track: --camera " << o.camera
                << ": a camera device needs the window (it never ends); headless, give a video file or image folder\n";
      return 2;
    }
    std::string dataset = o.dataset.empty() ? "content/resources/FlennCube.xml" : o.dataset;
    std::string error;
    // The option is in millimetres and the model in metres: 72 becomes 0.072. Positions and
    // distances reported later are therefore metres.
    auto model = tracker::LoadCubeModel(dataset, o.cubeSize / 1000, error);
    if (!model) {
      std::cerr << "cubestory track: " << error << "\n";
      return 2;
    }
    // An explicit calibration wins over the one kept for a device, and other sources get an
    // assumed lens. All this is settled before the source is opened, so a bad calibration file is
    // reported without touching the camera.
    std::optional<tracker::CameraIntrinsics> intrinsics;
    if (!o.calibration.empty()) {
      intrinsics = tracker::CameraIntrinsics::Load(o.calibration, error);
      if (!intrinsics) {
        std::cerr << "cubestory track: --calibration " << error << "\n";
        return 2;
      }
    } else if (tracker::IsCameraDeviceNumber(o.camera)) {
      auto lens = tracker::LensForCameraDevice(tracker::VideoDeviceName(std::stoi(o.camera)),
                                               o.data.empty() ? DefaultDataFolder() : o.data);
      if (!lens.warning.empty()) std::cerr << "cubestory track: warning: " << lens.warning << "\n";
      std::cout << "--camera " << o.camera << ": " << lens.note << "\n";
      intrinsics = lens.intrinsics;
    } else {
      // No frame has been read yet, so the lens is made for an assumed 1280x720 picture.
      intrinsics = tracker::CameraIntrinsics::FromFieldOfView({1280, 720});
    }
    auto source = tracker::OpenFrameSource(o.camera, 30, error);
    if (!source) {
      std::cerr << "cubestory track: --camera " << error << "\n";
      return 1;
    }
    std::ofstream csvFile;
    // Null means that no CSV was asked for. It points at std::cout or at `csvFile`, which has to
    // live as long as the loop.
    std::ostream* csv = nullptr;
    if (o.csv == "-") {
      csv = &std::cout;
    } else if (!o.csv.empty()) {
      csvFile.open(o.csv, std::ios::trunc);
      if (!csvFile) {
        std::cerr << "cubestory track: --csv " << o.csv << ": cannot be written\n";
        return 1;
      }
      csv = &csvFile;
    }
    // With the CSV on standard output, the status lines go to standard error, so the CSV stays whole.
    std::ostream& report = o.csv == "-" ? std::cerr : std::cout;
    // Thirteen columns. Each row below must write twelve commas whatever the status, or the
    // columns shift.
    if (csv)
      *csv << "frame,seconds,status,faces,markers,x_m,y_m,z_m,rx_deg,ry_deg,rz_deg,reprojection_px,note\n";

    tracker::CubeTracker cube(*model, *intrinsics);
    // Gives headless frames their time, as they are read faster than they were filmed. It must be
    // taken before `source` is moved into the capture below.
    const double period = source->framePeriod() > 0 ? source->framePeriod() : 1 / 30.0;
    std::unique_ptr<tracker::CameraCapture> capture;
    if (window) {
      // From here the capture owns the source and `source` is null; only the headless branch of
      // the loop may read from it.
      capture = std::make_unique<tracker::CameraCapture>(std::move(source));
      capture->Start();
      cv::namedWindow("cubestory track", cv::WINDOW_AUTOSIZE);
    }
    // `frame` counts the frames taken by this loop, `seen` is the capture's sequence number of the
    // last one taken, and `tracked` counts those with status Tracked.
    uint64_t frame = 0, seen = 0, tracked = 0;
    cv::Size size;
    cv::Mat last;
    std::vector<double> errors;
    engine::ArTrackableStatus shown = engine::ArTrackableStatus::NoPose;
    for (;;) {
      cv::Mat image;
      double seconds = 0;
      if (window) {
        auto got = capture->Latest(seen);
        if (!got) {
          if (capture->ended()) break;
          // Besides pausing for 5 ms, waitKey lets the window handle its events; without it the
          // window would freeze while no new frame comes. Key 27 is Escape.
          int key = cv::waitKey(5);
          if (key == 27 || key == 'q') break;
          continue;
        }
        seen = got->sequence;
        image = got->image;
        seconds = got->seconds;
      } else {
        auto got = source->Read();
        if (!got) break;
        image = *got;
        // Frame 45 at 30 frames a second is at 1.5 s, however long the reading took.
        seconds = double(frame) * period;
      }
      // Scales 16-bit samples into the 8-bit range: 51200 / 256 is 200. Other depths keep their
      // values and are clipped to 0..255.
      if (image.depth() != CV_8U) image.convertTo(image, CV_8U, image.depth() == CV_16U ? 1.0 / 256 : 1.0);
      if (image.channels() != 1 && image.channels() != 3 && image.channels() != 4) {
        std::cerr << "cubestory track: frame " << frame << ": " << image.channels() << " channels; skipped\n";
        // A skipped frame still counts, so later frame numbers and headless times stay in step
        // with the source. It gets no CSV row.
        ++frame;
        continue;
      }
      // The size is empty before the first frame, so only a later change is reported.
      if (image.size() != size) {
        if (!size.empty())
          report << "frame " << frame << ": the frames change size from " << size.width << "x" << size.height
                    << " to " << image.cols << "x" << image.rows << "\n";
        size = image.size();
      }
      const tracker::TrackedCube& t = cube.Process(image, seconds);
      // Held frames are left out, so the count and the median cover only poses with status
      // Tracked.
      if (t.status == engine::ArTrackableStatus::Tracked) {
        ++tracked;
        errors.push_back(t.raw.rmsPixels);
      }
      // Reports changes of status, not every frame. The test for frame 0 is needed because `shown`
      // starts as NoPose, and a cube not found at first would otherwise go unmentioned.
      if (t.status != shown || frame == 0) {
        report << "frame " << frame << ": " << tracker::DescribeTracked(t, cube.estimator().model()) << "\n";
        shown = t.status;
      }
      if (csv) {
        *csv << frame << "," << std::fixed << std::setprecision(3) << seconds << "," << StatusName(t.status) << ",";
        // Face names are joined with spaces, so they stay within one CSV column.
        std::string faces;
        for (int id : t.status == engine::ArTrackableStatus::Tracked ? t.raw.faces : std::vector<int>{})
          faces += (faces.empty() ? "" : " ") + cube.estimator().model().FaceWithMarker(id)->name;
        *csv << faces << "," << t.markers.size() << ",";
        // The angles are the parts of a rotation vector (axis times angle) turned into degrees,
        // not successive turns about x, y and z. A quarter turn about z alone is 0, 0, 1.5708 and
        // is written as 0.00,0.00,90.00. Without a pose the six columns stay empty but keep their
        // commas.
        if (t.status != engine::ArTrackableStatus::NoPose) {
          *csv << std::setprecision(4) << t.pose.tvec[0] << "," << t.pose.tvec[1] << "," << t.pose.tvec[2] << ","
               << std::setprecision(2) << t.pose.rvec[0] * 180 / CV_PI << "," << t.pose.rvec[1] * 180 / CV_PI << ","
               << t.pose.rvec[2] * 180 / CV_PI << ",";
        } else {
          *csv << ",,,,,,";
        }
        // A held pose has position and angles but leaves this column empty.
        if (t.status == engine::ArTrackableStatus::Tracked) *csv << std::setprecision(3) << t.raw.rmsPixels;
        *csv << "," << tracker::NoPoseReason(t) << "\n";
      }
      // The overlay is drawn only if someone will see it. `last` outlives the loop because the
      // screenshot shows the final frame.
      if (window || !o.screenshot.empty()) last = Overlay(image, cube, t);
      if (window) {
        cv::imshow("cubestory track", last);
        // imshow paints only when waitKey runs, so this call is needed even if no key is pressed.
        int key = cv::waitKey(1);
        if (key == 27 || key == 'q') break;
      }
      ++frame;
    }
    if (capture) capture->Stop();
    if (window) cv::destroyAllWindows();
    // With no frame read, `last` is empty and nothing is written; the check on `frame` below then
    // reports the failure.
    if (!o.screenshot.empty() && !last.empty() && !cv::imwrite(o.screenshot, last)) {
      std::cerr << "cubestory track: --screenshot " << o.screenshot << ": cannot be written\n";
      return 1;
    }
    report << frame << " frames, tracked in " << tracked;
    // A median keeps a few bad frames from hiding the usual quality: 0.4, 0.5 and 6.0 px give
    // 0.50. It is left out when no frame was tracked.
    if (!errors.empty()) report << ", median reprojection error " << std::setprecision(2) << std::fixed << tracker::Median(errors) << " px";
    report << "\n";
    // A source can open and still deliver nothing; the exit code lets a script notice.
    if (frame == 0) {
      std::cerr << "cubestory track: --camera " << o.camera << ": no frame could be read\n";
      return 1;
    }
    return 0;
#endif
  };
}

}  // namespace tools
