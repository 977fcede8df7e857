#pragma once
// Reads YAML text into a ContentValue tree with 1-based line and column marks. The only place
// that sees the YAML library.
#include <string>
#include <string_view>

#include "engine/core/content_value.h"

namespace engine {

struct YamlResult {
  ContentValue value;
  std::string error;  // "<file>:<line>:<column>: bad YAML: <reason>" when the text does not parse
  bool ok() const { return error.empty(); }
};

YamlResult ReadYaml(std::string_view text, std::string_view displayPath);

}  // namespace engine
