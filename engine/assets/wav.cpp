#include "engine/assets/wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <string>

namespace engine {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr uint32_t kMaxSampleRate = 768000;

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Chunk ids come from the file; keep them printable in error texts.
std::string PrintableId(const uint8_t* p) {
  std::string id(4, '?');
  for (int i = 0; i < 4; ++i)
    if (p[i] >= 0x20 && p[i] < 0x7F) id[i] = static_cast<char>(p[i]);
  return id;
}

struct Format {
  uint16_t tag = 0;  // kFormatPcm or kFormatFloat once the extensible wrapper is resolved
  int channels = 0;
  int sampleRate = 0;
  int blockAlign = 0;
  int bitsPerSample = 0;
  int bytesPerSample = 0;  // the container; narrower PCM is left-justified inside it
};

// Parses and checks a "fmt " chunk body; an error text on failure.
std::optional<std::string> ParseFormat(std::span<const uint8_t> body, Format& f) {
  if (body.size() < 16) return "fmt chunk too short (" + std::to_string(body.size()) + " bytes, needs 16)";
  const uint8_t* p = body.data();
  f.tag = ReadU16(p);
  f.channels = ReadU16(p + 2);
  uint32_t rate = ReadU32(p + 4);
  f.blockAlign = ReadU16(p + 12);
  f.bitsPerSample = ReadU16(p + 14);
  if (f.tag == kFormatExtensible) {
    // cbSize, valid bits, channel mask, then a GUID whose first two bytes are the real format tag.
    if (body.size() < 40)
      return "extensible fmt chunk too short (" + std::to_string(body.size()) + " bytes, needs 40)";
    f.tag = ReadU16(p + 24);
  }
  if (f.channels == 0) return std::string("fmt chunk declares no channels");
  if (f.channels > kMaxClipChannels)
    return std::to_string(f.channels) + " channels (at most " + std::to_string(kMaxClipChannels) +
           " are supported)";
  if (rate == 0 || rate > kMaxSampleRate) return "sample rate " + std::to_string(rate) + " out of range";
  f.sampleRate = static_cast<int>(rate);

  bool pcm = f.tag == kFormatPcm && f.bitsPerSample >= 1 && f.bitsPerSample <= 32;
  bool ieee = f.tag == kFormatFloat && (f.bitsPerSample == 32 || f.bitsPerSample == 64);
  if (!pcm && !ieee)
    return "unsupported sample format (format tag " + std::to_string(f.tag) + ", " +
           std::to_string(f.bitsPerSample) + " bits)";
  f.bytesPerSample = (f.bitsPerSample + 7) / 8;
  if (f.blockAlign != f.channels * f.bytesPerSample)
    return "block align " + std::to_string(f.blockAlign) + ", expected " +
           std::to_string(f.channels * f.bytesPerSample) + " (" + std::to_string(f.channels) + " x " +
           std::to_string(f.bytesPerSample) + "-byte samples)";
  return std::nullopt;
}

float DecodeSample(const uint8_t* p, const Format& f) {
  if (f.tag == kFormatFloat) {
    double value;
    if (f.bytesPerSample == 4) {
      uint32_t bits = ReadU32(p);
      float v;
      std::memcpy(&v, &bits, sizeof v);
      value = v;
    } else {
      uint64_t bits = uint64_t{ReadU32(p)} | (uint64_t{ReadU32(p + 4)} << 32);
      std::memcpy(&value, &bits, sizeof value);
    }
    // A NaN or infinity would poison every mix it enters; treat it as silence.
    return std::isfinite(value) ? static_cast<float>(value) : 0.0f;
  }
  switch (f.bytesPerSample) {
    case 1:  // 8-bit WAV is unsigned, centred on 128
      return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 2:
      return static_cast<int16_t>(ReadU16(p)) / 32768.0f;
    case 3: {
      int32_t v =
          static_cast<int32_t>((uint32_t{p[0]} << 8) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 24));
      return static_cast<float>((v >> 8) / 8388608.0);
    }
    default:
      return static_cast<float>(static_cast<int32_t>(ReadU32(p)) / 2147483648.0);
  }
}

Decoded<AudioClip> Decode(std::span<const uint8_t> bytes) {
  using Result = Decoded<AudioClip>;
  if (bytes.size() < 12)
    return Result::Fail("truncated RIFF header (" + std::to_string(bytes.size()) + " bytes)");
  if (std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return Result::Fail("not a RIFF WAVE file");

  // The RIFF size field is ignored: streaming writers leave it 0 or wrong, and the chunk walk is
  // bounded by the bytes actually present. The walk stops once both chunks are found, so trailing
  // tags after the audio cannot fail a good file.
  std::optional<Format> format;
  std::optional<std::span<const uint8_t>> data;
  size_t pos = 12;
  while ((!format || !data) && bytes.size() - pos >= 8) {
    const uint8_t* header = bytes.data() + pos;
    std::string id = PrintableId(header);
    uint64_t size = ReadU32(header + 4);
    uint64_t remaining = bytes.size() - pos - 8;
    pos += 8;
    if (size > remaining) {
      std::string detail =
          ": header says " + std::to_string(size) + " bytes, " + std::to_string(remaining) + " present";
      if (id == "data") return Result::Fail("truncated data chunk" + detail);
      if (id == "fmt ") return Result::Fail("truncated fmt chunk" + detail);
      return Result::Fail("chunk '" + id + "' runs past the end of the file" + detail);
    }
    std::span<const uint8_t> body = bytes.subspan(pos, static_cast<size_t>(size));
    if (id == "fmt " && !format) {
      Format parsed;
      if (auto error = ParseFormat(body, parsed)) return Result::Fail(*error);
      format = parsed;
    } else if (id == "data" && !data) {
      data = body;
    }
    // Chunks are padded to an even size; a missing final pad byte is harmless.
    pos += static_cast<size_t>(std::min<uint64_t>(size + (size & 1), remaining));
  }
  if (!format) return Result::Fail("no fmt chunk");
  if (!data) return Result::Fail("no data chunk");

  const Format& f = *format;
  size_t frames = data->size() / static_cast<size_t>(f.blockAlign);  // a partial last frame is dropped
  size_t total = frames * static_cast<size_t>(f.channels);
  if (total > kMaxClipSamples)
    return Result::Fail("audio too long (" + std::to_string(total) + " samples, at most " +
                        std::to_string(kMaxClipSamples) + ")");
  std::vector<float> samples(total);
  const uint8_t* p = data->data();
  for (size_t i = 0; i < total; ++i, p += f.bytesPerSample) samples[i] = DecodeSample(p, f);
  return Result{std::make_shared<AudioClip>(f.channels, f.sampleRate, std::move(samples)), ""};
}

}  // namespace

Decoded<AudioClip> DecodeWav(std::span<const uint8_t> bytes) {
  try {
    return Decode(bytes);
  } catch (const std::bad_alloc&) {
    return Decoded<AudioClip>::Fail("out of memory");
  }
}

}  // namespace engine
