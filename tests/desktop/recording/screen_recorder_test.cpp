#include "desktop/recording/screen_recorder.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "tests/support/temp_folder.h"

namespace desktop {
namespace {

// The default ok of false is what a caller gets when the file cannot be opened; true means both a
// video and an audio stream were found and given a decoder context.
struct Decoded {
  int videoFrames = 0;
  double frameRate = 0;
  int width = 0, height = 0;
  double audioSeconds = 0;
  double audioRms = 0;
  bool ok = false;
};

// Decodes a recording with the same libraries: every picture, and the sound's length and level.
Decoded Decode(const std::string& path) {
  Decoded d;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return d;
  avformat_find_stream_info(format, nullptr);
  // Slot 0 is video and slot 1 audio throughout; a slot stays null when its stream is missing.
  AVCodecContext* codecs[2] = {nullptr, nullptr};
  int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  int audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  int streams[2] = {video, audio};
  for (int i = 0; i < 2; ++i) {
    if (streams[i] < 0) continue;
    AVCodecParameters* par = format->streams[streams[i]]->codecpar;
    codecs[i] = avcodec_alloc_context3(avcodec_find_decoder(par->codec_id));
    // The stream's parameters are copied before opening because H.264 and AAC in MP4 keep decoder
    // setup data there, outside the packets.
    avcodec_parameters_to_context(codecs[i], par);
    avcodec_open2(codecs[i], avcodec_find_decoder(par->codec_id), nullptr);
  }
  if (video >= 0) {
    d.frameRate = av_q2d(format->streams[video]->r_frame_rate);
    d.width = format->streams[video]->codecpar->width;
    d.height = format->streams[video]->codecpar->height;
  }
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  double sum = 0;
  long samples = 0;
  auto drain = [&](int which) {
    // One packet may yield no frame or several, so this reads until the decoder reports a negative
    // code, meaning it wants more input, has ended or failed.
    while (avcodec_receive_frame(codecs[which], frame) >= 0) {
      if (which == 0) {
        ++d.videoFrames;
      } else {
        for (int i = 0; i < frame->nb_samples; ++i) {
          float s = reinterpret_cast<const float*>(frame->data[0])[i];  // planar float, left
          sum += double(s) * s;
        }
        samples += frame->nb_samples;
      }
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    int which = packet->stream_index == video ? 0 : packet->stream_index == audio ? 1 : -1;
    if (which >= 0 && codecs[which]) {
      avcodec_send_packet(codecs[which], packet);
      drain(which);
    }
    // Each read hands over a reference to packet data, which must be released before the packet is
    // reused.
    av_packet_unref(packet);
  }
  for (int i = 0; i < 2; ++i)
    if (codecs[i]) {
      // A null packet tells the decoder that input has ended, so it releases frames it was still
      // holding; without this the last pictures could be missing from the count.
      avcodec_send_packet(codecs[i], nullptr);
      drain(i);
    }
  // Samples are counted per channel, so 144000 at 48000 Hz would be 3 seconds.
  if (audio >= 0 && codecs[1] && codecs[1]->sample_rate > 0) d.audioSeconds = double(samples) / codecs[1]->sample_rate;
  d.audioRms = samples ? std::sqrt(sum / samples) : 0;
  d.ok = codecs[0] != nullptr && codecs[1] != nullptr;
  av_frame_free(&frame);
  av_packet_free(&packet);
  for (auto*& c : codecs) avcodec_free_context(&c);
  avformat_close_input(&format);
  return d;
}

// A moving scene: a white bar crossing a dark frame.
std::vector<uint8_t> Picture(int width, int height, int barX) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 30);
  for (int y = 0; y < height; ++y)
    for (int x = barX; x < std::min(width, barX + 20); ++x)
      for (int c = 0; c < 3; ++c) rgba[(static_cast<size_t>(y) * width + x) * 4 + c] = 255;
  return rgba;
}

TEST(ScreenRecorderTest, ThreeSecondsDecodeToNinetyFramesAndTheMixedSound) {
  test_support::TempFolder tmp;
  ScreenRecorder recorder;
  RecordingSettings settings;
  settings.path = (tmp.path() / "take.mp4").string();
  settings.width = 320;
  settings.height = 180;
  settings.frameRate = 30;
  std::string error;
  ASSERT_TRUE(recorder.Start(settings, &error)) << error;
  // Frames at 60 per second in real time, as a window shows them (every other one is due), of a
  // window of another size; the sound in device-sized buffers, a tone at 0.5.
  constexpr double kPi = 3.14159265358979;
  // 1024 stereo pairs, left and right interleaved.
  std::vector<float> buffer(1024 * 2);
  long sample = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < 180; ++frame) {
    // Each wake-up is measured from the fixed start, so time spent pushing one frame does not add
    // up over the run.
    std::this_thread::sleep_until(start + std::chrono::microseconds(frame * 1000000 / 60));
    recorder.PushFrame(Picture(400, 240, frame * 2).data(), 400, 240, frame / 60.0);
    // At 48000 Hz a 60th of a second is 800 samples. Blocks of 1024 run ahead, so some frames push
    // none: after four blocks 4096 samples already cover the fifth frame's 4000. The run ends at
    // 141 blocks, 144384 samples or 3.008 seconds.
    while (sample < (frame + 1) * 800) {
      for (int i = 0; i < 1024; ++i, ++sample)
        buffer[i * 2] = buffer[i * 2 + 1] = static_cast<float>(0.5 * std::sin(2 * kPi * 440 * sample / 48000.0));
      recorder.PushAudio(buffer.data(), 1024);
    }
  }
  ASSERT_TRUE(recorder.Stop(&error)) << error;
  EXPECT_EQ(recorder.framesDropped(), 0);
  // 180 pushed pictures span 3 seconds, which at 30 per second is 90.
  EXPECT_EQ(recorder.framesEncoded(), 90);

  Decoded d = Decode(settings.path);
  ASSERT_TRUE(d.ok) << "an MP4 with H.264 video and AAC sound";
  EXPECT_EQ(d.width, 320);
  EXPECT_EQ(d.height, 180);
  EXPECT_NEAR(d.videoFrames, 90, 1);
  EXPECT_NEAR(d.frameRate, 30, 0.01);
  EXPECT_NEAR(d.audioSeconds, 3.0, 0.1);
  // A sine's RMS is its peak over the square root of 2, here about 0.354; 3 percent is left for
  // lossy coding and padding.
  EXPECT_NEAR(d.audioRms, 0.5 / std::sqrt(2.0), 0.5 / std::sqrt(2.0) * 0.03);
}

// Pushes `seconds` of pictures at the frame rate and of a tone, as fast as the encoder takes them.
void Record(ScreenRecorder& recorder, double pictureSeconds, double soundSeconds) {
  const int rate = recorder.settings().frameRate;
  for (int frame = 0; frame < pictureSeconds * rate; ++frame) {
    recorder.PushFrame(Picture(320, 180, frame % 300).data(), 320, 180, double(frame) / rate);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::vector<float> buffer(1024 * 2, 0.25f);
  for (long sample = 0; sample < soundSeconds * 48000; sample += 1024) recorder.PushAudio(buffer.data(), 1024);
}

RecordingSettings SmallRecording(const test_support::TempFolder& tmp) {
  RecordingSettings settings;
  settings.path = (tmp.path() / "take.mp4").string();
  settings.width = 320;
  settings.height = 180;
  settings.frameRate = 30;
  return settings;
}

TEST(ScreenRecorderTest, TheSoundEndsWithThePictures) {
  for (double soundSeconds : {2.35, 1.6}) {  // the mixer ahead of the frames, and behind them
    SCOPED_TRACE(soundSeconds);
    test_support::TempFolder tmp;
    ScreenRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Start(SmallRecording(tmp), &error)) << error;
    Record(recorder, 2.0, soundSeconds);
    ASSERT_TRUE(recorder.Stop(&error)) << error;
    Decoded d = Decode(recorder.settings().path);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.videoFrames, 60);
    EXPECT_NEAR(d.audioSeconds, 2.0, 0.03);
  }
}

// A recording is a fragmented MP4: killed before it could finish, it plays up to its last
// fragment instead of lacking the index that a plain MP4 writes at the end.
TEST(ScreenRecorderTest, ARecordingKilledMidwayStillPlays) {
  test_support::TempFolder tmp;
  const RecordingSettings settings = SmallRecording(tmp);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ScreenRecorder recorder;
    std::string error;
    if (!recorder.Start(settings, &error)) _exit(2);
    Record(recorder, 3.0, 3.0);
    while (recorder.framesEncoded() < 90) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The muxer holds video until the sound of the same time is encoded, so the fragments of the
    // first two seconds reach the file some while after the frames are in. Wait until the file
    // stops growing rather than for a fixed time, which a loaded machine can outlast.
    std::error_code ignored;
    std::uintmax_t size = 0;
    for (int still = 0, round = 0; still < 6 && round < 400; ++round) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const std::uintmax_t now = std::filesystem::file_size(settings.path, ignored);
      still = (now == size && now > 0) ? still + 1 : 0;
      size = now;
    }
    raise(SIGKILL);  // never stopped
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the recording child exited with " << WEXITSTATUS(status);
  Decoded d = Decode(settings.path);
  ASSERT_TRUE(d.ok) << "an MP4 that opens and holds both tracks";
  EXPECT_GE(d.videoFrames, 60) << "all but the last second";
  EXPECT_GT(d.audioSeconds, 1.5);
}

TEST(ScreenRecorderTest, AFileThatCannotBeWrittenIsARefusedStart) {
  ScreenRecorder recorder;
  RecordingSettings settings;
  settings.path = "/no/such/folder/take.mp4";
  std::string error;
  EXPECT_FALSE(recorder.Start(settings, &error));
  // The error has to name the path, and the recorder must stay stopped after the refusal.
  EXPECT_NE(error.find("/no/such/folder/take.mp4"), std::string::npos) << error;
  EXPECT_FALSE(recorder.running());
}

}  // namespace
}  // namespace desktop
