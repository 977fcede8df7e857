#pragma once
// The largest reply each SDK download accepts. Every request is started with its limit (the
// transfer stops there), and every body is checked against it again before it is parsed, so a
// hostile or broken server costs at most a few times these figures in memory. Each is far above
// what a real server sends.
#include <cstddef>

#include "engine/platform/ar/dataset_description.h"

namespace FlennCube::limits {

inline constexpr std::size_t kKiB = 1024;
inline constexpr std::size_t kMiB = 1024 * kKiB;

// A version text (dataset and headset libraries); it is stored as a preference.
inline constexpr std::size_t kVersionBytes = 4 * kKiB;
// The dataset description: what the tracker itself accepts.
inline constexpr std::size_t kDescriptionBytes = engine::kMaxDatasetDescriptionBytes;
// The dataset data file, opaque image features of six faces.
inline constexpr std::size_t kDatasetDataBytes = 32 * kMiB;
// The headset list and the names in it.
inline constexpr std::size_t kHeadsetListBytes = 64 * kKiB;
inline constexpr std::size_t kMaxHeadsets = 256;
// A headset thumbnail (PNG or JPEG) and a headset profile.
inline constexpr std::size_t kThumbnailBytes = 4 * kMiB;
inline constexpr std::size_t kProfileBytes = 256 * kKiB;
// Arrays and objects inside one another in a profile; a real one nests three deep.
inline constexpr int kProfileNesting = 8;
// The configuration reply and the cache file, and the entries either may hold.
inline constexpr std::size_t kConfigurationBytes = 256 * kKiB;
inline constexpr std::size_t kConfigurationEntries = 4096;

}  // namespace FlennCube::limits
