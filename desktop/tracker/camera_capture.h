#pragma once
// Camera frames on their own thread. The capture thread reads frames as fast as the source gives
// them and keeps only the latest; the main thread takes it when it wants one, so a slow app frame
// never queues stale images and the pose of a frame is ready in the first app frame after it.
//
// Sources: a camera device by number ("0"), a video file, or a folder of images (PNG or JPEG,
// played in name order, paced at the given rate). Files and folders end after their last frame.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <opencv2/core.hpp>

namespace tracker {

struct CapturedFrame {
  cv::Mat image;         // BGR or gray, as the source gives it
  uint64_t sequence = 0; // 1 for the first frame of this capture
  double seconds = 0;    // capture time on a steady clock (seconds since the capture started)
};

class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // The next frame; empty at the end of the source or on a read failure.
  virtual std::optional<cv::Mat> Read() = 0;
  virtual bool hasTorch() const { return false; }
  // A paced source (a file) says how long to wait between frames; a camera paces itself (0).
  virtual double framePeriod() const { return 0; }
};

// "N" (digits only) opens camera device N, an existing folder its images, anything else a video
// file. Empty with `error` (what and where) when it cannot be opened.
std::unique_ptr<FrameSource> OpenFrameSource(const std::string& spec, double filesPerSecond,
                                             std::string& error);

class CameraCapture {
 public:
  // `lockstep`: no thread; Advance() reads the frames due by a simulated time instead, so a file
  // gives the same frames at the same app frames on every run (headless runs).
  explicit CameraCapture(std::unique_ptr<FrameSource> source, bool lockstep = false);
  ~CameraCapture();
  CameraCapture(const CameraCapture&) = delete;
  CameraCapture& operator=(const CameraCapture&) = delete;

  void Start();
  void Stop();
  bool running() const { return running_; }
  // The newest frame when it is newer than `after` (a sequence number).
  std::optional<CapturedFrame> Latest(uint64_t after) const;
  // The source ended (or failed) and the thread stopped by itself.
  bool ended() const { return ended_; }
  bool hasTorch() const { return source_->hasTorch(); }
  bool lockstep() const { return lockstep_; }
  // In lockstep: reads every frame due by `seconds` since the start (a file at its own rate, a
  // folder or camera at 30 a second) and keeps the last as the latest.
  void Advance(double seconds);

 private:
  void Run();

  std::unique_ptr<FrameSource> source_;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  CapturedFrame latest_;
  std::atomic<bool> running_{false};
  std::atomic<bool> stop_{false};
  std::atomic<bool> ended_{false};
  bool lockstep_ = false;
  double nextFrameSeconds_ = 0;
};

}  // namespace tracker
