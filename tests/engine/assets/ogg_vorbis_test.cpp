/*
 * Runs DecodeOggVorbis on good tones, on copies of one of them cut or edited in memory, and on
 * committed broken files, and checks the clip or the error text that comes back. Pages walks the
 * container so that a test can aim at one header field or cut exactly between two pages. A changed
 * byte makes its page's checksum stale, so tests that aim at a check behind the checksum pass the
 * edited bytes through Resealed before decoding. Edits left unsealed are the ones meant to be
 * refused at page level.
 */
#include "engine/assets/ogg_vorbis.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/assets/asset_test_files.h"

namespace engine {
namespace {

using namespace engine::testing;

// Fixtures: 0.25 s of a 440 Hz sine at half amplitude, 22050 Hz; the stereo one has it on the
// left channel only.
const char* const kMono = "tone_440hz_mono.ogg";
const char* const kStereoLeft = "tone_left_stereo.ogg";

// Takes every `channels`-th sample starting at `channel`, so in a stereo clip channel 1 reads
// indices 1, 3, 5 and so on. With no samples to read the result is 0 instead of a division by
// zero.
double Rms(const std::vector<float>& samples, int channels, int channel) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = size_t(channel); i < samples.size(); i += size_t(channels), ++n)
    sum += samples[i] * samples[i];
  return n ? std::sqrt(sum / double(n)) : 0.0;
}

TEST(OggVorbisTest, DecodesTheToneWithItsRateLengthAndPitch) {
  ByteVector file = ReadFile(FixturePath(kMono));
  ASSERT_FALSE(file.empty());
  auto decoded = DecodeOggVorbis(file);
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  const AudioClip& clip = *decoded.asset;
  EXPECT_EQ(clip.channels(), 1);
  EXPECT_EQ(clip.frequency(), 22050);
  EXPECT_NEAR(clip.length(), 0.25f, 0.01f);
  // A sine of amplitude 0.5 has an RMS of 0.354; lossy coding moves it a little.
  EXPECT_NEAR(Rms(clip.samples(), 1, 0), 0.354, 0.05);
  // 440 Hz over 0.25 s crosses zero about 220 times.
  int crossings = 0;
  // A sample of exactly 0 counts as positive, so a wave passing through zero is counted once and
  // not twice. Two crossings per period give 2 x 440 x 0.25 = 220.
  for (size_t i = 1; i < clip.samples().size(); ++i)
    if ((clip.samples()[i - 1] < 0) != (clip.samples()[i] < 0)) ++crossings;
  EXPECT_NEAR(crossings, 220, 12);
}

TEST(OggVorbisTest, StereoChannelsStayInTheirPlaces) {
  auto decoded = DecodeOggVorbis(ReadFile(FixturePath(kStereoLeft)));
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  const AudioClip& clip = *decoded.asset;
  ASSERT_EQ(clip.channels(), 2);
  EXPECT_NEAR(clip.length(), 0.25f, 0.01f);
  // The left channel should sit near 0.354, as in the mono test. The wide gap between the two
  // limits makes swapped or mixed channels fail without depending on exact lossy output.
  EXPECT_GT(Rms(clip.samples(), 2, 0), 0.25);
  EXPECT_LT(Rms(clip.samples(), 2, 1), 0.02);
}

// Page starts and sizes, read the way the format defines them.
struct Page {
  // `size` covers the fixed header, the segment table and the body. `bodyStart` is an offset into
  // the whole file, not into the page.
  size_t start, size, bodyStart;
};
std::vector<Page> Pages(const ByteVector& f) {
  std::vector<Page> pages;
  // Needs a complete, well-formed file: the bound only guarantees the 27 fixed header bytes, while
  // the segment table and body are taken at their word.
  for (size_t pos = 0; pos + 27 <= f.size();) {
    // Byte 26 holds the number of segments, and one length byte for each follows the fixed header.
    // Segments of 255, 255 and 10 bytes give a body of 520 and a page of 27 + 3 + 520 = 550 bytes.
    size_t segments = f[pos + 26], body = 0;
    for (size_t i = 0; i < segments; ++i) body += f[pos + 27 + i];
    pages.push_back({pos, 27 + segments + body, pos + 27 + segments});
    pos += 27 + segments + body;
  }
  return pages;
}

// Recomputes every page checksum, as someone editing the file on purpose would.
ByteVector Resealed(ByteVector f) {
  for (const Page& page : Pages(f)) {
    uint32_t crc = 0;
    for (size_t i = 0; i < page.size; ++i) {
      // The checksum field at bytes 22 to 25 counts as zero while the sum is computed, so the old
      // value there has no effect on the new one.
      uint8_t byte = i >= 22 && i < 26 ? 0 : f[page.start + i];
      crc ^= uint32_t(byte) << 24;
      // Ogg's CRC feeds the highest bit first, starts from 0 and has no final inversion, so the
      // reflected CRC-32 used by PNG would not match here.
      for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    // The checksum is stored low byte first.
    for (int i = 0; i < 4; ++i) f[page.start + 22 + size_t(i)] = uint8_t(crc >> (8 * i));
  }
  return f;
}

TEST(OggVorbisTest, DamagedCutOrForeignFilesGiveTheirReason) {
  const ByteVector good = ReadFile(FixturePath(kMono));
  const std::vector<Page> pages = Pages(good);
  // Three pages keep the last one apart from the two that `id` and `comment` point into, so
  // cutting or damaging it leaves those headers whole.
  ASSERT_GE(pages.size(), 3u);
  const Page& last = pages.back();
  // The identification header is the first page's packet; the comment header opens the second.
  const size_t id = pages[0].bodyStart, comment = pages[1].bodyStart;
  // Works on a fresh copy each time, so the cases don't affect one another. The checksums are left
  // stale; a case has to add Resealed to get past them.
  auto edited = [&](std::initializer_list<std::pair<size_t, uint8_t>> changes) {
    ByteVector f = good;
    for (auto [at, value] : changes) f[at] = value;
    return f;
  };
  ByteVector withTrailer = good;
  withTrailer.insert(withTrailer.end(), {'T', 'A', 'G', '!'});
  struct Case {
    const char* label;
    ByteVector file;
    std::string error;
  };
  // The page version case is not resealed yet expects the version message, so the decoder has to
  // judge the version before the checksum. Cutting at `last.start` leaves only whole, valid pages,
  // so the absent end-of-stream page is the only sign of the cut. The vendor length bytes 07 FF FE
  // FE read as 0xFEFEFF07, far beyond the packet.
  const Case cases[] = {
      {"empty", {}, "not an Ogg file"},
      {"a WAV file", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not an Ogg file"},
      {"cut inside the first page", ByteVector(good.begin(), good.begin() + 40),
       "truncated Ogg page at byte 0"},
      {"first page only", ByteVector(good.begin(), good.begin() + std::ptrdiff_t(pages[0].size)),
       "truncated Vorbis headers"},
      {"cut inside the last page", ByteVector(good.begin(), good.end() - 10),
       "truncated Ogg page at byte " + std::to_string(last.start)},
      {"cut at a page boundary", ByteVector(good.begin(), good.begin() + std::ptrdiff_t(last.start)),
       "truncated Ogg stream (no end-of-stream page)"},
      {"one damaged audio byte", edited({{last.bodyStart + 3, uint8_t(good[last.bodyStart + 3] ^ 0x10)}}),
       "Ogg page at byte " + std::to_string(last.start) + " fails its checksum (damaged file)"},
      {"bytes after the last page", withTrailer,
       "expected an Ogg page at byte " + std::to_string(good.size())},
      {"unknown page version", edited({{4, 1}}), "unknown Ogg page version at byte 0"},
      {"another codec", Resealed(edited({{id + 1, 'O'}, {id + 2, 'p'}, {id + 3, 'u'}, {id + 4, 's'}})),
       "not a Vorbis stream (other Ogg codecs are not supported)"},
      {"vendor length past the packet",
       Resealed(
           edited({{comment + 7, 0x07}, {comment + 8, 0xFF}, {comment + 9, 0xFE}, {comment + 10, 0xFE}})),
       "corrupt Vorbis comment header"},
      {"more channels than clips carry", Resealed(edited({{id + 11, 10}})),
       "10 channels (at most 8 are supported)"},
      {"more channels than the decoder takes", Resealed(edited({{id + 11, 200}})),
       "200 channels (at most 8 are supported)"},
      {"zero sample rate", Resealed(edited({{id + 12, 0}, {id + 13, 0}, {id + 14, 0}, {id + 15, 0}})),
       "sample rate 0 out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto decoded = DecodeOggVorbis(c.file);
    EXPECT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error, c.error);
  }
}

TEST(OggVorbisTest, ACommentCountLargerThanThePacketIsRefused) {
  ByteVector f = ReadFile(FixturePath(kMono));
  const size_t comment = Pages(f)[1].bodyStart;
  // The vendor length follows the packet's 7-byte type and signature. Only its two low bytes are
  // read, which is enough while the fixture's vendor string is shorter than 65536 bytes.
  const size_t vendorLength = f[comment + 7] | (f[comment + 8] << 8);
  // 7 signature bytes and the 4-byte length come before the vendor string, hence 11; the comment
  // count is right behind the string.
  const size_t count = comment + 11 + vendorLength;
  for (int i = 0; i < 4; ++i) f[count + size_t(i)] = 0xFF;
  // Without new checksums the page would be refused as damaged and the count would never be looked
  // at.
  auto decoded = DecodeOggVorbis(Resealed(f));
  EXPECT_EQ(decoded.error, "corrupt Vorbis comment header");
}

// Committed files with valid checksums whose headers lie: a setup header with a codebook of
// impossible size, an identification header claiming 255 channels, and a last page claiming
// 2^40 samples (refused from that claim, before anything is decoded).
TEST(OggVorbisTest, CraftedHeaderFixturesAreRefusedBeforeDecoding) {
  struct Case {
    const char* file;
    std::string error;
  };
  const Case cases[] = {
      {"bad/ogg_crafted_setup_header.ogg", "unreadable Ogg Vorbis stream: invalid Vorbis header"},
      {"bad/ogg_oversized_channels.ogg", "255 channels (at most 8 are supported)"},
      {"bad/ogg_oversized_length.ogg", "audio too long (more than 67108864 samples)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const ByteVector file = ReadFile(FixturePath(c.file));
    // Stops on an empty read, so that a fixture that didn't load isn't reported as a wrong error
    // text.
    ASSERT_FALSE(file.empty());
    auto decoded = DecodeOggVorbis(file);
    EXPECT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error, c.error);
  }
}

TEST(OggVorbisTest, EveryCutAndEveryDamagedByteIsAnError) {
  const ByteVector good = ReadFile(FixturePath(kMono));
  // The untouched file has to decode first; otherwise the failures expected below would prove
  // nothing about the damage.
  ASSERT_TRUE(DecodeOggVorbis(good).ok());
  // The cut stays below the full size, so the complete file is never among the inputs that must
  // fail. The steps of 7 here and 5 below sample the file to limit the number of decodes.
  for (size_t cut = 0; cut < good.size(); cut += 7) {
    auto decoded = DecodeOggVorbis(ByteVector(good.begin(), good.begin() + std::ptrdiff_t(cut)));
    EXPECT_FALSE(decoded.ok()) << "cut " << cut;
    EXPECT_FALSE(decoded.error.empty()) << "cut " << cut;
  }
  for (size_t at = 0; at < good.size(); at += 5) {
    ByteVector f = good;
    // XOR with a nonzero value changes the byte whatever it held, so no round decodes the good
    // file by accident.
    f[at] ^= 0x41;
    auto decoded = DecodeOggVorbis(f);
    EXPECT_FALSE(decoded.ok()) << "byte " << at;
  }
}

}  // namespace
}  // namespace engine
