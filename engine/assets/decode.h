#pragma once
// Turns a resource file's bytes into its asset, by the file's extension. The one entry point the
// resource store uses; it never throws and never crashes on bad bytes.
//
//   .txt .xml .json .bytes  TextAsset (a .bytes file is read through TextAsset::bytes())
//   .wav .ogg               AudioClip
//   .png .jpg .jpeg         Texture2D (Sprite::FromTexture makes the sprite view of it)
//   .ttf                    Font with a Normal face (the store adds other styles with AddFace)
// Object trees (.yaml) are not assets of this kind; the scene loader reads them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"

namespace engine {

// A resource file other than an object tree larger than this is refused before it is read.
inline constexpr size_t kMaxAssetFileBytes = size_t{64} * 1024 * 1024;

struct AssetResult {
  std::shared_ptr<Asset> asset;  // its path() is the resource path, its name() the last component
  std::string error;             // "Audio/forest.wav: truncated data chunk: ..." when asset is null
};

// `resourcePath` has no extension ("Audio/forest"); `extension` may be given with or without its
// dot, in any case (".WAV", "wav").
AssetResult DecodeAsset(std::string_view resourcePath, std::string_view extension,
                        std::vector<uint8_t> bytes);

// Whether DecodeAsset knows the extension (same spelling rules).
bool IsAssetExtension(std::string_view extension);

}  // namespace engine
