/*
 * Converts a list of typed entries to one byte string and back, with every integer written low
 * byte first whatever the machine. Encoding builds the payload before the header, because the
 * header carries its length, and appends the checksum last. Decoding checks from the outside in:
 * magic, minimum size, version, length, checksum, and only then the records. Both directions
 * report bad input through `ok` and `error`.
 */
#include "engine/prefs/store_file_format.h"

#include <array>
#include <bit>
#include <limits>
#include <unordered_set>

namespace engine {

namespace {

// Record type tags. 0 is left unused so that a zeroed region never parses as a record.
enum : std::uint8_t { kTagString = 1, kTagInt = 2, kTagFloat = 3 };

// The record count and the key and string lengths are stored in 32 bits. The encoder compares
// against this before it narrows them, since a cast alone would drop the high bits.
constexpr std::uint64_t kMaxLength = std::numeric_limits<std::uint32_t>::max();

// Entry n is the result of pushing byte n through eight shift steps, low bit first. For n = 128,
// seven shifts bring it to 1, and the eighth step yields 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr auto kCrcTable = MakeCrcTable();

void PutU8(std::string& out, std::uint8_t v) { out.push_back(static_cast<char>(v)); }

// Shifting instead of copying memory fixes the byte order: 0x01020304 goes out as 04 03 02 01.
void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutU64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The length comes first, so the bytes need no terminator or escaping. The caller must have
// checked the size against kMaxLength.
void PutBytes(std::string& out, std::string_view bytes) {
  PutU32(out, static_cast<std::uint32_t>(bytes.size()));
  out.append(bytes);
}

// The caller guarantees that `width` bytes, at most 8, exist from `at` on. The step through
// unsigned char matters: where char is signed, a byte of 0x80 or more would be sign-extended and
// set all the higher bits.
std::uint64_t GetLittleEndian(std::string_view bytes, std::size_t at, int width) {
  std::uint64_t v = 0;
  for (int i = 0; i < width; ++i)
    v |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return v;
}

// Reads the payload front to back; every read checks the remaining length first, so a record
// that claims more bytes than exist fails instead of reading past the end.
class PayloadReader {
 public:
  explicit PayloadReader(std::string_view payload) : payload_(payload) {}
  std::size_t offset() const { return offset_; }
  bool AtEnd() const { return offset_ == payload_.size(); }

  bool U8(std::uint8_t& v) {
    // offset_ never passes the payload size, so this subtraction cannot wrap, while adding a huge
    // claimed length to offset_ might.
    if (payload_.size() - offset_ < 1) return false;
    v = static_cast<std::uint8_t>(payload_[offset_]);
    offset_ += 1;
    return true;
  }
  bool U32(std::uint32_t& v) {
    if (payload_.size() - offset_ < 4) return false;
    v = static_cast<std::uint32_t>(GetLittleEndian(payload_, offset_, 4));
    offset_ += 4;
    return true;
  }
  // Gives a view into the payload, not a copy. If the length is readable but the bytes are
  // missing, offset_ has already moved past the length, so reading must stop at the first false.
  bool Bytes(std::string_view& v) {
    std::uint32_t length = 0;
    if (!U32(length) || payload_.size() - offset_ < length) return false;
    v = payload_.substr(offset_, length);
    offset_ += length;
    return true;
  }

 private:
  std::string_view payload_;
  std::size_t offset_ = 0;
};

// `ok` stays false and `entries` empty, so records decoded before the error are never handed out.
StoreFileDecoding Fail(std::string error) {
  StoreFileDecoding result;
  result.error = std::move(error);
  return result;
}

}  // namespace

// The inversion on entry undoes the one on exit, which is what lets a result be continued:
// Crc32(b, Crc32(a)) equals the checksum of a followed by b. No bytes return `crc` unchanged.
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc) {
  crc = ~crc;
  for (char ch : bytes) crc = kCrcTable[(crc ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

StoreFileEncoding EncodeStoreFile(const std::vector<StoreFileEntry>& entries) {
  StoreFileEncoding result;
  if (entries.size() > kMaxLength) {
    result.error = "too many entries for the store file (" + std::to_string(entries.size()) + ")";
    return result;
  }
  std::string payload;
  for (const auto& entry : entries) {
    if (entry.key.size() > kMaxLength) {
      result.error = "a key of " + std::to_string(entry.key.size()) + " bytes is over the 4 GiB limit";
      return result;
    }
    // The value pointer must not be null, as the last branch dereferences it. That branch takes
    // everything that is neither string nor int as a float.
    if (const auto* text = std::get_if<std::string>(entry.value)) {
      if (text->size() > kMaxLength) {
        result.error = "the value of a key of " + std::to_string(entry.key.size()) +
                       " bytes is over the 4 GiB limit";
        return result;
      }
      PutU8(payload, kTagString);
      PutBytes(payload, entry.key);
      PutBytes(payload, *text);
    } else if (const auto* number = std::get_if<std::int32_t>(entry.value)) {
      PutU8(payload, kTagInt);
      PutBytes(payload, entry.key);
      // The conversion keeps the two's complement bits, so -1 is stored as FF FF FF FF and the
      // decoder's cast brings it back.
      PutU32(payload, static_cast<std::uint32_t>(*number));
    } else {
      PutU8(payload, kTagFloat);
      PutBytes(payload, entry.key);
      // The bit pattern, so NaN payloads, -0 and denormals come back exactly.
      PutU32(payload, std::bit_cast<std::uint32_t>(std::get<float>(*entry.value)));
    }
  }

  std::string& out = result.bytes;
  // The exact final size. One int under the key "a" makes a payload of 1 + 4 + 1 + 4 = 10 bytes
  // and a file of 24 + 10 + 4 = 38.
  out.reserve(kStoreFileHeaderSize + payload.size() + kStoreFileChecksumSize);
  out.append(kStoreFileMagic);
  PutU32(out, kStoreFileVersion);
  PutU32(out, static_cast<std::uint32_t>(entries.size()));
  PutU64(out, payload.size());
  out.append(payload);
  // The argument is computed before PutU32 appends anything, so the checksum covers the header and
  // payload but not itself.
  PutU32(out, Crc32(out));
  result.ok = true;
  return result;
}

StoreFileDecoding DecodeStoreFile(std::string_view bytes) {
  constexpr std::size_t kFixed = kStoreFileHeaderSize + kStoreFileChecksumSize;
  // An empty file lands here too and is reported as truncated, since zero bytes are a prefix of
  // the magic.
  if (bytes.size() < kStoreFileMagic.size() || bytes.substr(0, kStoreFileMagic.size()) != kStoreFileMagic) {
    // A prefix of the magic is a file cut very short, not a foreign file.
    if (bytes.size() < kStoreFileMagic.size() && kStoreFileMagic.substr(0, bytes.size()) == bytes)
      return Fail("truncated: " + std::to_string(bytes.size()) + " bytes, shorter than the header");
    return Fail("not a preference store file (bad magic)");
  }
  if (bytes.size() < kFixed)
    return Fail("truncated: " + std::to_string(bytes.size()) + " bytes, shorter than the header");

  const auto version = static_cast<std::uint32_t>(GetLittleEndian(bytes, 8, 4));
  const auto count = static_cast<std::uint32_t>(GetLittleEndian(bytes, 12, 4));
  const std::uint64_t payloadLength = GetLittleEndian(bytes, 16, 8);
  // Tested before the length and checksum, because another version may give those fields a
  // different place or meaning.
  if (version != kStoreFileVersion)
    return Fail("unsupported version " + std::to_string(version) + " (this build reads version " +
                std::to_string(kStoreFileVersion) + ")");
  // Comparing with what is left after the fixed parts avoids a sum that a huge length field could
  // overflow. A 30-byte file has 2 bytes available; if it claims 33, the message reads "30 of 61
  // bytes", as 33 + 28 is 61.
  const std::uint64_t available = bytes.size() - kFixed;
  if (payloadLength > available)
    return Fail("truncated: " + std::to_string(bytes.size()) + " of " +
                std::to_string(payloadLength + kFixed) + " bytes");
  if (payloadLength < available)
    return Fail(std::to_string(available - payloadLength) + " unexpected bytes after the end of the store");

  // The two lengths are equal by now, so the cast loses nothing and exactly four checksum bytes
  // follow.
  const std::size_t checksumAt = kStoreFileHeaderSize + static_cast<std::size_t>(payloadLength);
  const auto stored = static_cast<std::uint32_t>(GetLittleEndian(bytes, checksumAt, 4));
  if (Crc32(bytes.substr(0, checksumAt)) != stored) return Fail("checksum mismatch");

  StoreFileDecoding result;
  PayloadReader reader(bytes.substr(kStoreFileHeaderSize, static_cast<std::size_t>(payloadLength)));
  // The views point into `bytes`, not into the strings in `result`, which may move when the vector
  // grows.
  std::unordered_set<std::string_view> seen;
  // The count serves only as a loop bound and reserves no memory; one that is too high fails at
  // the first read beyond the payload.
  for (std::uint32_t index = 0; index < count; ++index) {
    const std::string where = "record " + std::to_string(index) + " at payload offset " +
                              std::to_string(reader.offset());
    std::uint8_t tag = 0;
    std::string_view key;
    if (!reader.U8(tag) || !reader.Bytes(key)) return Fail(where + ": runs past the end of the payload");
    if (!seen.insert(key).second) return Fail(where + ": duplicate key");
    PrefValue value;
    switch (tag) {
      case kTagString: {
        std::string_view text;
        if (!reader.Bytes(text)) return Fail(where + ": string value runs past the end of the payload");
        value = std::string(text);
        break;
      }
      case kTagInt: {
        std::uint32_t raw = 0;
        if (!reader.U32(raw)) return Fail(where + ": int value runs past the end of the payload");
        value = static_cast<std::int32_t>(raw);
        break;
      }
      case kTagFloat: {
        std::uint32_t raw = 0;
        if (!reader.U32(raw)) return Fail(where + ": float value runs past the end of the payload");
        value = std::bit_cast<float>(raw);
        break;
      }
      // Without knowing the type there is no telling how long the value is, so the record cannot
      // be skipped.
      default:
        return Fail(where + ": unknown value type " + std::to_string(tag));
    }
    result.entries.emplace_back(std::string(key), std::move(value));
  }
  // Catches a count that is too low, which would otherwise drop the remaining records without
  // notice.
  if (!reader.AtEnd())
    return Fail("payload has " + std::to_string(payloadLength - reader.offset()) +
                " bytes after the last of " + std::to_string(count) + " records");
  result.ok = true;
  return result;
}

}  // namespace engine
