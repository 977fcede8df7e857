/*
 * Opens a camera, video file or image folder as a stream of frames and keeps the newest one for
 * another thread to fetch. OpenFrameSource picks the source; CameraCapture owns it and pulls
 * frames either on a thread in Run or, in lockstep, through the caller's Advance. Both publish
 * into latest_ under mutex_, and Latest compares sequence numbers to tell whether a frame is new.
 * A source that runs dry sets ended_ for good, after which Start does nothing.
 */
#include "desktop/tracker/camera_capture.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

namespace tracker {
namespace {

class VideoSource final : public FrameSource {
 public:
  VideoSource(cv::VideoCapture capture, double period) : capture_(std::move(capture)), period_(period) {}
  std::optional<cv::Mat> Read() override {
    cv::Mat frame;
    if (!capture_.read(frame) || frame.empty()) return std::nullopt;
    return frame;
  }
  double framePeriod() const override { return period_; }

 private:
  cv::VideoCapture capture_;
  double period_;
};

class FolderSource final : public FrameSource {
 public:
  FolderSource(std::vector<std::filesystem::path> files, double period)
      : files_(std::move(files)), period_(period) {}
  std::optional<cv::Mat> Read() override {
    while (next_ < files_.size()) {
      // An unreadable image is skipped and the next one tried, so only running out of files ends
      // the folder.
      cv::Mat frame = cv::imread(files_[next_++].string(), cv::IMREAD_UNCHANGED);
      if (!frame.empty()) return frame;
    }
    return std::nullopt;
  }
  double framePeriod() const override { return period_; }

 private:
  std::vector<std::filesystem::path> files_;
  size_t next_ = 0;
  double period_;
};

bool IsImage(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

}  // namespace

std::unique_ptr<FrameSource> OpenFrameSource(const std::string& spec, double filesPerSecond,
                                             std::string& error) {
  const double period = filesPerSecond > 0 ? 1.0 / filesPerSecond : 0;
  // At most three digits, so std::stoi cannot overflow; "1234" is looked up as a path instead.
  bool digits = !spec.empty() && spec.size() <= 3 &&
                std::all_of(spec.begin(), spec.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (digits) {
    // Named back ends: probing every one (CAP_ANY) loads camera-tethering and media-framework
    // plugins that leak and print errors for sources they do not handle.
    cv::VideoCapture capture(std::stoi(spec), cv::CAP_V4L2);
    if (!capture.isOpened()) {
      error = "camera " + spec + ": cannot be opened (no such device, or it is busy)";
      return nullptr;
    }
    return std::make_unique<VideoSource>(std::move(capture), 0.0);
  }
  std::error_code ec;
  if (std::filesystem::is_directory(spec, ec)) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(spec, ec))
      if (entry.is_regular_file() && IsImage(entry.path())) files.push_back(entry.path());
    // Directory order is unspecified. Paths compare as text, so "10.png" plays before "9.png".
    std::sort(files.begin(), files.end());
    if (files.empty()) {
      error = spec + ": the folder holds no PNG or JPEG images";
      return nullptr;
    }
    return std::make_unique<FolderSource>(std::move(files), period);
  }
  if (!std::filesystem::is_regular_file(spec, ec)) {
    error = spec + ": no such camera, video file or image folder";
    return nullptr;
  }
  cv::VideoCapture capture(spec, cv::CAP_FFMPEG);
  if (!capture.isOpened()) {
    error = spec + ": not a video this build can read";
    return nullptr;
  }
  double fps = capture.get(cv::CAP_PROP_FPS);
  // A reported 25 fps gives 0.04 s a frame; zero, or 1000 and up, falls back to the caller's rate.
  return std::make_unique<VideoSource>(std::move(capture),
                                       fps > 0 && fps < 1000 ? 1.0 / fps : period);
}

CameraCapture::CameraCapture(std::unique_ptr<FrameSource> source, bool lockstep)
    : source_(std::move(source)), lockstep_(lockstep) {}

void CameraCapture::Advance(double seconds) {
  if (!lockstep_ || !running_ || ended_) return;
  const double period = source_->framePeriod() > 0 ? source_->framePeriod() : 1 / 30.0;
  // With a period of 0.04 s, a first call at 0.1 s reads the frames due at 0, 0.04 and 0.08. The
  // small tolerance keeps a frame whose added-up time rounds just above `seconds` from slipping to
  // the next call.
  while (nextFrameSeconds_ <= seconds + 1e-9) {
    std::optional<cv::Mat> frame = source_->Read();
    if (!frame) {
      ended_ = true;
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    latest_.image = std::move(*frame);
    latest_.sequence += 1;
    latest_.seconds = nextFrameSeconds_;
    nextFrameSeconds_ += period;
  }
}

CameraCapture::~CameraCapture() { Stop(); }

void CameraCapture::Start() {
  // Run sets ended_ before it clears running_, so a thread that finished by itself is not replaced
  // here while still joinable, which would terminate the program.
  if (running_ || ended_) return;
  stop_ = false;
  running_ = true;
  if (lockstep_) return;
  thread_ = std::thread([this] { Run(); });
}

void CameraCapture::Stop() {
  {
    // Setting stop_ under the mutex keeps it from falling between Run's check and its sleep, where
    // the wake-up would be lost.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  running_ = false;
}

std::optional<CapturedFrame> CameraCapture::Latest(uint64_t after) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (latest_.sequence <= after) return std::nullopt;
  return latest_;
}

void CameraCapture::Run() {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto due = start;
  uint64_t sequence;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Numbering carries on across restarts: a reader that last saw 40 would ignore a new frame 1.
    sequence = latest_.sequence;
  }
  while (!stop_) {
    std::optional<cv::Mat> frame = source_->Read();
    if (!frame) {
      ended_ = true;
      break;
    }
    double period = source_->framePeriod();
    if (period > 0) {
      // A file plays at its own rate: hold each frame back until its time comes.
      std::unique_lock<std::mutex> lock(mutex_);
      // Waiting releases the mutex, so Latest is not held up meanwhile. Due times add up from the
      // start, so one slow read does not push back the later frames.
      if (wake_.wait_until(lock, due, [this] { return stop_.load(); })) break;
      due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    latest_.image = std::move(*frame);
    latest_.sequence = ++sequence;
    latest_.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  }
  running_ = false;
}

}  // namespace tracker
