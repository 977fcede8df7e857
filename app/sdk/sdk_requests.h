#pragma once
// What the SDK's downloads share: when a reply counts as failed, how a failure reads in a log
// line, how values are put into request addresses, and how bundled defaults are read.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/text_asset.h"
#include "engine/content/resource_store.h"
#include "engine/core/log.h"
#include "engine/platform/http.h"
#include "engine/platform/persistent_files.h"
#include "engine/platform/platform.h"
#include "engine/platform/url_query.h"

namespace FlennCube {

// The running platform, or null after an error line naming `owner`.
inline engine::Platform* RunningPlatform(std::string_view owner) {
  engine::Platform* platform = engine::Platform::Current();
  if (!platform) engine::Log::Error(std::string(owner) + ": no platform is running");
  return platform;
}

// The persistent files of the running platform, or null after an error line naming `owner`.
inline engine::PersistentFiles* PlatformFiles(std::string_view owner) {
  engine::Platform* platform = RunningPlatform(owner);
  return platform ? &platform->files() : nullptr;
}

// A bundled default (a text or bytes resource), or null after an error line naming `owner` and
// what the resource is ("the default headset profile").
inline std::shared_ptr<engine::TextAsset> LoadBundledDefault(std::string_view owner, std::string_view resource,
                                                              std::string_view what) {
  engine::ResourceStore* store = engine::ResourceStore::Current();
  if (!store) {
    engine::Log::Error(std::string(owner) + ": no resource store to copy " + std::string(what) + " from");
    return nullptr;
  }
  std::string error;
  auto asset = store->Load<engine::TextAsset>(resource, &error);
  if (!asset)
    engine::Log::Error(std::string(owner) + ": " + std::string(what) + " \"" + std::string(resource) +
                       "\" is missing: " + error);
  return asset;
}

// Failed when the request reports an error, or the server answered with anything but a 2xx:
// the data servers' error bodies are never data (a 404 page taken as a version text or a dataset
// would corrupt the cache). Any 2xx is a success with its body, even an empty one (204).
inline bool RequestFailed(const engine::HttpRequest& request) {
  return !request.error().empty() || request.responseCode() < 200 || request.responseCode() > 299;
}

// Whether the request failed because its reply was larger than the limit it was started with.
inline bool RequestTooLarge(const engine::HttpRequest& request) {
  return request.error().starts_with("Response body exceeds the limit");
}

// A GET whose reply may hold at most `maxBodyBytes`: the transfer stops there and fails, so a
// hostile server cannot make the reader hold more than its limit before anything is parsed.
inline std::shared_ptr<engine::HttpRequest> GetLimited(engine::Platform& platform, std::string url,
                                                       std::size_t maxBodyBytes) {
  engine::HttpOptions options;
  options.maxBodyBytes = maxBodyBytes;
  return platform.http().Get(std::move(url), options);
}

// Outside text (server replies, names from a list, file content) made safe for one log line:
// a backslash doubled, line feed, carriage return and tab as \n, \r and \t, every other control
// byte and DEL as \xNN, so no reply can end a line and write a forged one of its own. Other bytes
// (UTF-8 too) stay.
inline std::string LogText(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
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

// Why a reply cannot be a version text (or a headset name), or "" when it can. Versions are
// compared as exact text and may be anything short on one line, but never markup or a line end:
// a captive portal or a misrouted request answers 200 with an HTML page, which must not be taken
// for a new version (and then for a list that removes every headset).
inline constexpr std::size_t kMaxVersionTextBytes = 256;
inline std::string VersionTextRefusal(std::string_view text) {
  if (text.empty()) return "it is empty";
  if (text.size() > kMaxVersionTextBytes)
    return "it has " + std::to_string(text.size()) + " bytes, more than the " +
           std::to_string(kMaxVersionTextBytes) + " of a version";
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) return "it holds a line end or a control character";
    if (c == '<' || c == '>') return "it holds markup (< or >)";
  }
  return std::string();
}

// A value the SDK sends as a query parameter, percent-encoded so it can neither end its parameter
// nor add one. The values in use (headset names, versions, identifiers) go out unchanged.
inline std::string QueryValue(std::string_view value) { return engine::UrlQueryValue(value); }

}  // namespace FlennCube
