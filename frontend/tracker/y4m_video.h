#pragma once
// Raw video in the YUV4MPEG2 form (".y4m", 4:2:0): what a browser's fake camera plays and what
// the tracker's programs read frame by frame, the same pixels in every form (no codec between).
//
// The frames here are 8-bit gray pictures (what the tracker works on). They are stored as
// limited-range luma (16..235, as players and browsers read y4m) with neutral chroma, and read
// back from the luma alone, so a gray level survives the round trip within one level.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <opencv2/core.hpp>

namespace tracker {

struct Y4mFormat {
  int width = 0, height = 0;
  int rateNumerator = 30, rateDenominator = 1;  // frames per second, as a fraction
  double framesPerSecond() const { return double(rateNumerator) / rateDenominator; }
};

class Y4mWriter {
 public:
  // Empty with `error` set (the path and why) when the file cannot be made, or the size is not
  // even on both axes (4:2:0 halves them) or the rate is not positive.
  static std::unique_ptr<Y4mWriter> Create(const std::string& path, const Y4mFormat& format,
                                           std::string& error);
  ~Y4mWriter();
  // `gray` must be CV_8UC1 of the format's size. False (with `error`) on a short write.
  bool Write(const cv::Mat& gray, std::string& error);
  // Flushes and closes; false (with `error`) when the file did not take all of it.
  bool Close(std::string& error);

 private:
  Y4mWriter(std::FILE* file, std::string path, Y4mFormat format);
  std::FILE* file_;
  std::string path_;
  Y4mFormat format_;
  std::string chroma_;  // both chroma planes of a frame, neutral
};

class Y4mReader {
 public:
  // Empty with `error` set (the path and what is wrong with its header) unless the file is a
  // 4:2:0 YUV4MPEG2 stream of a sensible size.
  static std::unique_ptr<Y4mReader> Open(const std::string& path, std::string& error);
  ~Y4mReader();
  const Y4mFormat& format() const { return format_; }
  // The next frame as gray (CV_8UC1); empty at the end. A frame cut short or a missing frame
  // marker ends the stream with `error` set (which frame and why).
  std::optional<cv::Mat> Read(std::string& error);
  int framesRead() const { return frames_; }

 private:
  Y4mReader(std::FILE* file, std::string path, Y4mFormat format);
  std::FILE* file_;
  std::string path_;
  Y4mFormat format_;
  int frames_ = 0;
  std::string plane_;
};

}  // namespace tracker
