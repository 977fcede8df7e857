// A Twine story from outside (Twee source or a published HTML file) into page files: whatever the
// input, every page name is a plain file name and every page file reads back as YAML.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/content/yaml_reader.h"
#include "tools/import/twine_pages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  tools::TwineStory story = tools::ParseTwine(text);
  if (!story.ok()) return 0;
  tools::ImportedStory imported = tools::PagesFromTwine(story, "fuzz.twee");
  for (const auto& page : imported.pages) {
    if (page.name.empty() || page.name.front() == '-') std::abort();
    for (char c : page.name)
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) std::abort();
    engine::YamlResult yaml = engine::ReadYaml(page.yaml, page.name + ".yaml");
    if (!yaml.ok()) std::abort();
  }
  return 0;
}
