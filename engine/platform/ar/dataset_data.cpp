/*
 * Frames a block of feature bytes with a header and checksum, and checks such a frame before its
 * contents are used. Both directions share the same constants, little-endian helpers and CRC
 * routine, so a layout change must reach the writer and the checker together. No state is kept
 * between calls.
 */
#include "engine/platform/ar/dataset_data.h"

#include "engine/prefs/store_file_format.h"

namespace engine {

namespace {

// The explicit length keeps the trailing NUL, which a view built from the bare literal would drop.
constexpr std::string_view kMagic{"CSDAT\0", 6};
constexpr std::size_t kHeaderBytes = 12;
constexpr std::size_t kCrcBytes = 4;

// The caller must ensure that at + width lies within bytes, and width is at most 4; bytes 01 02
// read as 0x0201.
std::uint32_t ReadLittleEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
  return value;
}

void AppendLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t Crc(std::span<const std::uint8_t> bytes) {
  return Crc32(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

// The order matters: each size check makes the reads after it stay in bounds.
std::string DatasetDataRefusal(std::span<const std::uint8_t> bytes, std::string_view fileName) {
  const std::string name(fileName);
  if (bytes.size() < kMagic.size() ||
      std::string_view(reinterpret_cast<const char*>(bytes.data()), kMagic.size()) != kMagic)
    return name + " is not a dataset data file (it does not start with CSDAT)";
  if (bytes.size() < kHeaderBytes + kCrcBytes)
    return name + " is cut short: " + std::to_string(bytes.size()) + " bytes, less than a header";
  const std::uint32_t version = ReadLittleEndian(bytes, 6, 2);
  if (version != kDatasetDataVersion)
    return name + " has data format version " + std::to_string(version) + ", this build reads " +
           std::to_string(kDatasetDataVersion);
  // Summed in 64 bits so a huge length cannot wrap: 0xFFFFFFFF gives 4294967311, not 15.
  const std::uint64_t expected = kHeaderBytes + static_cast<std::uint64_t>(ReadLittleEndian(bytes, 8, 4)) + kCrcBytes;
  if (bytes.size() < expected)
    return name + " is cut short: " + std::to_string(bytes.size()) + " of " + std::to_string(expected) + " bytes";
  if (bytes.size() > expected)
    return name + " has " + std::to_string(bytes.size() - expected) + " unexpected bytes after its end";
  const std::size_t crcAt = bytes.size() - kCrcBytes;
  if (Crc(bytes.first(crcAt)) != ReadLittleEndian(bytes, crcAt, 4))
    return name + " is damaged (its checksum does not match)";
  return std::string();
}

std::vector<std::uint8_t> MakeDatasetData(std::span<const std::uint8_t> features) {
  std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
  AppendLittleEndian(out, kDatasetDataVersion, 2);
  AppendLittleEndian(out, static_cast<std::uint32_t>(features.size()), 4);
  out.insert(out.end(), features.begin(), features.end());
  // The CRC is computed before the append grows out, so it covers header and features but not
  // itself.
  AppendLittleEndian(out, Crc(out), 4);
  return out;
}

}  // namespace engine
