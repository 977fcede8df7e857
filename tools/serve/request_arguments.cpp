/*
 * Turns the raw text after '?' into decoded name/value pairs, and judges whether a decoded value
 * may serve as a file name. The split at '&' and '=' is made on the raw text and decoding follows,
 * so an escaped %26 or %3D stays part of its name or value. Parsing stops at the first error and
 * leaves the pairs read so far in the result, so ok() has to be checked before they are used.
 */
#include "tools/serve/request_arguments.h"

namespace serve {

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> PercentDecode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    // In "%4", i is 0 and i + 2 equals the size, so the cut-off escape is refused before text[i +
    // 2] is read.
    if (i + 2 >= text.size()) return std::nullopt;
    int high = HexDigitValue(text[i + 1]);
    int low = HexDigitValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    decoded += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return decoded;
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length keeps the NUL in the set; built from the literal alone, the view would end
  // before it.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

QueryParameters::ParseResult QueryParameters::Parse(std::string_view query) {
  ParseResult result;
  size_t start = 0;
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string_view::npos) end = query.size();
    std::string_view piece = query.substr(start, end - start);
    start = end + 1;
    if (piece.empty()) continue;

    size_t equals = piece.find('=');
    std::string_view rawName = piece.substr(0, equals);
    std::string_view rawValue = equals == std::string_view::npos ? "" : piece.substr(equals + 1);
    std::optional<std::string> name = PercentDecode(rawName);
    std::optional<std::string> value = PercentDecode(rawValue);
    if (!name || !value) {
      result.error = "malformed %-escape in query parameter \"" + std::string(rawName) + "\"";
      return result;
    }
    // emplace keeps the first value. The comparison is between decoded texts, so "a=%41&a=A"
    // passes as a repeat.
    auto [it, inserted] = result.parameters.values_.emplace(*name, *value);
    if (!inserted && it->second != *value) {
      result.error = "query parameter \"" + *name + "\" is given twice with different values";
      return result;
    }
  }
  return result;
}

std::optional<std::string> QueryParameters::Get(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

}  // namespace serve
