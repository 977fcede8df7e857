#pragma once
// Which content folder a subcommand works on: the one given, else the current folder when it
// holds an app.yaml, else ./content when that does. Anything else is an error that says so.
#include <optional>
#include <string>

namespace tools {

struct ContentFolder {
  std::string dir;    // empty on error
  std::string error;  // why there is no content folder to work on
  bool ok() const { return error.empty(); }
};

ContentFolder FindContentFolder(const std::optional<std::string>& given);

}  // namespace tools
