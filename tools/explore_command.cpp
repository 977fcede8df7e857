// `cubestory explore [DIR] [--depth N] [--runs K]`: plays every path of choices of a story and
// reports its endings, the paths that end badly, what was never reached and the coverage.
#include <iostream>
#include <optional>

#include "tools/commands.h"
#include "tools/content_folder.h"
#include "tools/explore/story_explorer.h"

namespace tools {

CommandRunner AddExploreCommand(CLI::App& app) {
  struct Options {
    std::optional<std::string> dir;
    ExploreOptions explore;
  };
  auto options = std::make_shared<Options>();
  CLI::App* explore = app.add_subcommand("explore", "Play every path of choices of a story headless and report its endings");
  explore->add_option("DIR", options->dir, "The content folder (default: . or ./content, whichever has an app.yaml)");
  explore->add_option("--depth", options->explore.depth, "Choices on one path at most")
      ->check(CLI::Range(0, 10000))
      ->capture_default_str();
  explore->add_option("--runs", options->explore.runs, "Plays in a row on the same saved variables")
      ->check(CLI::Range(1, 100))
      ->capture_default_str();
  return [options]() -> int {
    ContentFolder folder = FindContentFolder(options->dir);
    if (!folder.ok()) {
      std::cerr << "cubestory explore: " << folder.error << "\n";
      return 2;
    }
    ExploreOptions o = options->explore;
    o.content = folder.dir;
    ExploreResult result = ExploreStory(o);
    if (!result.error.empty()) {
      std::cerr << "cubestory explore: " << result.error << "\n";
      return 2;
    }
    std::cout << ExploreReport(result);
    return result.ok() ? 0 : 1;
  };
}

}  // namespace tools
