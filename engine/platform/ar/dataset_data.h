#pragma once
// The dataset's data file (`<name>.dat`, beside the description): the targets' image features,
// opaque to everything but a camera tracker, in a frame that says whether the file is whole.
//
//   offset 0   6 bytes  magic "CSDAT" and a NUL
//   offset 6   2 bytes  format version, 1 (little-endian)
//   offset 8   4 bytes  payload length N (little-endian)
//   offset 12  N bytes  the features
//   offset 12 + N  4 bytes  CRC-32 (zlib's) of bytes 0 .. 12 + N - 1 (little-endian)
//
// A download that is cut short, padded, or not a data file at all (an HTML page, random bytes)
// fails the check, so it is never installed in place of a good one.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr std::uint16_t kDatasetDataVersion = 1;

// Empty when `bytes` is a whole data file of this format; otherwise why not ("FlennCube.dat is
// cut short: 256 of 512 bytes"), naming the file as `fileName`.
std::string DatasetDataRefusal(std::span<const std::uint8_t> bytes, std::string_view fileName);

// A data file holding `features` (for tools and tests that make datasets).
std::vector<std::uint8_t> MakeDatasetData(std::span<const std::uint8_t> features);

}  // namespace engine
