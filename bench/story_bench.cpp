// Story figures: the cost of one steady frame of a story page in AR and in 2D mode (time and heap
// allocations per frame), and the resident memory of a long run of page changes against a short
// one. Every figure runs a content folder of its own, written to a temporary folder, with the
// app's bundled cube displays, in a world set up as the headless app sets it up.
//
// The memory figure is registered first: peak resident memory is a high-water mark of the whole
// process, so it must be taken before the frame figures build their worlds.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/story_bench_world.h"

namespace {

using story_bench::StoryContent;
using story_bench::StoryRun;

// --- content ---

struct Side {
  const char* direction;  // Up, Down, Left, Right
  const char* target;     // page the option links to
};

// The object tree of one page with its sound bed (a music track and an ambience loop), the page
// settings given, the Frame child every page has and one option per side. `first` starts the
// first line (the page name), `indent` every later one, so the same page serves as a page file
// and as a scene child.
std::string PageObject(const std::string& name, const std::vector<std::string>& pageFields,
                       const std::vector<Side>& sides,
                       const std::string& first, const std::string& indent) {
  std::string y = first + "name: " + name + "\n";
  y += indent + "components:\n";
  y += indent + "  - {type: Music, music: Audio/Theme, ambience: Audio/Wind}\n";
  y += indent + "  - type: Page\n";
  y += indent + "    subtitleEnglish: \"The path winds on between the old stones.\"\n";
  for (const std::string& field : pageFields) y += indent + "    " + field + "\n";
  y += indent + "children:\n";
  y += indent + "  - name: Frame\n";
  for (const Side& side : sides) {
    y += indent + "  - name: To" + side.target + side.direction + "\n";
    y += indent + "    components:\n";
    y += indent + "      - {type: Option, preferredDirection: " + side.direction +
         ", linkedPage: " + side.target + ", text: Walk on to the " + side.target + "}\n";
  }
  return y;
}

// A page file.
void WritePage(StoryContent& content, const std::string& name, const std::vector<Side>& sides) {
  content.WritePage(name, PageObject(name, {}, sides, "", ""));
}

// The sound every page names, and the narration of the pages that have one.
void WriteClips(StoryContent& content, const std::vector<std::string>& narrated) {
  content.WriteClip("Theme", 4);
  content.WriteClip("Wind", 3);
  for (const std::string& page : narrated) content.WriteClip(page, 1);
}

const std::vector<Side> kFourSides = {{"Up", "North"}, {"Down", "South"}, {"Left", "West"}, {"Right", "East"}};

// A start page with four options, each linking to a page without options.
void WriteFourWayStory(StoryContent& content) {
  for (const Side& side : kFourSides) WritePage(content, side.target, {});
  WriteClips(content, {"Hub", "North", "South", "West", "East"});
}

// AR mode: the start page sits on the cube root, which stands in for the tracked cube and is held
// turned 5 degrees, inside the angle at which a page unlocks its options.
std::string ArScene(const std::string& startPage) {
  return "objects:\n"
         "  - name: Main Camera\n"
         "    tag: MainCamera\n"
         "    transform: {position: [0, 0, -35]}\n"
         "    components: [{type: Camera}]\n"
         "  - name: CubeRoot\n"
         "    transform: {rotation: [0, 5, 0]}\n"
         "    children:\n" +
         startPage;
}

// 2D mode as the story scene sets it up: the camera with the tap ray, the page holder moved by the
// finger and the arrow keys, the arrow trails, and the subtitle panel on a screen-space canvas
// with its switch. The pages' Music makes the AudioManager.
std::string TwoDScene(const std::string& startPage) {
  return "objects:\n"
         "  - name: Main Camera\n"
         "    tag: MainCamera\n"
         "    transform: {position: [0, 0, -15]}\n"
         "    components: [{type: Camera}, {type: CameraRay}]\n"
         "  - name: PageHolder\n"
         "    components: [{type: TouchTurner, AnimSpeed: 12}, {type: CubeTurner}]\n"
         "    children:\n" +
         startPage +
         "  - name: ArrowTrails\n"
         "    components: [{type: ArrowController}]\n"
         "  - name: Canvas\n"
         "    components: [{type: RectTransform}, {type: Canvas}]\n"
         "    children:\n"
         "      - name: Bottom\n"
         "        components: [{type: RectTransform}]\n"
         "        children:\n"
         "          - name: SubtitlePanel\n"
         "            components:\n"
         "              - type: RectTransform\n"
         "              - type: Subtitles\n"
         "                subtitle: {object: Canvas/Bottom/SubtitlePanel/Text}\n"
         "                subtitleButton: {object: Canvas/SubtitleButton}\n"
         "            children:\n"
         "              - name: Text\n"
         "                components:\n"
         "                  - {type: RectTransform, sizeDelta: [800, 100]}\n"
         "                  - {type: Text, font: Fonts/DejaVuSans, fontSize: 30}\n"
         "      - name: SubtitleButton\n"
         "        components:\n"
         "          - type: RectTransform\n"
         "          - type: Button\n"
         "            onClick:\n"
         "              - {object: Canvas/Bottom/SubtitlePanel, component: Subtitles, method: ToggleSubtitles}\n";
}

// A start page as a child of the scene's holder.
std::string StartPage(const std::string& name, const std::string& mode, const std::vector<Side>& sides) {
  return PageObject(name, {"start: true", mode}, sides, "      - ", "        ");
}

// Subtitles switched on, as a player who reads along has them.
const std::vector<std::pair<std::string, std::string>> kSubtitlesOn = {{"subtitle", "English"}};

// --- running ---

// Runs frames until the active page has its options unlocked and `neighbours` neighbours loaded,
// then `settle` frames more (the option animation, the narration and the subtitle panel come to
// rest); false with the reason otherwise.
bool Settle(StoryRun& run, int neighbours, int settle, std::string* why) {
  const bool ready = run.world.RunUntil(
      [&] {
        const Page* page = StoryRun::active();
        return page && page->optionsUnlocked && StoryRun::LoadedNeighbours(*page) == neighbours;
      },
      1200);
  if (!ready) {
    const Page* page = StoryRun::active();
    *why = !page ? "no active page"
                 : page->gameObject()->name() + ": unlocked " + std::to_string(page->optionsUnlocked) +
                       ", neighbours loaded " + std::to_string(StoryRun::LoadedNeighbours(*page));
    if (!run.error().empty()) *why += "; " + run.error();
    return false;
  }
  run.world.RunFrames(settle);
  if (!run.error().empty()) {
    *why = run.error();
    return false;
  }
  return true;
}

// Steps the world once per iteration and reports heap allocations and log lines per frame; the
// page must still be the one measured, unlocked, afterwards.
void MeasureFrames(benchmark::State& state, StoryRun& run) {
  const Page* page = StoryRun::active();
  bench::StepCountingFrames(state, run);
  if (StoryRun::active() != page || !page->optionsUnlocked)
    state.SkipWithError("the page changed or locked while measured");
}

// --- figures ---

// Reference for the figures below: one frame of the same set-up (headless platform, resource
// store, scene loaded) with nothing in the scene but the main camera. What the story figures take
// beyond this is the story's own logic.
void BM_EngineFrameWithCameraOnly(benchmark::State& state) {
  StoryContent content;
  content.AddScene("empty",
                   "objects:\n  - name: Main Camera\n    tag: MainCamera\n    components: [{type: Camera}]\n");
  StoryRun run(content, 0);
  run.world.RunFrames(10);
  if (!run.error().empty()) {
    state.SkipWithError(run.error().c_str());
    return;
  }
  const long allocationsBefore = bench::allocations.load();
  long frames = 0;
  for (auto _ : state) {
    run.world.Step();
    ++frames;
  }
  const double n = static_cast<double>(frames > 0 ? frames : 1);
  state.counters["allocs_per_frame"] = static_cast<double>(bench::allocations.load() - allocationsBefore) / n;
}

// One World::Step of an AR story in steady state: the active page with four options unlocked,
// its four neighbours loaded (inactive, waiting), its cube display open on the page, the cube
// held still 5 degrees off the view axis but "tracked" (the cube root trembles by a hundredth of
// a unit every frame), narration over, music looping. Nothing changes from frame to frame.
// Target: under 5 us of app logic, no heap allocation.
void BM_ArPageSteadyFrame(benchmark::State& state) {
  StoryContent content;
  WriteFourWayStory(content);
  content.AddScene("ar", ArScene(StartPage("Hub", "forceAR: true", kFourSides)));
  StoryRun run(content, 0);
  if (!run.error().empty()) {
    state.SkipWithError(run.error().c_str());
    return;
  }
  run.Jitter(run.world.Find("CubeRoot"), 0.01f);
  std::string why;
  if (!Settle(run, 4, 600, &why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  MeasureFrames(state, run);
  state.counters["objects"] = static_cast<double>(run.ObjectCount());
}

// 2D mode: the holder pushed far enough right takes the left option, as a drag would (the page
// reads the holder's position). The push is repeated each frame because the turners pull the
// holder back toward the centre. True once another page is active.
bool ChooseLeft2D(StoryRun& run, engine::Transform* holder) {
  Page* page = StoryRun::active();
  if (!page) return false;
  holder->SetPosition({0, 0, 0});
  if (!run.world.RunUntil([&] { return page->optionsUnlocked; }, 900)) return false;
  for (int i = 0; i < 120 && StoryRun::active() == page; ++i) {
    holder->SetPosition({12, 0, 0});
    run.world.Step();
  }
  return StoryRun::active() != page;
}

long PeakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;  // kilobytes on Linux
}

long ResidentKb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Resident memory over 1,000 page changes in 2D mode: two pages whose one option leads to each
// other, with the full 2D scene (turners, tap ray, arrow trails, subtitles, music), each change
// chosen by pushing the holder. Peak resident memory (getrusage ru_maxrss) is taken after the
// first 50 changes and after all 1,000; the long run's peak should stay within 5 % of the short
// one's (peak_ratio under 1.05). Current resident memory, live objects and cached assets at both
// points tell growth from a one-off high-water mark. One iteration.
void BM_Memory1000PageChanges2D(benchmark::State& state) {
  constexpr int kShort = 50;
  constexpr int kLong = 1000;
  for (auto _ : state) {
    int parsesAtShort = 0;
    StoryContent content;
    WritePage(content, "Ping", {{"Left", "Pong"}});
    WritePage(content, "Pong", {{"Left", "Ping"}});
    WriteClips(content, {"Ping", "Pong"});
    content.AddScene("story2d", TwoDScene(StartPage("Ping", "force2D: true", {{"Left", "Pong"}})));
    StoryRun run(content, 0, kSubtitlesOn);
    engine::GameObject* holder = run.world.Find("PageHolder");
    if (!run.error().empty() || !holder) {
      state.SkipWithError(run.error().empty() ? "no PageHolder" : run.error().c_str());
      return;
    }
    if (!run.world.RunUntil([] { return StoryRun::active() != nullptr; }, 60)) {
      state.SkipWithError("no start page");
      return;
    }
    for (int change = 1; change <= kLong; ++change) {
      if (!ChooseLeft2D(run, holder->transform())) {
        const std::string why = "page change " + std::to_string(change) + " did not happen; " + run.error();
        state.SkipWithError(why.c_str());
        return;
      }
      if (change == kShort || change == kLong) {
        const std::string at = std::to_string(change);
        state.counters["peak_rss_kb_" + at] = static_cast<double>(PeakResidentKb());
        state.counters["rss_kb_" + at] = static_cast<double>(ResidentKb());
        state.counters["objects_" + at] = static_cast<double>(run.ObjectCount());
        state.counters["cached_assets_" + at] = static_cast<double>(run.store()->cachedCount());
        if (change == kShort) parsesAtShort = run.store()->parseCount();
      }
    }
    state.counters["peak_ratio"] = state.counters["peak_rss_kb_1000"] / state.counters["peak_rss_kb_50"];
    // Object tree files parsed again per change once the run is under way: the page change
    // releases every asset nothing holds, so what the next page needs is read and decoded anew.
    state.counters["tree_parses_per_change"] =
        static_cast<double>(run.store()->parseCount() - parsesAtShort) / static_cast<double>(kLong - kShort);
    state.counters["frames"] = static_cast<double>(run.world.frameCount());
    if (!run.error().empty()) state.SkipWithError(run.error().c_str());
  }
}
BENCHMARK(BM_Memory1000PageChanges2D)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_EngineFrameWithCameraOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArPageSteadyFrame)->Unit(benchmark::kMicrosecond);

// One World::Step of the 2D story scene in steady state: the active page with four options
// unlocked and four loaded neighbours, its 2D cube display open with the arrow trails made, the
// holder resting at the centre under TouchTurner and CubeTurner (no finger, no key, no gyroscope),
// CameraRay waiting for a tap, the subtitle panel raised with the whole subtitle written, the
// narration over and the AudioManager looping the music and ambience. Nothing changes from frame
// to frame. Target: under 10 us of app logic, no heap allocation.
void BM_TwoDStorySteadyFrame(benchmark::State& state) {
  StoryContent content;
  WriteFourWayStory(content);
  content.AddScene("story2d", TwoDScene(StartPage("Hub", "force2D: true", kFourSides)));
  StoryRun run(content, 0, kSubtitlesOn);
  if (!run.error().empty()) {
    state.SkipWithError(run.error().c_str());
    return;
  }
  std::string why;
  if (!Settle(run, 4, 600, &why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  if (!run.world.Find("LeftArrow1")) {
    state.SkipWithError("the arrow trails were not made");
    return;
  }
  MeasureFrames(state, run);
  state.counters["objects"] = static_cast<double>(run.ObjectCount());
}
BENCHMARK(BM_TwoDStorySteadyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
