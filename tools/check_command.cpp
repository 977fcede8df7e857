// `cubestory check [DIR] [--strict]`: reads every file of a content folder without playing it and
// reports what would go wrong, one "file:line:column: level: message" line each.
#include <iostream>
#include <optional>

#include "tools/check/language_check.h"
#include "tools/check/story_check.h"
#include "tools/commands.h"
#include "tools/content_folder.h"

namespace tools {

CommandRunner AddCheckCommand(CLI::App& app) {
  struct Options {
    std::optional<std::string> dir;
    bool strict = false;
  };
  auto options = std::make_shared<Options>();
  CLI::App* check = app.add_subcommand("check", "Check a content folder without playing it");
  check->add_option("DIR", options->dir, "The content folder (default: . or ./content, whichever has an app.yaml)");
  check->add_flag("--strict", options->strict, "Exit 1 when there are warnings (and no errors)");
  return [options]() -> int {
    ContentFolder folder = FindContentFolder(options->dir);
    if (!folder.ok()) {
      std::cerr << "cubestory check: " << folder.error << "\n";
      return 2;
    }
    const StoryFiles story = ReadStoryFiles(folder.dir);
    std::vector<Finding> findings = CheckStory(story);
    int errors = 0, warnings = 0;
    for (const auto& f : findings) {
      std::cout << FormatFinding(f) << "\n";
      (f.level == FindingLevel::Error ? errors : warnings)++;
    }
    std::cout.flush();
    // What each language has, beside the findings (standard output keeps one finding a line).
    for (const std::string& line : LanguageCoverage(story)) std::cerr << "cubestory check: " << line << "\n";
    if (errors || warnings)
      std::cerr << "cubestory check: " << errors << (errors == 1 ? " error, " : " errors, ") << warnings
                << (warnings == 1 ? " warning" : " warnings") << " in " << folder.dir << "\n";
    if (errors) return 2;
    return warnings && options->strict ? 1 : 0;
  };
}

}  // namespace tools
