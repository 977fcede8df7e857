#pragma once
// Reads YAML text into a ContentValue tree with 1-based line and column marks. The only place
// that sees the YAML library.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/content_value.h"

namespace engine {

// Limits that keep a small bad file from exhausting the stack or memory. Real content nests a
// few dozen levels and uses aliases, if at all, for a handful of shared values.
inline constexpr int kMaxYamlDepth = 128;
inline constexpr size_t kMaxYamlAliasNodes = 100000;  // values copied in through aliases, in all
// A content file (app.yaml, a scene, an object tree); larger texts are refused before parsing.
inline constexpr size_t kMaxContentFileBytes = size_t{4} * 1024 * 1024;

struct YamlResult {
  ContentValue value;
  std::string error;  // "<file>:<line>:<column>: bad YAML: <reason>" when the text does not parse
  bool ok() const { return error.empty(); }
};

// Errors name the file, line and column: bad syntax, a duplicate or non-scalar key, an alias
// inside the node it names, aliases expanding past kMaxYamlAliasNodes, nesting past
// kMaxYamlDepth, or a text longer than kMaxContentFileBytes.
YamlResult ReadYaml(std::string_view text, std::string_view displayPath);

}  // namespace engine
