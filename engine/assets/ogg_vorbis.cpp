#include "engine/assets/ogg_vorbis.h"

#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

// The implementation lives in libstb; this include must only declare.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine {

namespace {

constexpr int kMaxSampleRate = 768000;

const char* VorbisErrorText(int code) {
  switch (code) {
    case VORBIS_outofmem:
      return "decoder memory exhausted";
    case VORBIS_feature_not_supported:
      return "uses an unsupported Vorbis feature";
    case VORBIS_too_many_channels:
      return "too many channels";
    case VORBIS_unexpected_eof:
      return "truncated stream";
    case VORBIS_invalid_setup:
      return "invalid setup header";
    case VORBIS_invalid_stream:
      return "invalid stream";
    case VORBIS_missing_capture_pattern:
      return "missing Ogg page capture pattern";
    case VORBIS_invalid_stream_structure_version:
      return "unknown Ogg stream version";
    case VORBIS_continued_packet_flag_invalid:
      return "invalid continued-packet flag";
    case VORBIS_incorrect_stream_serial_number:
      return "mixed stream serial numbers";
    case VORBIS_invalid_first_page:
      return "invalid first page";
    case VORBIS_bad_packet_type:
      return "bad packet type";
    case VORBIS_cant_find_last_page:
      return "cannot find the last page";
    case VORBIS_ogg_skeleton_not_supported:
      return "Ogg skeleton streams are not supported";
    default:
      return "decoder error";
  }
}

// stb_vorbis is not hardened against damaged input: flipped bytes in the headers can make it
// allocate from garbage sizes or write outside its buffers. So the container is checked first:
// every page must be whole and pass its CRC (which catches accidental damage of any kind), the
// stream must reach its end-of-stream page, and the
// comment header's 32-bit lengths, which stb allocates from directly, must fit their packet.
// What remains unchecked is a deliberately crafted setup header with valid checksums; content is
// bundled with the app, so that is outside what this decoder defends against.

uint32_t OggCrc(const uint8_t* data, size_t size, size_t skipFrom) {
  static const auto kTable = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
      table[i] = r;
    }
    return table;
  }();
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    uint8_t byte = (i >= skipFrom && i < skipFrom + 4) ? 0 : data[i];  // the CRC field counts as zero
    crc = (crc << 8) ^ kTable[((crc >> 24) ^ byte) & 0xFF];
  }
  return crc;
}

uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// The comment header: vendor string, then a count of length-prefixed comments.
bool CommentHeaderFits(const std::vector<uint8_t>& packet) {
  if (packet.size() < 7 + 4 || packet[0] != 3 || std::memcmp(packet.data() + 1, "vorbis", 6) != 0)
    return false;
  uint64_t pos = 7;
  auto take = [&](uint64_t n) {
    if (packet.size() - pos < n) return false;
    pos += n;
    return true;
  };
  uint64_t vendor = Le32(packet.data() + pos);
  if (!take(4) || !take(vendor) || !take(4)) return false;
  uint64_t count = Le32(packet.data() + pos - 4);
  for (uint64_t i = 0; i < count; ++i) {
    if (!take(4)) return false;
    if (!take(Le32(packet.data() + pos - 4))) return false;
  }
  return true;
}

// Walks every page; collects the first stream's first three packets (the Vorbis headers).
std::optional<std::string> CheckContainer(std::span<const uint8_t> bytes) {
  std::vector<std::vector<uint8_t>> headers(1);
  bool haveSerial = false, ended = false;
  uint32_t serial = 0;
  size_t pos = 0;
  while (pos < bytes.size()) {
    const std::string where = " at byte " + std::to_string(pos);
    const uint8_t* p = bytes.data() + pos;
    if (bytes.size() - pos < 4 || std::memcmp(p, "OggS", 4) != 0) return "expected an Ogg page" + where;
    if (bytes.size() - pos < 27) return "truncated Ogg page" + where;
    if (p[4] != 0) return "unknown Ogg page version" + where;
    size_t segments = p[26];
    if (bytes.size() - pos - 27 < segments) return "truncated Ogg page" + where;
    size_t bodySize = 0;
    for (size_t i = 0; i < segments; ++i) bodySize += p[27 + i];
    size_t pageSize = 27 + segments + bodySize;
    if (bytes.size() - pos < pageSize) return "truncated Ogg page" + where;
    if (OggCrc(p, pageSize, 22) != Le32(p + 22))
      return "Ogg page" + where + " fails its checksum (damaged file)";

    if (!haveSerial) serial = Le32(p + 14), haveSerial = true;
    if (Le32(p + 14) == serial && (p[5] & 0x04)) ended = true;
    if (Le32(p + 14) == serial && headers.size() <= 3) {
      const uint8_t* body = p + 27 + segments;
      for (size_t i = 0; i < segments && headers.size() <= 3; ++i) {
        std::vector<uint8_t>& packet = headers.back();
        packet.insert(packet.end(), body, body + p[27 + i]);
        body += p[27 + i];
        if (p[27 + i] < 255) headers.emplace_back();  // a lacing value under 255 ends the packet
      }
    }
    pos += pageSize;
  }
  if (headers.size() <= 3) return std::string("truncated Vorbis headers");
  // A cut at a page boundary leaves whole, valid pages; only the missing end mark shows it.
  if (!ended) return std::string("truncated Ogg stream (no end-of-stream page)");
  const std::vector<uint8_t>& id = headers[0];
  if (id.size() < 7 || id[0] != 1 || std::memcmp(id.data() + 1, "vorbis", 6) != 0)
    return std::string("not a Vorbis stream (other Ogg codecs are not supported)");
  if (!CommentHeaderFits(headers[1])) return std::string("corrupt Vorbis comment header");
  return std::nullopt;
}

struct VorbisCloser {
  void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

Decoded<AudioClip> Decode(std::span<const uint8_t> bytes) {
  using Result = Decoded<AudioClip>;
  if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) return Result::Fail("not an Ogg file");
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return Result::Fail("file too large");

  if (auto damage = CheckContainer(bytes)) return Result::Fail(*damage);

  int error = 0;
  std::unique_ptr<stb_vorbis, VorbisCloser> vorbis(
      stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr));
  if (!vorbis) return Result::Fail(std::string("unreadable Ogg Vorbis stream: ") + VorbisErrorText(error));

  stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
  if (info.channels < 1 || info.channels > kMaxClipChannels)
    return Result::Fail(std::to_string(info.channels) + " channels (at most " +
                        std::to_string(kMaxClipChannels) + " are supported)");
  if (info.sample_rate < 1 || info.sample_rate > static_cast<unsigned>(kMaxSampleRate))
    return Result::Fail("sample rate " + std::to_string(info.sample_rate) + " out of range");
  const int channels = info.channels;

  // The length from the last page is only a hint (it comes from the file); the cap decides.
  std::vector<float> samples;
  uint64_t hinted =
      uint64_t{stb_vorbis_stream_length_in_samples(vorbis.get())} * static_cast<uint64_t>(channels);
  if (hinted <= kMaxClipSamples) samples.reserve(static_cast<size_t>(hinted));

  constexpr int kChunkFrames = 4096;
  std::vector<float> chunk(static_cast<size_t>(kChunkFrames * channels));
  for (;;) {
    int frames = stb_vorbis_get_samples_float_interleaved(vorbis.get(), channels, chunk.data(),
                                                          static_cast<int>(chunk.size()));
    if (frames <= 0) break;
    size_t count = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    if (samples.size() + count > kMaxClipSamples)
      return Result::Fail("audio too long (more than " + std::to_string(kMaxClipSamples) + " samples)");
    samples.insert(samples.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
  }
  int decodeError = stb_vorbis_get_error(vorbis.get());
  if (samples.empty() && decodeError != VORBIS__no_error)
    return Result::Fail(std::string("no audio decoded: ") + VorbisErrorText(decodeError));
  return Result{std::make_shared<AudioClip>(channels, static_cast<int>(info.sample_rate), std::move(samples)),
                ""};
}

}  // namespace

Decoded<AudioClip> DecodeOggVorbis(std::span<const uint8_t> bytes) {
  try {
    return Decode(bytes);
  } catch (const std::bad_alloc&) {
    return Decoded<AudioClip>::Fail("out of memory");
  }
}

}  // namespace engine
