/*
 * Decides whether an address may be opened and logs the outcome. OpenableUrlProblem tests length,
 * characters, scheme and host in turn and returns the first problem as text; CheckAndLogOpenURL
 * turns that into a log line and a yes or no, on which HeadlessBrowser records the address.
 */
#include "engine/platform/browser.h"

#include <cstdio>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr std::size_t kMaxUrlLength = 8192;
constexpr std::size_t kMaxLoggedLength = 200;

// The prefix must be given in lower case, since only the text is folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// A refused address is outside input: show it without control characters and not at any length.
std::string Printable(std::string_view text) {
  std::string out;
  // The cut counts input bytes, so escapes can make the result longer than the limit.
  for (char c : text.substr(0, kMaxLoggedLength)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      // Holds one escape, such as \x0a for a line feed: four characters and the terminator.
      char escaped[5];
      std::snprintf(escaped, sizeof(escaped), "\\x%02x", byte);
      out += escaped;
    } else {
      out.push_back(c);
    }
  }
  if (text.size() > kMaxLoggedLength) out += "...";
  return out;
}

}  // namespace

std::string OpenableUrlProblem(std::string_view url) {
  if (url.empty()) return "the address is empty";
  if (url.size() > kMaxUrlLength) {
    return "the address is longer than " + std::to_string(kMaxUrlLength) + " characters";
  }
  for (char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass, so UTF-8 text is accepted.
    if (byte <= 0x20 || byte == 0x7f) return "the address contains a space or control character";
  }
  std::string_view rest;
  if (StartsWithNoCase(url, "http://")) {
    rest = url.substr(7);
  } else if (StartsWithNoCase(url, "https://")) {
    rest = url.substr(8);
  } else {
    return "only http:// and https:// addresses are opened";
  }
  // Cutting here first keeps an @ or colon in the path from being read as part of the host:
  // h:80/a@b gives h:80, then h. With no delimiter, the whole rest is taken.
  const std::size_t hostEnd = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, hostEnd);
  // The host is what follows any "user@" and precedes any ":port".
  std::string_view host = authority.substr(authority.rfind('@') == std::string_view::npos
                                               ? 0
                                               : authority.rfind('@') + 1);
  // A bracketed IPv6 host contains colons itself, so it is not cut.
  if (!host.starts_with('[')) host = host.substr(0, host.find(':'));
  if (host.empty()) return "the address has no host";
  return {};
}

bool CheckAndLogOpenURL(std::string_view url) {
  const std::string problem = OpenableUrlProblem(url);
  if (!problem.empty()) {
    Log::Error("Cannot open URL \"" + Printable(url) + "\": " + problem);
    return false;
  }
  // Logged as it stands, because the check has already ruled out control characters.
  Log::Info("Open URL: " + std::string(url));
  return true;
}

bool HeadlessBrowser::OpenURL(const std::string& url) {
  if (!CheckAndLogOpenURL(url)) return false;
  opened_.push_back(url);
  return true;
}

}  // namespace engine
