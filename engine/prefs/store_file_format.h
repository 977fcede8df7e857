#pragma once
// The on-disk form of the preference store: a magic header, a version, length-prefixed records
// and a CRC-32 over everything before it. Any bytes round-trip in keys and string values; a file
// cut short, padded or changed in any byte is rejected as a whole, so a damaged store is never
// half loaded. The layout is described in docs/prefs-and-files.md; change both together, and
// bump kStoreFileVersion when the layout changes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// One stored value. An entry has exactly one of these types.
using PrefValue = std::variant<std::string, std::int32_t, float>;

inline constexpr std::uint32_t kStoreFileVersion = 1;
// 8 bytes: a high-bit byte and a line feed so that a text-mode copy or a 7-bit transfer shows up
// as a bad magic instead of a checksum error somewhere in the middle.
inline constexpr std::string_view kStoreFileMagic{"\x89" "CSPREF\n", 8};
static_assert(kStoreFileMagic.back() == '\n');
// Magic, version, record count, payload length.
inline constexpr std::size_t kStoreFileHeaderSize = 8 + 4 + 4 + 8;
inline constexpr std::size_t kStoreFileChecksumSize = 4;

struct StoreFileEntry {
  std::string_view key;
  const PrefValue* value;
};

struct StoreFileEncoding {
  bool ok = false;
  std::string bytes;
  std::string error;  // why it could not be encoded (a key or value over 4 GiB), empty when ok
};

struct StoreFileDecoding {
  bool ok = false;
  std::vector<std::pair<std::string, PrefValue>> entries;
  std::string error;  // what is wrong and where, e.g. "truncated: 30 of 61 bytes"
};

// Entries are written in the order given; the store passes them sorted by key so that equal
// stores give byte-identical files.
StoreFileEncoding EncodeStoreFile(const std::vector<StoreFileEntry>& entries);
// Accepts only a complete, well-formed file with a matching checksum and unique keys.
StoreFileDecoding DecodeStoreFile(std::string_view bytes);

// CRC-32 as used by zlib and PNG (reflected polynomial 0xEDB88320). `crc` continues a previous
// result so that a checksum can be built over pieces.
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0);

}  // namespace engine
