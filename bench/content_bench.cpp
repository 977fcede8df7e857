// Content figures: parsing a 40-object page file, and instantiating its cached template.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/content/object_builder.h"
#include "engine/content/resource_store.h"
#include "engine/content/yaml_reader.h"
#include "engine/core/engine.h"

namespace {

using namespace engine;

// Its four fields are of different kinds (number, string, vector, object reference), so building a
// page exercises a conversion for each.
struct Prop : Behaviour {
  ENGINE_COMPONENT(Prop, Behaviour)
 public:
  float weight = 1;
  std::string label;
  Vector3 offset;
  Ref<GameObject> link;
};

void Register(Registry& r) {
  RegisterCoreComponents(r);
  // These strings are the keys PageText writes beside "type: Prop"; renaming one means changing
  // the page text too.
  r.Add<Prop>().Field("weight", &Prop::weight).Field("label", &Prop::label).Field("offset", &Prop::offset)
      .Field("link", &Prop::link);
}

// A page of 40 objects: a root, 13 groups of 3 (a holder and two leaves), each with a component.
std::string PageText() {
  std::string s = "name: Page\ncomponents: [{type: Prop, label: root}]\nchildren:\n";
  for (int g = 0; g < 13; ++g) {
    // Each group's link names its own leaf by path, such as Group3/A for g = 3, and that leaf
    // appears later in the text than the link to it.
    s += "  - name: Group" + std::to_string(g) + "\n    transform: {position: [" + std::to_string(g) +
         ", 0, 0], rotation: [0, 90, 0]}\n    components: [{type: Prop, weight: 2.5, link: {object: Group" +
         std::to_string(g) + "/A}}]\n    children:\n";
    for (const char* leaf : {"A", "B"})
      s += std::string("      - name: ") + leaf + "\n        components: [{type: Prop, label: \"leaf " + leaf +
           "\", offset: [1, 2, 3]}]\n";
  }
  return s;
}

void BM_ParsePageFile(benchmark::State& state) {
  Registry registry;
  Register(registry);
  World world;
  std::string text = PageText();
  for (auto _ : state) {
    // Reading the text and building the objects are both timed; the text itself is made once,
    // before the loop.
    YamlResult yaml = ReadYaml(text, "Pages/Bench.yaml");
    BuildResult built = BuildObjectTree(world, registry, nullptr, yaml.value, "Pages/Bench.yaml");
    benchmark::DoNotOptimize(built.roots);
    // Destroying the roots off the clock keeps the world from growing by 40 objects an iteration
    // without adding to the figure.
    state.PauseTiming();
    for (GameObject* r : built.roots) world.DestroyImmediate(r);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ParsePageFile)->Unit(benchmark::kMicrosecond);

void BM_InstantiateCachedPage(benchmark::State& state) {
  Registry registry;
  Register(registry);
  World world;
  auto dir = std::filesystem::temp_directory_path() / "cubestory-bench-content";
  std::filesystem::create_directories(dir / "Pages");
  // The unnamed stream closes at the end of this statement, so the page is flushed to disk before
  // the store loads it.
  std::ofstream(dir / "Pages/Bench.yaml") << PageText();
  ResourceStore store(world, registry, dir);
  // Loading once here keeps the file read and parse out of the loop, where the timed part is the
  // repeated lookup plus Instantiate.
  GameObject* templ = store.LoadTemplate("Pages/Bench");
  for (auto _ : state) {
    GameObject* page = world.Instantiate(*store.LoadTemplate("Pages/Bench"));
    benchmark::DoNotOptimize(page);
    state.PauseTiming();
    world.DestroyImmediate(page);
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(templ);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_InstantiateCachedPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
