/*
 * Turns the bytes of one file into an asset, choosing the decoder by extension alone and not by
 * content. DecodeAsset maps the extension to a kind, runs that decoder and passes its result
 * through Finish, which adds either the resource path or the file name for the error. Standard
 * exceptions become error results too, so callers have one way to handle failure.
 */
#include "engine/assets/decode.h"

#include <exception>

#include "engine/assets/audio_clip.h"
#include "engine/assets/font.h"
#include "engine/assets/ogg_vorbis.h"
#include "engine/assets/text_asset.h"
#include "engine/assets/texture.h"
#include "engine/assets/wav.h"

namespace engine {

namespace {

enum class Kind { Unknown, Text, Wav, Ogg, Image, Font };

// Drops one leading dot and lowers ASCII letters only, independent of the locale: ".PNG" gives
// "png".
std::string Normalised(std::string_view extension) {
  if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  std::string lower(extension);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

Kind KindOf(std::string_view extension) {
  std::string ext = Normalised(extension);
  if (ext == "txt" || ext == "xml" || ext == "json" || ext == "bytes") return Kind::Text;
  if (ext == "wav") return Kind::Wav;
  if (ext == "ogg") return Kind::Ogg;
  if (ext == "png" || ext == "jpg" || ext == "jpeg") return Kind::Image;
  if (ext == "ttf") return Kind::Font;
  return Kind::Unknown;
}

// Naming happens here, while the concrete type is known and before the pointer is converted for
// the result; decoders never see the path.
template <class T>
AssetResult Finish(Decoded<T> decoded, std::string_view resourcePath, const std::string& fileName) {
  if (!decoded.asset) return {nullptr, fileName + ": " + decoded.error};
  decoded.asset->SetResourcePath(resourcePath);
  return {std::move(decoded.asset), ""};
}

}  // namespace

bool IsAssetExtension(std::string_view extension) { return KindOf(extension) != Kind::Unknown; }

AssetResult DecodeAsset(std::string_view resourcePath, std::string_view extension,
                        std::vector<uint8_t> bytes) {
  // Declared outside the try so the handler can use it; it is still empty if building it failed.
  std::string fileName;
  try {
    std::string_view given = extension;  // as spelled, for the error texts
    if (!given.empty() && given.front() == '.') given.remove_prefix(1);
    fileName = std::string(resourcePath);
    if (!given.empty()) fileName += "." + std::string(given);
    std::string ext = Normalised(given);
    switch (KindOf(extension)) {
      case Kind::Text:
        // Text and font decoders are given the buffer itself by move, so bytes must not be used
        // after these calls.
        return Finish(DecodeTextAsset(std::move(bytes)), resourcePath, fileName);
      case Kind::Wav:
        return Finish(DecodeWav(bytes), resourcePath, fileName);
      case Kind::Ogg:
        return Finish(DecodeOggVorbis(bytes), resourcePath, fileName);
      case Kind::Image:
        return Finish(DecodeImage(bytes), resourcePath, fileName);
      case Kind::Font:
        return Finish(DecodeFont(std::move(bytes)), resourcePath, fileName);
      case Kind::Unknown:
        break;
    }
    if (ext.empty()) return {nullptr, fileName + ": no file extension, so no asset kind"};
    return {nullptr, fileName + ": unsupported asset file type '." + ext + "'"};
  } catch (const std::exception& e) {
    // Only allocation can throw here; report it rather than let it leave the engine.
    return {nullptr, (fileName.empty() ? std::string(resourcePath) : fileName) + ": " + e.what()};
  }
}

}  // namespace engine
