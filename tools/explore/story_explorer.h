#pragma once
// Plays a story headless along every path of choices, breadth first: each path is a real run of
// the app that replays its choices with the script's choose event and stops once the last page's
// options unlock. Paths that reach the same page with the same story variables are one path from
// there on. With several runs, every ending's persisted variables start the next run, so options
// that only a second play shows are reached too.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/check/story_files.h"

namespace tools {

// A page with no way on is an ending when its object carries this tag; any other is a dead end.
inline constexpr const char* kEndingTag = "Ending";

struct ExploreOptions {
  std::string content;
  int depth = 32;  // choices on one path at most
  int runs = 1;    // plays in a row on the same persistent data
  float frameTime = 1.0f / 30.0f;
  float pageTimeout = 120;  // simulated seconds a page may take to unlock its options
};

struct ExploredStep {
  std::string page;
  std::string side;  // empty for the last page of a path
  std::string text;  // the option taken
};

struct ExploredPath {
  int run = 1;
  int scene = 0;  // the scene whose start page the path begins at
  std::vector<ExploredStep> steps;  // from the start page to the page the path ends on
  std::string problem;              // dead end, error line or stuck page; empty for an ending
};

struct ExploreResult {
  std::vector<ExploredPath> endings;   // one per ending page and run, by the shortest path
  std::vector<ExploredPath> failures;  // dead ends, error lines, pages that never unlock
  int depthLimited = 0;                // paths cut by the depth limit
  int playedPaths = 0;
  double seconds = 0;  // real time
  std::set<std::string> pagesReached;
  std::set<std::string> optionsShown;  // "<page>/<option object>"
  std::vector<std::string> pagesNeverReached;
  std::vector<std::string> optionsNeverShown;
  size_t pageCount = 0, optionCount = 0;
  std::string error;  // bad usage or content: nothing explored
  bool ok() const { return error.empty() && failures.empty(); }
};

ExploreResult ExploreStory(const ExploreOptions& options);

// The report `cubestory explore` prints.
std::string ExploreReport(const ExploreResult& result);
// "Garden -left-> Woods -up-> Moon"
std::string PathText(const ExploredPath& path);

}  // namespace tools
