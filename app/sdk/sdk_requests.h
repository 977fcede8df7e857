#pragma once
// What the SDK's downloads share: when a reply counts as failed, how a failure reads in a log
// line, and how values are put into request addresses.
#include <string>
#include <string_view>

#include "engine/platform/http.h"

namespace FlennCube {

// Failed when the request reports an error, or the server answered with anything but 200: the
// data servers' error bodies are never data (a 404 page taken as a version text or a dataset
// would corrupt the cache).
inline bool RequestFailed(const engine::HttpRequest& request) {
  return !request.error().empty() || request.responseCode() != 200;
}

inline std::string RequestErrorText(const engine::HttpRequest& request) {
  if (!request.error().empty()) return request.error();
  return "HTTP " + std::to_string(request.responseCode());
}

// A server setting without its trailing "/", so appending "/PBSDK/..." never makes "//" (which the
// data servers do not know).
inline std::string ServerBase(std::string address) {
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

// Percent-encodes every byte but letters, digits and "-._~+", so a value can neither end its
// parameter ("&", "#") nor add one. The data servers decode %XX; the values the SDK sends in use
// (headset names, versions, identifiers) consist of the kept characters and go out unchanged.
inline std::string QueryValue(std::string_view value) {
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

}  // namespace FlennCube
