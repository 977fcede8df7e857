#pragma once
// The YAML reader's reasons for refusing a file, said the way an author can act on: what is
// wrong at the position and how to fix it.
#include <string>

namespace tools {

// `reason` is the reader's text after "bad YAML: ", `line` the text of the line it points at;
// returns the explanation to show instead. Reasons without a better wording come back as they are.
std::string ExplainYamlError(const std::string& reason, const std::string& line);

}  // namespace tools
