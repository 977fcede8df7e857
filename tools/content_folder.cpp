/*
 * Settles which content folder a command works on, returning either a folder that holds an
 * app.yaml or an empty path with an error text; a given name that fails is not replaced by a
 * default.
 */
#include "tools/content_folder.h"

#include <filesystem>

namespace tools {

ContentFolder FindContentFolder(const std::optional<std::string>& given) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (given) {
    if (given->empty()) return {"", "the content folder is an empty name"};
    if (!fs::is_directory(*given, ec)) return {"", "no content folder " + *given + ": it is not a folder"};
    if (!fs::is_regular_file(fs::path(*given) / "app.yaml", ec))
      return {"", *given + " is not a content folder: it has no app.yaml"};
    return {*given, ""};
  }
  // The current folder wins over ./content when both hold an app.yaml.
  if (fs::is_regular_file("app.yaml", ec)) return {".", ""};
  if (fs::is_regular_file("content/app.yaml", ec)) return {"content", ""};
  return {"", "no content folder here: neither ./app.yaml nor ./content/app.yaml exists; give the folder (--content DIR or DIR)"};
}

}  // namespace tools
