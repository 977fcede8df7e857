#pragma once
// Text and raw-bytes resources (.txt .xml .json .bytes). One class serves both: a .bytes file is a
// TextAsset whose bytes() callers read, and any text file's exact bytes stay available too.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"

namespace engine {

class TextAsset : public Asset {
 public:
  TextAsset() = default;
  explicit TextAsset(std::vector<uint8_t> bytes);
  explicit TextAsset(std::string_view text);

  // The content as UTF-8 text. A leading UTF-8 byte-order mark is left out here (editors add one,
  // parsers choke on it); no other change is made, invalid UTF-8 included.
  const std::string& text() const { return text_; }
  // The file's bytes exactly as stored, byte-order mark and all.
  const std::vector<uint8_t>& bytes() const { return bytes_; }

  std::string_view TypeName() const override { return "TextAsset"; }

 private:
  std::vector<uint8_t> bytes_;
  std::string text_;
};

// Never fails: every byte sequence is a valid text asset.
Decoded<TextAsset> DecodeTextAsset(std::vector<uint8_t> bytes);

}  // namespace engine
