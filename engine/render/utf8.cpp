/*
 * Decodes in one forward pass: classify the lead byte, gather continuation bytes, then check the
 * value. Each turn of the loop consumes at least one byte and appends one code point, so reserving
 * a slot per byte is enough.
 */
#include "engine/render/utf8.h"

#include <cstdint>

namespace engine {

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    uint8_t lead = static_cast<uint8_t>(text[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    // 0x80..0xBF continue a sequence, 0xC0/0xC1 could only start overlong ones, 0xF5.. exceed U+10FFFF.
    int length = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
      length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
      length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
      length = 4;
    if (length == 0) {
      out.push_back(kReplacementCharacter);
      ++i;
      continue;
    }
    // The mask keeps the lead's payload bits: for E2 82 AC it is 0x0F, giving 0x2, then 0x82, then
    // 0x20AC.
    char32_t cp = lead & (0xFF >> (length + 1));
    int taken = 1;
    for (; taken < length && i + size_t(taken) < text.size(); ++taken) {
      uint8_t c = static_cast<uint8_t>(text[i + size_t(taken)]);
      // The byte that breaks a sequence is not consumed but read as the next lead: E2 41 gives
      // U+FFFD, then 'A'.
      if ((c & 0xC0) != 0x80) break;
      cp = (cp << 6) | (c & 0x3F);
    }
    bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    if (taken < length || overlong || surrogate || cp > 0x10FFFF)
      out.push_back(kReplacementCharacter);
    else
      out.push_back(cp);
    i += size_t(taken);
  }
  return out;
}

}  // namespace engine
