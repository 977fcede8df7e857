// Authoring tool figures: `check` of the bundled content (target: under 100 ms), and `explore` of
// a 16-page story with three binary variables (paths a second; target: under 10 s in all).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "tools/check/story_check.h"
#include "tools/explore/story_explorer.h"

namespace {

namespace fs = std::filesystem;

// Reading the files is inside the timed loop, so the figure covers disk access as well as the
// check itself. The findings counter holds the last iteration's count.
void BM_CheckBundledContent(benchmark::State& state) {
  const fs::path content = fs::path(CUBESTORY_SOURCE_DIR) / "content";
  size_t findings = 0;
  for (auto _ : state) {
    auto result = tools::CheckStory(tools::ReadStoryFiles(content));
    findings = result.size();
    benchmark::DoNotOptimize(result);
  }
  state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_CheckBundledContent)->Unit(benchmark::kMillisecond);

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read right after.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// Sixteen 2D pages in five layers that merge, so paths meet again with different variables:
// P1 sets a, P2 sets b, P3 and P5 set c; three options of the fourth layer test them; P10 to P15
// are endings.
fs::path SixteenPageStory() {
  // A random number in the folder name keeps benchmark runs at the same time from writing into
  // each other's story.
  std::random_device seed;
  fs::path dir = fs::temp_directory_path() / ("cubestory-bench-story-" + std::to_string(seed()));
  Write(dir / "app.yaml", "scenes: [scenes/main.yaml]\n");
  fs::create_directories(dir / "resources");
  // The copy does not create missing folders, so resources has to exist by now.
  fs::copy(fs::path(CUBESTORY_SOURCE_DIR) / "tests/fixtures/story/resources/2DFrame.yaml", dir / "resources/2DFrame.yaml");
  struct Link {
    int to;
    const char* side;
    const char* condition;  // OptionIf fields, or empty
  };
  // The row index is the page number, and pages from P10 on have no row. P7 shows why the merging
  // matters: it is reached with b set by way of P2 and with b unset by way of P1.
  const std::vector<std::vector<Link>> links = {
      {{1, "Left", ""}, {2, "Right", ""}},
      {{3, "Left", ""}, {4, "Right", ""}},
      {{4, "Left", ""}, {5, "Right", ""}},
      {{6, "Left", ""}, {7, "Right", ""}},
      {{7, "Left", ""}, {8, "Right", ""}},
      {{8, "Left", ""}, {9, "Right", ""}},
      {{10, "Left", ""}, {11, "Right", ""}, {15, "Up", "variableName: a, operation: \"True\""}},
      {{11, "Left", ""}, {12, "Right", ""}, {15, "Up", "variableName: b, operation: \"True\""}},
      {{12, "Left", ""}, {13, "Right", ""}, {15, "Up", "variableName: c, operation: \"True\""}},
      {{13, "Left", ""}, {14, "Right", ""}},
  };
  const std::map<int, std::string> sets = {{1, "a"}, {2, "b"}, {3, "c"}, {5, "c"}};
  // The start page is a list item inside the scene file, the others are roots of their own files.
  // Hence the indent of eight spaces for P0, which lines its keys up with the name after the dash;
  // every line has to carry it, or the YAML nesting breaks.
  auto page = [&](int i, bool start) {
    std::string s = (start ? std::string("      - name: P0\n") : "name: P" + std::to_string(i) + "\n");
    std::string indent = start ? "        " : "";
    if (i >= 10) s += indent + "tag: Ending\n";
    s += indent + "components:\n" + indent + "  - {type: Music}\n" + indent + "  - {type: Page" +
         (start ? ", start: true, force2D: true" : "") + "}\n";
    // The count check comes first because at() throws for a page that sets nothing.
    if (sets.count(i)) s += indent + "  - {type: SetVariable, variableName: " + sets.at(i) + ", intValue: 1}\n";
    s += indent + "children:\n" + indent + "  - name: Frame\n";
    if (i < static_cast<int>(links.size()))
      for (const auto& l : links[static_cast<size_t>(i)]) {
        s += indent + "  - name: To" + std::to_string(l.to) + l.side + "\n" + indent + "    components:\n" + indent +
             "      - {type: Option, text: Go, linkedPage: P" + std::to_string(l.to) + ", preferredDirection: " + l.side + "}\n";
        // Looks at the first character, so an empty condition adds no OptionIf.
        if (*l.condition) s += indent + "      - {type: OptionIf, " + l.condition + "}\n";
      }
    return s;
  };
  // P0 has to come last in this text, as its indented lines continue the children list of
  // PageHolder.
  Write(dir / "scenes/main.yaml",
        "objects:\n  - {name: Main Camera, tag: MainCamera, transform: {position: [0, 0, -15]}, components: [{type: Camera}]}\n"
        "  - name: PageHolder\n    children:\n" + page(0, true));
  // Starts at 1 because P0 is already in the scene; the file names match the linkedPage values.
  for (int i = 1; i < 16; ++i) Write(dir / ("resources/Pages/P" + std::to_string(i) + ".yaml"), page(i, false));
  return dir;
}

// The story is written once, outside the timed loop, and each iteration explores the same files.
// The counters describe the last iteration only.
void BM_ExploreSixteenPagesThreeVariables(benchmark::State& state) {
  fs::path story = SixteenPageStory();
  tools::ExploreOptions options;
  options.content = story.string();
  tools::ExploreResult result;
  for (auto _ : state) {
    result = tools::ExploreStory(options);
    benchmark::DoNotOptimize(result);
  }
  state.counters["paths"] = result.playedPaths;
  state.counters["endings"] = static_cast<double>(result.endings.size());
  // Uses the explorer's own time, not the benchmark's, and reads 0 if that time is zero.
  state.counters["paths_per_s"] = result.seconds > 0 ? result.playedPaths / result.seconds : 0;
  state.counters["problems"] = static_cast<double>(result.failures.size());
  std::error_code ec;
  // With an error code the removal does not throw, so a failed cleanup leaves the figures intact.
  fs::remove_all(story, ec);
}
// The count is fixed at two in place of the library's own choice.
BENCHMARK(BM_ExploreSixteenPagesThreeVariables)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
