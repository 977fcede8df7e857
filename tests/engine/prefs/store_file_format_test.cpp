/*
 * Checks that the preference store codec turns entries into exact bytes and back, and that the
 * decoder refuses damaged input with a precise message. Small builders write integers, records and
 * whole files by hand, independently of the encoder, so the decoder can be given input the encoder
 * is not asked to make. A sample with a string, an int and a float serves the round trip and is
 * then cut short, altered and extended. Hand-made files carry a correct checksum, which lets their
 * faults reach the checks behind it.
 */
#include "engine/prefs/store_file_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

namespace engine {
namespace {

// Shifts instead of copying memory, so the result is little-endian on any host: 0x01020304 becomes
// 04 03 02 01.
std::string U32(std::uint32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return out;
}

// The low half goes first, which keeps all eight bytes little-endian; the cast drops the high
// half.
std::string U64(std::uint64_t v) { return U32(static_cast<std::uint32_t>(v)) + U32(static_cast<std::uint32_t>(v >> 32)); }

// A file around a hand-made payload with a correct checksum, to reach the record checks that a
// checksum alone would never let through.
std::string FileWith(std::uint32_t version, std::uint32_t count, std::string_view payload) {
  // The count is the caller's and is not derived from the payload, so the two can be made to
  // disagree. The length is the real one, and the checksum covers everything before it, header
  // included.
  std::string bytes(kStoreFileMagic);
  bytes += U32(version) + U32(count) + U64(payload.size());
  bytes += payload;
  return bytes + U32(Crc32(bytes));
}

// Type byte 1, key length, key, value length, value. Key "k" with value "v" takes 1 + 4 + 1 + 4 +
// 1 = 11 bytes, the offset that the expected errors below name for record 1.
std::string StringRecord(std::string_view key, std::string_view value) {
  return std::string(1, '\x01') + U32(static_cast<std::uint32_t>(key.size())) + std::string(key) +
         U32(static_cast<std::uint32_t>(value.size())) + std::string(value);
}

std::string SampleFile() {
  // The explicit lengths here and on the second key keep the embedded zero bytes; built from a
  // bare literal, the text would end at "va".
  const PrefValue text = std::string("va\0l\nue", 7);
  const PrefValue number = std::int32_t{-7};
  const PrefValue real = 0.25f;
  const auto encoded = EncodeStoreFile({{"a", &text}, {std::string_view("k\0ey", 4), &number}, {"z", &real}});
  // EXPECT, because ASSERT macros return without a value and cannot be used in a function that
  // returns a string.
  EXPECT_TRUE(encoded.ok) << encoded.error;
  return encoded.bytes;
}

TEST(Crc32Test, MatchesTheStandardCheckValueAndContinuesAcrossPieces) {
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
  // The second argument is the checksum of the preceding piece, so two pieces must give the same
  // result as the joined text.
  EXPECT_EQ(Crc32("56789", Crc32("1234")), 0xCBF43926u);
  EXPECT_EQ(Crc32(""), 0u);
}

TEST(StoreFileFormatTest, EncodesAndDecodesEveryTypeExactly) {
  const std::string bytes = SampleFile();
  const auto decoded = DecodeStoreFile(bytes);
  ASSERT_TRUE(decoded.ok) << decoded.error;
  ASSERT_EQ(decoded.entries.size(), 3u);
  EXPECT_EQ(decoded.entries[0].first, "a");
  EXPECT_EQ(std::get<std::string>(decoded.entries[0].second), std::string("va\0l\nue", 7));
  EXPECT_EQ(decoded.entries[1].first, std::string("k\0ey", 4));
  EXPECT_EQ(std::get<std::int32_t>(decoded.entries[1].second), -7);
  EXPECT_EQ(std::get<float>(decoded.entries[2].second), 0.25f);
}

// Pins the documented layout: a change here would make every stored file unreadable.
TEST(StoreFileFormatTest, LayoutMatchesTheDocumentedBytes) {
  const PrefValue value = std::int32_t{-2};
  const auto encoded = EncodeStoreFile({{"k", &value}});
  ASSERT_TRUE(encoded.ok);
  std::string hex;
  for (unsigned char b : encoded.bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    // The unsigned loop variable keeps the shift within 0..15; a negative signed char would index
    // before the table. Byte 0xfe gives 'f', then 'e'.
    hex += kDigits[b >> 4];
    hex += kDigits[b & 0xF];
  }
  // The payload length 0x0a is 1 type byte + 4 length bytes + 1 key byte + 4 value bytes, and -2
  // is stored as two's complement, low byte first.
  EXPECT_EQ(hex,
            "894353505245460a" "01000000" "01000000" "0a00000000000000"  // magic, version, count, length
            "02" "01000000" "6b" "feffffff"                              // int record "k" = -2
            "c8407bfa");                                                 // CRC-32
}

TEST(StoreFileFormatTest, EmptyStoreIsHeaderAndChecksumOnly) {
  const auto encoded = EncodeStoreFile({});
  ASSERT_TRUE(encoded.ok);
  EXPECT_EQ(encoded.bytes.size(), kStoreFileHeaderSize + kStoreFileChecksumSize);
  const auto decoded = DecodeStoreFile(encoded.bytes);
  EXPECT_TRUE(decoded.ok) << decoded.error;
  EXPECT_TRUE(decoded.entries.empty());
}

TEST(StoreFileFormatTest, EveryTruncationIsRejected) {
  const std::string bytes = SampleFile();
  // Stops one byte short of the full file, which would be valid. Even a cut inside the magic must
  // be reported as truncation, not as a foreign file.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    const auto decoded = DecodeStoreFile(std::string_view(bytes).substr(0, length));
    EXPECT_FALSE(decoded.ok) << "accepted a file cut to " << length << " of " << bytes.size() << " bytes";
    EXPECT_NE(decoded.error.find("truncated"), std::string::npos) << length << ": " << decoded.error;
  }
}

TEST(StoreFileFormatTest, EveryChangedByteIsRejected) {
  const std::string bytes = SampleFile();
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    // Flips the lowest bit, the highest bit and then the whole byte. Only the refusal is checked,
    // since the message depends on which field was hit.
    for (unsigned char flip : {0x01, 0x80, 0xFF}) {
      std::string damaged = bytes;
      damaged[at] = static_cast<char>(damaged[at] ^ flip);
      EXPECT_FALSE(DecodeStoreFile(damaged).ok) << "accepted a change of byte " << at;
    }
  }
}

TEST(StoreFileFormatTest, ExtraBytesAfterTheChecksumAreRejected) {
  const auto decoded = DecodeStoreFile(SampleFile() + "x");
  EXPECT_FALSE(decoded.ok);
  EXPECT_EQ(decoded.error, "1 unexpected bytes after the end of the store");
}

TEST(StoreFileFormatTest, DamageBehindAValidChecksumIsRejectedWithItsPlace) {
  struct Case {
    const char* name;
    std::string file;
    std::string error;
  };
  const std::string oneRecord = StringRecord("k", "v");
  // Records and offsets count from zero. The key length 0xFFFFFFFF catches a bounds check done in
  // 32 bits, where 5 + 0xFFFFFFFF wraps to 4 and looks in range. The zero type is built with a
  // count because the literal "\0" would convert to an empty string.
  const Case cases[] = {
      {"foreign file", "hello, this is not a store file at all", "not a preference store file (bad magic)"},
      {"newer version", FileWith(2, 0, ""), "unsupported version 2 (this build reads version 1)"},
      {"count above records", FileWith(1, 2, oneRecord),
       "record 1 at payload offset 11: runs past the end of the payload"},
      {"count below records", FileWith(1, 1, oneRecord + oneRecord),
       "payload has 11 bytes after the last of 1 records"},
      {"duplicate key", FileWith(1, 2, oneRecord + oneRecord), "record 1 at payload offset 11: duplicate key"},
      {"unknown type", FileWith(1, 1, "\x07" + U32(1) + "k" + U32(0)),
       "record 0 at payload offset 0: unknown value type 7"},
      {"zero type", FileWith(1, 1, std::string(1, '\0') + U32(1) + "k" + U32(0)),
       "record 0 at payload offset 0: unknown value type 0"},
      {"key longer than payload", FileWith(1, 1, "\x01" + U32(0xFFFFFFFFu) + "k"),
       "record 0 at payload offset 0: runs past the end of the payload"},
      {"value longer than payload", FileWith(1, 1, "\x01" + U32(1) + "k" + U32(1000) + "v"),
       "record 0 at payload offset 0: string value runs past the end of the payload"},
      {"short int", FileWith(1, 1, "\x02" + U32(1) + "k" + "\x01\x02"),
       "record 0 at payload offset 0: int value runs past the end of the payload"},
  };
  for (const auto& c : cases) {
    const auto decoded = DecodeStoreFile(c.file);
    EXPECT_FALSE(decoded.ok) << c.name;
    EXPECT_EQ(decoded.error, c.error) << c.name;
  }
}

TEST(StoreFileFormatTest, FloatsKeepTheirBitPattern) {
  // Two NaNs with different payloads, negative zero, the smallest subnormal and infinity. Bits are
  // compared because a NaN is unequal to itself, while -0 equals 0.
  for (std::uint32_t bits : {0x7FC00001u, 0xFFC12345u, 0x80000000u, 0x00000001u, 0x7F800000u}) {
    const PrefValue value = std::bit_cast<float>(bits);
    const auto decoded = DecodeStoreFile(EncodeStoreFile({{"f", &value}}).bytes);
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(std::get<float>(decoded.entries[0].second)), bits);
  }
}

}  // namespace
}  // namespace engine
