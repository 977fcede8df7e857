#pragma once
// UTF-8 to code points for text layout. Malformed input (stray continuation bytes, truncated or
// overlong sequences, surrogates, values above U+10FFFF) gives one U+FFFD per bad sequence and
// decoding goes on, so any bytes lay out without reading past the end.
#include <string>
#include <string_view>

namespace engine {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine
