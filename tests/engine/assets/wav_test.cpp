/*
 * Feeds DecodeWav files assembled in memory and checks the samples, the clip's shape or the error
 * text. Le, Floats and Doubles produce sample bytes, which MakeWav wraps with a format; RiffWriter
 * is used where the order, number or claimed size of the chunks matters. The tests go from sample
 * conversion, through unusual but readable layouts, to files refused with a reason. The last one
 * cuts a file and overwrites its header bytes, and asks only that the outcome be consistent.
 */
#include "engine/assets/wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tests/engine/assets/asset_test_files.h"

namespace engine {
namespace {

using namespace engine::testing;

// Writes the low `bytes` bytes of each value, lowest first. The unsigned conversion gives negative
// values their two's complement form: -16384 in 2 bytes is 00 C0. A value too large for the width
// loses its high bytes silently.
ByteVector Le(std::initializer_list<int64_t> values, int bytes) {
  ByteVector out;
  for (int64_t v : values)
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(uint64_t(v) >> (8 * i)));
  return out;
}

ByteVector Floats(std::initializer_list<float> values) {
  ByteVector out;
  for (float f : values) {
    uint32_t bits;
    // Copying the bytes yields the float's bit pattern; a cast would convert its value instead.
    std::memcpy(&bits, &f, 4);
    PutLe32(out, bits);
  }
  return out;
}

ByteVector Doubles(std::initializer_list<double> values) {
  ByteVector out;
  for (double d : values) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    // The low half goes first, so the two 32-bit writes together form one little-endian 64-bit
    // value.
    PutLe32(out, uint32_t(bits));
    PutLe32(out, uint32_t(bits >> 32));
  }
  return out;
}

// Every format encodes -1, -0.5, 0, 0.5 exactly, so the sign handling and scale of each show.
TEST(WavTest, DecodesEachSampleFormatToTheSameFloats) {
  struct Case {
    const char* label;
    WavFormat format;
    ByteVector data;
  };
  // 8-bit samples are unsigned around 128, so 64 becomes (64 - 128) / 128 = -0.5. Wider integers
  // are signed and divided by half their range, as in -16384 / 32768. The 12-bit case fills a
  // 2-byte container from the top, so it scales like 16-bit. In the extensible rows tag 0xFFFE
  // defers to the last field, where 1 means integer and 3 means float.
  const Case cases[] = {
      {"8-bit unsigned", {1, 1, 8000, 8}, {0, 64, 128, 192}},
      {"16-bit", {1, 1, 8000, 16}, Le({-32768, -16384, 0, 16384}, 2)},
      {"24-bit", {1, 1, 8000, 24}, Le({-8388608, -4194304, 0, 4194304}, 3)},
      {"32-bit int", {1, 1, 8000, 32}, Le({-2147483648LL, -1073741824, 0, 1073741824}, 4)},
      {"12-bit left-justified in 16", {1, 1, 8000, 12}, Le({-32768, -16384, 0, 16384}, 2)},
      {"32-bit float", {3, 1, 8000, 32}, Floats({-1.0f, -0.5f, 0.0f, 0.5f})},
      {"64-bit float", {3, 1, 8000, 64}, Doubles({-1.0, -0.5, 0.0, 0.5})},
      {"extensible 24-bit", {0xFFFE, 1, 8000, 24, -1, 1}, Le({-8388608, -4194304, 0, 4194304}, 3)},
      {"extensible float", {0xFFFE, 1, 8000, 32, -1, 3}, Floats({-1.0f, -0.5f, 0.0f, 0.5f})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto decoded = DecodeWav(MakeWav(c.format, c.data));
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    // Exact comparison is possible because these values and their scales are powers of two or
    // zero, which a float holds without rounding.
    EXPECT_EQ(decoded.asset->samples(), (std::vector<float>{-1.0f, -0.5f, 0.0f, 0.5f}));
    EXPECT_EQ(decoded.asset->frequency(), 8000);
  }
}

TEST(WavTest, FullScalePositiveSamplesStayBelowOne) {
  auto decoded = DecodeWav(MakeWav({1, 1, 8000, 16}, Le({32767}, 2)));
  ASSERT_TRUE(decoded.ok());
  // Dividing by 32768 and not 32767 maps -32768 to exactly -1, at the price that the largest
  // positive sample stops just short of 1.
  EXPECT_FLOAT_EQ(decoded.asset->samples()[0], 32767.0f / 32768.0f);
  decoded = DecodeWav(MakeWav({1, 1, 8000, 8}, {255}));
  ASSERT_TRUE(decoded.ok());
  EXPECT_FLOAT_EQ(decoded.asset->samples()[0], 127.0f / 128.0f);
}

TEST(WavTest, NonFiniteFloatSamplesBecomeSilence) {
  auto decoded = DecodeWav(MakeWav(
      {3, 1, 8000, 32},
      Floats({std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0.25f})));
  ASSERT_TRUE(decoded.ok());
  // Each bad sample is replaced alone; the 0.25 after them keeps its value and place.
  EXPECT_EQ(decoded.asset->samples(), (std::vector<float>{0.0f, 0.0f, 0.25f}));
}

TEST(WavTest, StereoStaysInterleavedAndLengthCountsFrames) {
  // Left climbs, right falls: swapping or de-interleaving would show.
  auto decoded = DecodeWav(MakeWav({1, 2, 4, 16}, Le({0, -16384, 8192, -8192, 16384, 0}, 2)));
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  const AudioClip& clip = *decoded.asset;
  EXPECT_EQ(clip.channels(), 2);
  // Six samples in two channels are 3 frames, and at 4 frames per second they last 0.75 s.
  // Counting single samples would give 6 and 1.5 s.
  EXPECT_EQ(clip.sampleCount(), 3u);
  EXPECT_FLOAT_EQ(clip.length(), 0.75f);
  EXPECT_EQ(clip.samples(), (std::vector<float>{0.0f, -0.5f, 0.25f, -0.25f, 0.5f, 0.0f}));
}

TEST(WavTest, ChunkLayoutsThatRealWritersProduceAllDecode) {
  const WavFormat mono16{1, 1, 8000, 16};
  const ByteVector data = Le({16384, -16384}, 2);
  struct Case {
    const char* label;
    ByteVector file;
  };
  ByteVector withWrongRiffSize = MakeWav(mono16, data);
  // Bytes 4 to 7 hold the RIFF size, so the decoder must go by the real length of the buffer and
  // not by this field.
  withWrongRiffSize[4] = withWrongRiffSize[5] = withWrongRiffSize[6] = withWrongRiffSize[7] = 0;
  // The trailing tag claims 0x0000FFFF = 65535 bytes that aren't there, yet the file must decode
  // because format and audio came before it. The corrupt-file test below expects an error for an
  // overlong chunk with no audio ahead of it. Three stray bytes are too few for an 8-byte chunk
  // header and must be passed over as well.
  const Case cases[] = {
      {"unknown chunks before and between", RiffWriter()
                                                .Chunk("LIST", ByteVector(10, 'x'))
                                                .Chunk("fmt ", FmtBody(mono16))
                                                .Chunk("fact", ByteVector(4))
                                                .Chunk("data", data)
                                                .Bytes()},
      {"odd-sized chunk padded to even", RiffWriter()
                                             .Chunk("note", ByteVector(3, 'n'))
                                             .Chunk("fmt ", FmtBody(mono16))
                                             .Chunk("data", data)
                                             .Bytes()},
      {"data before fmt", RiffWriter().Chunk("data", data).Chunk("fmt ", FmtBody(mono16)).Bytes()},
      {"RIFF size left zero by a streaming writer", withWrongRiffSize},
      {"trailing tag after the audio claims too much", RiffWriter()
                                                           .Chunk("fmt ", FmtBody(mono16))
                                                           .Chunk("data", data)
                                                           .Raw({'i', 'd', '3', ' ', 0xFF, 0xFF, 0, 0})
                                                           .Bytes()},
      {"stray bytes after the audio",
       RiffWriter().Chunk("fmt ", FmtBody(mono16)).Chunk("data", data).Raw({1, 2, 3}).Bytes()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto decoded = DecodeWav(c.file);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_EQ(decoded.asset->samples(), (std::vector<float>{0.5f, -0.5f}));
  }
  ByteVector partial =
      RiffWriter().Chunk("fmt ", FmtBody(mono16)).Chunk("data", Le({16384, -16384, 0x77}, 2)).Bytes();
  // Make the data chunk 5 bytes: two whole frames and half of a third.
  partial[40] = 5;
  auto decoded = DecodeWav(partial);
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  EXPECT_EQ(decoded.asset->samples(), (std::vector<float>{0.5f, -0.5f}));
}

TEST(WavTest, CorruptFilesGiveTheirReason) {
  const WavFormat mono16{1, 1, 8000, 16};
  ByteVector shortFmt = FmtBody(mono16);
  // The body is shortened before the chunk is written, so the chunk is complete but too small.
  // That is a different error from the "cut short" cases, where the header claims more bytes than
  // follow.
  shortFmt.resize(14);
  ByteVector shortExtensible = FmtBody({0xFFFE, 1, 8000, 16, -1, 1});
  shortExtensible.resize(30);
  ByteVector rifx = MakeWav(mono16, {0, 0});
  rifx[3] = 'X';
  struct Case {
    const char* label;
    ByteVector file;
    std::string error;
  };
  // A third argument to Chunk puts a false size in the chunk header. 0xFFFFFFF0 is chosen near the
  // 32-bit limit: added to the data start at byte 44 in 32 bits it would wrap to 28 and seem to
  // fit. Bytes of a chunk id that can't be printed appear as '?' in the message.
  const Case cases[] = {
      {"empty", {}, "truncated RIFF header (0 bytes)"},
      {"cut inside the header", ByteVector{'R', 'I', 'F', 'F', 0, 0}, "truncated RIFF header (6 bytes)"},
      {"big-endian RIFX", rifx, "not a RIFF WAVE file"},
      {"RIFF of another form", RiffWriter().Chunk("fmt ", FmtBody(mono16)).Bytes("AVI "),
       "not a RIFF WAVE file"},
      {"data chunk cut short",
       RiffWriter().Chunk("fmt ", FmtBody(mono16)).Chunk("data", ByteVector(8), 1000).Bytes(),
       "truncated data chunk: header says 1000 bytes, 8 present"},
      {"data chunk claiming 4 GB",
       RiffWriter().Chunk("fmt ", FmtBody(mono16)).Chunk("data", ByteVector(2), 0xFFFFFFF0).Bytes(),
       "truncated data chunk: header says 4294967280 bytes, 2 present"},
      {"fmt chunk cut short", RiffWriter().Chunk("fmt ", ByteVector(6), 16).Bytes(),
       "truncated fmt chunk: header says 16 bytes, 6 present"},
      {"unknown chunk runs past the end", RiffWriter().Chunk("junk", ByteVector(4), 4096).Bytes(),
       "chunk 'junk' runs past the end of the file: header says 4096 bytes, 4 present"},
      {"unprintable chunk id",
       RiffWriter().Chunk(std::string{'\x01', '\x02', 'a', 'b'}, ByteVector(4), 99).Bytes(),
       "chunk '??ab' runs past the end of the file"},
      {"fmt too short", RiffWriter().Chunk("fmt ", shortFmt).Chunk("data", {0, 0}).Bytes(),
       "fmt chunk too short (14 bytes, needs 16)"},
      {"extensible fmt too short", RiffWriter().Chunk("fmt ", shortExtensible).Chunk("data", {0, 0}).Bytes(),
       "extensible fmt chunk too short (30 bytes, needs 40)"},
      {"no channels", MakeWav({1, 0, 8000, 16, 2}, {0, 0}), "fmt chunk declares no channels"},
      {"too many channels", MakeWav({1, 9, 8000, 16}, ByteVector(18)),
       "9 channels (at most 8 are supported)"},
      {"zero sample rate", MakeWav({1, 1, 0, 16}, {0, 0}), "sample rate 0 out of range"},
      {"absurd sample rate", MakeWav({1, 1, 4000000000u, 16}, {0, 0}), "sample rate 4000000000 out of range"},
      {"compressed format", MakeWav({2, 1, 8000, 4, 256}, ByteVector(256)),
       "unsupported sample format (format tag 2, 4 bits)"},
      {"16-bit float", MakeWav({3, 1, 8000, 16}, {0, 0}),
       "unsupported sample format (format tag 3, 16 bits)"},
      {"40-bit PCM", MakeWav({1, 1, 8000, 40}, ByteVector(5)),
       "unsupported sample format (format tag 1, 40 bits)"},
      {"block align disagrees", MakeWav({1, 2, 8000, 16, 2}, ByteVector(8)),
       "block align 2, expected 4 (2 x 2-byte samples)"},
      {"no data chunk", RiffWriter().Chunk("fmt ", FmtBody(mono16)).Bytes(), "no data chunk"},
      {"no fmt chunk", RiffWriter().Chunk("data", {0, 0}).Bytes(), "no fmt chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto decoded = DecodeWav(c.file);
    EXPECT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error.substr(0, c.error.size()), c.error) << decoded.error;
  }
}

// Every cut of a good file, and every single-byte change to its header, must end in a clip or an
// error; the sanitizers catch any read outside the buffer.
TEST(WavTest, TruncationsAndHeaderDamageNeverReadOutOfBounds) {
  // The odd LIST chunk brings padding into play, and the extensible format has the longer 40-byte
  // fmt body. 60 data bytes are 10 frames of two 3-byte samples.
  ByteVector good = RiffWriter()
                        .Chunk("LIST", ByteVector(5, 'x'))
                        .Chunk("fmt ", FmtBody({0xFFFE, 2, 8000, 24, -1, 1}))
                        .Chunk("data", ByteVector(60, 0x40))
                        .Bytes();
  for (size_t cut = 0; cut < good.size(); ++cut) {
    ByteVector file(good.begin(), good.begin() + std::ptrdiff_t(cut));
    auto decoded = DecodeWav(file);
    // Exactly one of the two must hold: a clip, or an error text.
    EXPECT_NE(decoded.ok(), !decoded.error.empty()) << "cut " << cut;
  }
  // With LIST padded to 6 bytes, fmt starts at 12 + 14 = 26 and data at 26 + 48 = 74, so the range
  // reaches the two low bytes of the data size at 78 and 79.
  for (size_t at = 0; at < 80; ++at)
    for (uint8_t value : {uint8_t(0x00), uint8_t(0x7F), uint8_t(0xFF)}) {
      ByteVector file = good;
      // The value may equal the byte already there, or change one that doesn't matter, so a
      // successful decode is a valid outcome.
      file[at] = value;
      auto decoded = DecodeWav(file);
      EXPECT_NE(decoded.ok(), !decoded.error.empty()) << "byte " << at;
    }
}

}  // namespace
}  // namespace engine
