#include "engine/assets/ogg_vorbis.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include <vorbis/vorbisfile.h>

namespace engine {

namespace {

constexpr int kMaxSampleRate = 768000;

const char* VorbisErrorText(long code) {
  switch (code) {
    case OV_EREAD:
      return "read error";
    case OV_ENOTVORBIS:
      return "not Vorbis data";
    case OV_EVERSION:
      return "unknown Vorbis version";
    case OV_EBADHEADER:
      return "invalid Vorbis header";
    case OV_EFAULT:
      return "decoder fault";
    case OV_HOLE:
      return "a gap in the audio data";
    case OV_EBADLINK:
      return "invalid stream section";
    case OV_EINVAL:
      return "invalid stream";
    default:
      return "decoder error";
  }
}

// The container is checked before the decoder sees it: every page must be whole and pass its
// CRC, the stream must reach its end-of-stream page, and the identification and comment headers
// must hold what they claim. The decoder would skip a damaged page and play on with a gap; a
// damaged file is refused instead, and the channel count and rate are known, and checked, before
// the decoder allocates anything for them.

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
  if (id.size() >= 16) {
    const int channels = id[11];
    const uint32_t rate = Le32(id.data() + 12);
    if (channels < 1 || channels > kMaxClipChannels)
      return std::to_string(channels) + " channels (at most " + std::to_string(kMaxClipChannels) +
             " are supported)";
    if (rate < 1 || rate > static_cast<uint32_t>(kMaxSampleRate))
      return "sample rate " + std::to_string(rate) + " out of range";
  }
  if (!CommentHeaderFits(headers[1])) return std::string("corrupt Vorbis comment header");
  return std::nullopt;
}

// The file's bytes as the decoder's data source.
struct Source {
  std::span<const uint8_t> bytes;
  size_t pos = 0;
};

size_t SourceRead(void* out, size_t size, size_t count, void* data) {
  auto* s = static_cast<Source*>(data);
  if (size == 0) return 0;
  size_t items = std::min(count, (s->bytes.size() - s->pos) / size);
  std::memcpy(out, s->bytes.data() + s->pos, items * size);
  s->pos += items * size;
  return items;
}

int SourceSeek(void* data, ogg_int64_t offset, int whence) {
  auto* s = static_cast<Source*>(data);
  const auto size = static_cast<ogg_int64_t>(s->bytes.size());
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s->pos) : size;
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
  if (offset < -base || offset > size - base) return -1;
  s->pos = static_cast<size_t>(base + offset);
  return 0;
}

long SourceTell(void* data) { return static_cast<long>(static_cast<Source*>(data)->pos); }

struct VorbisFileGuard {
  OggVorbis_File& file;
  ~VorbisFileGuard() { ov_clear(&file); }
};

std::string TooLong() {
  return "audio too long (more than " + std::to_string(kMaxClipSamples) + " samples)";
}

Decoded<AudioClip> Decode(std::span<const uint8_t> bytes) {
  using Result = Decoded<AudioClip>;
  if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) return Result::Fail("not an Ogg file");
  if (bytes.size() > static_cast<size_t>(LONG_MAX)) return Result::Fail("file too large");

  if (auto damage = CheckContainer(bytes)) return Result::Fail(*damage);

  Source source{bytes, 0};
  const ov_callbacks callbacks{SourceRead, SourceSeek, nullptr, SourceTell};
  OggVorbis_File file;
  // A failed open cleans up after itself; only an opened file is cleared.
  if (int error = ov_open_callbacks(&source, &file, nullptr, 0, callbacks); error < 0)
    return Result::Fail(std::string("unreadable Ogg Vorbis stream: ") + VorbisErrorText(error));
  VorbisFileGuard guard{file};

  const vorbis_info* info = ov_info(&file, -1);
  if (!info) return Result::Fail("unreadable Ogg Vorbis stream: no stream information");
  if (info->channels < 1 || info->channels > kMaxClipChannels)
    return Result::Fail(std::to_string(info->channels) + " channels (at most " +
                        std::to_string(kMaxClipChannels) + " are supported)");
  if (info->rate < 1 || info->rate > kMaxSampleRate)
    return Result::Fail("sample rate " + std::to_string(info->rate) + " out of range");
  const int channels = info->channels;
  const long rate = info->rate;

  // The length from the last page's position is refused when too long before anything is
  // decoded; it is only a claim, so the decoded count is held to the cap as well.
  std::vector<float> samples;
  const ogg_int64_t frames = ov_pcm_total(&file, -1);
  if (frames > 0) {
    if (static_cast<uint64_t>(frames) > kMaxClipSamples / static_cast<uint64_t>(channels))
      return Result::Fail(TooLong());
    samples.reserve(static_cast<size_t>(frames) * static_cast<size_t>(channels));
  }

  constexpr int kChunkFrames = 4096;
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    long got = ov_read_float(&file, &pcm, kChunkFrames, &section);
    if (got == 0) break;
    if (got < 0) return Result::Fail(std::string("corrupt Vorbis data (") + VorbisErrorText(got) + ")");
    // A chained file may change its layout between sections; a clip has one.
    const vorbis_info* now = ov_info(&file, section);
    if (!now || now->channels != channels || now->rate != rate)
      return Result::Fail("stream sections with different channel counts or rates are not supported");
    if (samples.size() + static_cast<size_t>(got) * static_cast<size_t>(channels) > kMaxClipSamples)
      return Result::Fail(TooLong());
    for (long i = 0; i < got; ++i)
      for (int c = 0; c < channels; ++c) samples.push_back(std::isfinite(pcm[c][i]) ? pcm[c][i] : 0.0f);
  }
  return Result{std::make_shared<AudioClip>(channels, static_cast<int>(rate), std::move(samples)), ""};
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
