#include "desktop/recording/screen_recorder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace desktop {

namespace {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace

// Owns every FFmpeg object of one recording. The members start as null and the free functions
// accept null, so Start can drop a half-built Encoder at any failure.
struct ScreenRecorder::Encoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  SwsContext* scale = nullptr;
  // The source size that `scale` was built for; Run rebuilds the scaler when a frame differs.
  int scaleWidth = 0, scaleHeight = 0;
  SwrContext* resample = nullptr;
  AVFrame* picture = nullptr;
  AVFrame* sound = nullptr;
  AVPacket* packet = nullptr;
  // Samples per channel encoded so far, which is the timestamp of the next sound block.
  int64_t soundSamples = 0;
  bool fileOpen = false;

  ~Encoder() {
    // The file handle lives inside the format context, so it is closed before that context is
    // freed.
    if (fileOpen) avio_closep(&format->pb);
    sws_freeContext(scale);
    swr_free(&resample);
    av_frame_free(&picture);
    av_frame_free(&sound);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_free_context(format);
  }

  // Sends a frame (null: the end) and writes every packet it gives; "" or the reason.
  std::string Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    int sent = avcodec_send_frame(codec, frame);
    if (sent < 0) return "the encoder refused a frame: " + AvError(sent);
    for (;;) {
      int got = avcodec_receive_packet(codec, packet);
      // Both codes are normal ends: EAGAIN means the encoder wants another frame, EOF that the
      // flush begun by a null frame is complete. Draining this far each time leaves room for the
      // next send.
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return {};
      if (got < 0) return "the encoder failed: " + AvError(got);
      // The encoder counts in its own time base, while writing the header may have changed the
      // stream's. From 1/30 to 1/15360, timestamp 3 becomes 1536.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // This call takes over the packet's data and leaves the packet blank, so the loop can reuse
      // it without an unref.
      int written = av_interleaved_write_frame(format, packet);
      if (written < 0) return "cannot write the recording: " + AvError(written);
    }
  }
};

ScreenRecorder::ScreenRecorder() = default;

// Destroying a std::thread that is still joinable ends the program, so a running recording is
// stopped first.
ScreenRecorder::~ScreenRecorder() {
  std::string ignored;
  if (running_) Stop(&ignored);
}

bool ScreenRecorder::Start(const RecordingSettings& settings, std::string* error) {
  if (running_) {
    *error = "a recording is running already";
    return false;
  }
  settings_ = settings;
  settings_.width = std::max(2, settings.width / 2 * 2);
  settings_.height = std::max(2, settings.height / 2 * 2);
  settings_.frameRate = std::clamp(settings.frameRate, 1, 120);
  av_log_set_level(AV_LOG_ERROR);  // the encoders' statistics are not for the user
  auto e = std::make_unique<Encoder>();
  auto fail = [&](const std::string& why) {
    *error = "cannot record to " + settings_.path + ": " + why;
    return false;
  };
  int status = avformat_alloc_output_context2(&e->format, nullptr, "mp4", settings_.path.c_str());
  if (status < 0 || !e->format) return fail(AvError(status));

  const AVCodec* h264 = avcodec_find_encoder(AV_CODEC_ID_H264);
  const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
  if (!h264 || !aac) return fail("FFmpeg has no H.264 or no AAC encoder");
  e->video = avcodec_alloc_context3(h264);
  e->video->width = settings_.width;
  e->video->height = settings_.height;
  e->video->time_base = {1, settings_.frameRate};
  e->video->framerate = {settings_.frameRate, 1};
  e->video->pix_fmt = AV_PIX_FMT_YUV420P;
  // A key frame every second: each starts a fragment of the file (below), so a recording that is
  // killed loses at most its last second.
  e->video->gop_size = settings_.frameRate;
  // Fast enough for 720p30 on one core; the encoder thread must keep up with the frames.
  av_opt_set(e->video->priv_data, "preset", "veryfast", 0);
  e->audio = avcodec_alloc_context3(aac);
  e->audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
  e->audio->sample_rate = settings_.sampleRate;
  av_channel_layout_default(&e->audio->ch_layout, 2);
  e->audio->bit_rate = 128000;
  e->audio->time_base = {1, settings_.sampleRate};
  if (e->format->oformat->flags & AVFMT_GLOBALHEADER) {
    e->video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    e->audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  if ((status = avcodec_open2(e->video, h264, nullptr)) < 0) return fail("H.264: " + AvError(status));
  if ((status = avcodec_open2(e->audio, aac, nullptr)) < 0) return fail("AAC: " + AvError(status));
  e->videoStream = avformat_new_stream(e->format, nullptr);
  e->audioStream = avformat_new_stream(e->format, nullptr);
  if (!e->videoStream || !e->audioStream) return fail("no streams");
  avcodec_parameters_from_context(e->videoStream->codecpar, e->video);
  avcodec_parameters_from_context(e->audioStream->codecpar, e->audio);
  e->videoStream->time_base = e->video->time_base;
  e->audioStream->time_base = e->audio->time_base;

  AVChannelLayout stereo;
  av_channel_layout_default(&stereo, 2);
  if (swr_alloc_set_opts2(&e->resample, &stereo, AV_SAMPLE_FMT_FLTP, settings_.sampleRate, &stereo, AV_SAMPLE_FMT_FLT,
                          settings_.sampleRate, 0, nullptr) < 0 ||
      swr_init(e->resample) < 0)
    return fail("no sample converter");

  e->picture = av_frame_alloc();
  e->picture->format = AV_PIX_FMT_YUV420P;
  e->picture->width = settings_.width;
  e->picture->height = settings_.height;
  e->sound = av_frame_alloc();
  e->sound->format = AV_SAMPLE_FMT_FLTP;
  e->sound->sample_rate = settings_.sampleRate;
  e->sound->nb_samples = e->audio->frame_size > 0 ? e->audio->frame_size : 1024;
  av_channel_layout_copy(&e->sound->ch_layout, &e->audio->ch_layout);
  e->packet = av_packet_alloc();
  if (av_frame_get_buffer(e->picture, 0) < 0 || av_frame_get_buffer(e->sound, 0) < 0 || !e->packet)
    return fail("out of memory");

  if ((status = avio_open(&e->format->pb, settings_.path.c_str(), AVIO_FLAG_WRITE)) < 0) return fail(AvError(status));
  e->fileOpen = true;
  // Fragmented MP4: the index comes with each fragment instead of once at the end, and every
  // packet goes to the file as it is written, so a recording cut off by a kill, a crash or a
  // power loss plays up to its last complete fragment.
  AVDictionary* muxing = nullptr;
  av_dict_set(&muxing, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
  e->format->flush_packets = 1;
  status = avformat_write_header(e->format, &muxing);
  av_dict_free(&muxing);
  if (status < 0) return fail(AvError(status));

  encoder_ = std::move(e);
  frames_.clear();
  audio_.clear();
  nextSlot_ = 0;
  stopping_ = false;
  error_.clear();
  framesEncoded_ = 0;
  framesDropped_ = 0;
  running_ = true;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void ScreenRecorder::PushFrame(const uint8_t* rgba, int width, int height, double seconds) {
  if (!running_ || width <= 0 || height <= 0) return;
  // At 30 frames per second, 0.05 s gives 1.5 and so slot 1. The small addition keeps a product
  // that rounding left just under a whole number in the right slot.
  int64_t slot = static_cast<int64_t>(std::floor(seconds * settings_.frameRate + 1e-6));
  if (slot < nextSlot_) return;  // no frame slot came due since the last frame
  std::unique_lock<std::mutex> lock(mutex_);
  if (frames_.size() >= kMaxQueuedFrames) {
    // Counts slots, not calls: with nextSlot_ at 5 and a frame for slot 7, three are added. Run
    // later fills them with the next picture that gets queued.
    framesDropped_ += static_cast<int>(slot - nextSlot_ + 1);
    nextSlot_ = slot + 1;
    return;
  }
  Frame f;
  if (!spare_.empty()) {
    f.rgba = std::move(spare_.back());
    spare_.pop_back();
  }
  // The pixel copy runs unlocked, so neither the audio thread nor the encoder waits for it. The
  // queue can only shrink meanwhile, since frames are added by the main thread alone.
  lock.unlock();
  f.rgba.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
  f.width = width;
  f.height = height;
  f.index = slot;
  lock.lock();
  // The slots skipped since the last frame show the one before: the encoder repeats it.
  frames_.push_back(std::move(f));
  nextSlot_ = slot + 1;
  wake_.notify_one();
}

void ScreenRecorder::PushAudio(const float* samples, int frames) {
  if (!running_ || frames <= 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  // One frame of sound is two floats, left and right.
  audio_.insert(audio_.end(), samples, samples + static_cast<ptrdiff_t>(frames) * 2);
  wake_.notify_one();
}

void ScreenRecorder::Run() {
  Encoder& e = *encoder_;
  int64_t lastIndex = -1;
  std::vector<float> sound;
  auto fail = [&](const std::string& why) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (error_.empty()) error_ = why;
  };
  // Sound is encoded only up to the end of the pictures encoded so far, and at the end it is cut
  // or filled with silence to that end: the two tracks stop together, whatever the mixer had
  // buffered ahead of the last frame.
  auto videoEndSamples = [&] {
    return (lastIndex + 1) * static_cast<int64_t>(settings_.sampleRate) / settings_.frameRate;
  };
  auto encodeSound = [&](bool all) {
    const int n = e.sound->nb_samples;
    const size_t allowed =
        static_cast<size_t>(std::max<int64_t>(0, videoEndSamples() - e.soundSamples)) * 2;
    if (all) sound.resize(allowed, 0.0f);
    const size_t usable = std::min(sound.size(), allowed);
    size_t used = 0;
    while (usable - used >= static_cast<size_t>(n) * 2 || (all && used < usable)) {
      size_t take = std::min(usable - used, static_cast<size_t>(n) * 2);
      std::vector<float> block(static_cast<size_t>(n) * 2, 0.0f);  // the last one padded with silence
      std::memcpy(block.data(), sound.data() + used, take * sizeof(float));
      used += take;
      // The last block is cut to the end where the encoder allows it, else padded.
      int count = n;
      if (take < static_cast<size_t>(n) * 2 && (e.audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME))
        count = static_cast<int>(take / 2);
      if (av_frame_make_writable(e.sound) < 0) return fail("out of memory");
      e.sound->nb_samples = count;
      const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(block.data())};
      swr_convert(e.resample, e.sound->data, count, in, count);
      e.sound->pts = e.soundSamples;
      e.soundSamples += count;
      if (std::string why = e.Encode(e.audio, e.audioStream, e.sound); !why.empty()) return fail(why);
    }
    sound.erase(sound.begin(), sound.begin() + static_cast<ptrdiff_t>(used));
  };
  for (;;) {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, [&] { return stopping_ || !frames_.empty() || audio_.size() >= 2048; });
    bool stop = stopping_ && frames_.empty();
    std::optional<Frame> frame;
    if (!frames_.empty()) {
      frame = std::move(frames_.front());
      frames_.pop_front();
    }
    sound.insert(sound.end(), audio_.begin(), audio_.end());
    audio_.clear();
    lock.unlock();

    if (frame) {
      if (!e.scale || e.scaleWidth != frame->width || e.scaleHeight != frame->height) {
        sws_freeContext(e.scale);
        e.scale = sws_getContext(frame->width, frame->height, AV_PIX_FMT_RGBA, settings_.width, settings_.height,
                                 AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        e.scaleWidth = frame->width;
        e.scaleHeight = frame->height;
      }
      if (e.scale && av_frame_make_writable(e.picture) >= 0) {
        // GL rows run bottom to top: start at the last row and step backwards.
        const int stride = frame->width * 4;
        const uint8_t* top[1] = {frame->rgba.data() + static_cast<ptrdiff_t>(frame->height - 1) * stride};
        const int strides[1] = {-stride};
        sws_scale(e.scale, top, strides, 0, frame->height, e.picture->data, e.picture->linesize);
        // Fill the slots since the last frame with this picture, so the file keeps real time.
        for (int64_t index = lastIndex + 1; index <= frame->index; ++index) {
          e.picture->pts = index;
          if (std::string why = e.Encode(e.video, e.videoStream, e.picture); !why.empty()) fail(why);
          ++framesEncoded_;
        }
        lastIndex = frame->index;
      }
      std::lock_guard<std::mutex> back(mutex_);
      spare_.push_back(std::move(frame->rgba));
    }
    encodeSound(false);
    if (stop) break;
  }
  encodeSound(true);
  if (std::string why = e.Encode(e.video, e.videoStream, nullptr); !why.empty()) fail(why);
  if (std::string why = e.Encode(e.audio, e.audioStream, nullptr); !why.empty()) fail(why);
  int status = av_write_trailer(e.format);
  if (status < 0) fail("cannot finish the recording: " + AvError(status));
}

bool ScreenRecorder::Stop(std::string* error) {
  if (!running_) return true;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock, so the change cannot fall between the thread's check of the condition
    // and its sleep and be missed.
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
  running_ = false;
  // Only after the join, since Run works on the Encoder until it returns. The join also makes
  // reading error_ without the lock correct.
  encoder_.reset();  // closes the file
  if (!error_.empty()) {
    *error = "the recording " + settings_.path + " failed: " + error_;
    return false;
  }
  return true;
}

}  // namespace desktop
