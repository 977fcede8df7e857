#pragma once
// Reading the arguments of a data-server request. Every value that ends up in a file path passes
// IsPlainFileName first: that check is the only thing standing between a request and the file
// system outside the served root, so it is deliberately strict and has no exceptions.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace serve {

// Decodes %XX escapes. '+' stays '+': the app sends it as it is (every other character outside
// letters, digits and "-._~" percent-encoded), so a '+' in a headset name must reach the server as
// itself. nullopt for a malformed escape.
std::optional<std::string> PercentDecode(std::string_view text);

// True for a single file or folder name that stays inside the folder it is joined to: not empty,
// not "." or "..", and without '/', '\\' or NUL (so it can be neither absolute nor a path).
bool IsPlainFileName(std::string_view name);

// The decoded query parameters of one request. A parameter may repeat with the same value (the
// app repeats its device parameters after a scene restart); repeating it with a different value is
// ambiguous and refused, so no handler can be made to check one value and use another.
class QueryParameters {
 public:
  struct ParseResult;
  // `query` is the raw text after '?', without it. Pieces are separated by '&'; a piece is split
  // at its first '='; a piece without '=' is a parameter with the empty value; empty pieces are
  // skipped.
  static ParseResult Parse(std::string_view query);

  // The value of `name`, or nullopt when the request does not carry it.
  std::optional<std::string> Get(const std::string& name) const;

 private:
  std::map<std::string, std::string> values_;
};

struct QueryParameters::ParseResult {
  QueryParameters parameters;
  std::string error;  // empty on success; otherwise says which parameter is wrong and why
  bool ok() const { return error.empty(); }
};

}  // namespace serve
