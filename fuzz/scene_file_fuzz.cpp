// Content and scene files: YAML read into a content tree, its ${...} values and page entries
// filled in as a shell's are, its assets listed as a loader lists them to decode ahead, then
// built as a scene into a world with every component the app registers (as `cubestory play`
// does with a content folder's scenes).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/asset_references.h"
#include "engine/content/object_builder.h"
#include "engine/content/shell_template.h"
#include "engine/content/yaml_reader.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "tools/registration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::Registry* registry = [] {
    auto* r = new engine::Registry();
    engine::RegisterCoreComponents(*r);
    tools::RegisterAllComponents(*r);
    return r;
  }();
  engine::YamlResult read = engine::ReadYaml(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.yaml");
  if (!read.ok()) return 0;
  std::vector<std::string> errors;
  engine::ExpandSceneTemplate(read.value, engine::DefaultShellParameters(), "/nonexistent/resources",
                              "fuzz.yaml", errors);
  (void)engine::AssetReferencesOf(*registry, read.value);
  engine::World world;
  engine::BuildScene(world, *registry, nullptr, read.value, "fuzz.yaml");
  world.Step(0.02f);
  return 0;
}
