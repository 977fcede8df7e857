#pragma once
// Query-string values. Header-only and standard-library only: the stand-alone data server
// (tools/serve) encodes its publish requests with it too, without linking the engine.
#include <string>
#include <string_view>

namespace engine {

// Percent-encodes every byte but letters, digits and "-._~+", so a value can neither end its
// parameter ("&", "#") nor add one; a server that decodes %XX gets the value back unchanged.
inline std::string UrlQueryValue(std::string_view value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (unsigned char c : value) {
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                c == '.' || c == '_' || c == '~' || c == '+';
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace engine
