#pragma once
// Screen recording: the window's frames and the mixed sound encoded to an MP4 file (H.264 video,
// AAC sound) by FFmpeg's libraries. Encoding runs on a thread of its own: the main thread only
// copies a frame into a free buffer, and the audio thread only appends samples, so recording never
// holds up a frame. Video frames are stamped by the frame rate: each pushed frame fills the frame
// slots that came due since the previous one (a slow frame repeats, a fast one is skipped), so the
// file keeps the real time; sound is stamped by its sample count from the start and ends with the
// pictures. The file is a fragmented MP4 (a fragment a second), playable even when never stopped.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace desktop {

struct RecordingSettings {
  std::string path;      // the .mp4 file (its folder must exist)
  int width = 1280;      // even
  int height = 720;      // even
  int frameRate = 30;
  int sampleRate = 48000;  // of the pushed sound: interleaved stereo float
};

class ScreenRecorder {
 public:
  // Frames waiting for the encoder beyond this are dropped (and counted).
  static constexpr size_t kMaxQueuedFrames = 8;

  ScreenRecorder();
  ~ScreenRecorder();
  ScreenRecorder(const ScreenRecorder&) = delete;
  ScreenRecorder& operator=(const ScreenRecorder&) = delete;

  // Opens the file and the encoders; false with the reason (nothing is left running).
  bool Start(const RecordingSettings& settings, std::string* error);
  bool running() const { return running_; }
  // Main thread: a frame of rgba pixels (rows bottom to top, as read back from GL) seen
  // `seconds` after the start. Any size: it is scaled to the recording's.
  void PushFrame(const uint8_t* rgba, int width, int height, double seconds);
  // Any thread: interleaved stereo samples.
  void PushAudio(const float* samples, int frames);
  // Encodes what is queued, finishes the file and stops the thread; false with the reason when
  // anything failed on the way.
  bool Stop(std::string* error);

  int framesEncoded() const { return framesEncoded_; }
  int framesDropped() const { return framesDropped_; }
  const RecordingSettings& settings() const { return settings_; }

 private:
  struct Encoder;
  struct Frame {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    int64_t index = 0;  // the frame slot it fills
  };
  void Run();

  RecordingSettings settings_;
  std::unique_ptr<Encoder> encoder_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Frame> frames_;
  std::vector<std::vector<uint8_t>> spare_;  // buffers to reuse
  std::vector<float> audio_;                 // pushed, not yet taken by the encoder
  int64_t nextSlot_ = 0;
  bool stopping_ = false;
  std::atomic<bool> running_{false};
  std::atomic<int> framesEncoded_{0};
  std::atomic<int> framesDropped_{0};
  std::string error_;  // the first failure of the encoding thread
};

}  // namespace desktop
