/*
 * Keeps a resource's raw bytes beside a text copy of them; no encoding is validated, so only
 * running out of memory fails the decode.
 */
#include "engine/assets/text_asset.h"

#include <new>

namespace engine {

namespace {

std::string TextWithoutByteOrderMark(const std::vector<uint8_t>& bytes) {
  size_t start = 0;
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) start = 3;
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
}

}  // namespace

// Relies on bytes_ being declared ahead of text_: members initialise in declaration order, and
// text_ is built from bytes_, not from the moved-from parameter.
TextAsset::TextAsset(std::vector<uint8_t> bytes)
    : bytes_(std::move(bytes)), text_(TextWithoutByteOrderMark(bytes_)) {}

TextAsset::TextAsset(std::string_view text) : TextAsset(std::vector<uint8_t>(text.begin(), text.end())) {}

Decoded<TextAsset> DecodeTextAsset(std::vector<uint8_t> bytes) {
  try {
    return Decoded<TextAsset>{std::make_shared<TextAsset>(std::move(bytes)), ""};
  } catch (const std::bad_alloc&) {
    return Decoded<TextAsset>::Fail("out of memory");
  }
}

}  // namespace engine
