/*
 * Parses YAML object trees and checks which asset paths, with their asset types, can be read from
 * them without building any object. The registry decides what counts: a path is listed only when
 * it stands in a registered field of an asset type on a known component. Input that the builder
 * would refuse yields no reference here, and no error either.
 */
#include "engine/content/asset_references.h"

#include <gtest/gtest.h>

#include "engine/assets/texture.h"
#include "engine/content/yaml_reader.h"
#include "tests/engine/content/content_test_types.h"

namespace engine {
namespace {

// Adds what Marker lacks: a sprite field and a list of assets.
struct Picture : Behaviour {
  ENGINE_COMPONENT(Picture, Behaviour)
 public:
  std::shared_ptr<Sprite> sprite;
  std::vector<std::shared_ptr<AudioClip>> chimes;
};

// A component that inherits its asset field from a registered base.
struct LoudMarker : content_test::Marker {
  ENGINE_COMPONENT(LoudMarker, content_test::Marker)
};

class AssetReferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content_test::RegisterTestTypes(registry);
    registry.Add<Picture>().Field("sprite", &Picture::sprite).Field("chimes", &Picture::chimes);
    // No field is registered here, so the clip of a LoudMarker can be found only through its base,
    // Marker.
    registry.Add<LoudMarker>();
  }
  // Parse errors fail the test here, so a typo in a test's YAML is not mistaken for an empty
  // result.
  std::vector<AssetReference> Of(const std::string& yaml) {
    YamlResult parsed = ReadYaml(yaml, "test.yaml");
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return AssetReferencesOf(registry, parsed.value);
  }
  Registry registry;
};

TEST_F(AssetReferencesTest, FindsEveryAssetFieldOnceInFileOrder) {
  // Audio/NotAnAsset looks like a path but stands in a string field, so it must not be listed.
  // Audio/Voice and Sprites/Woods each occur twice and are expected once, at their first place.
  auto refs = Of(R"(name: Page
components:
  - type: Marker
    clip: Audio/Voice
    label: Audio/NotAnAsset
    target: {object: Child}
  - type: Picture
    sprite: Sprites/Woods
    chimes: [Audio/Chime1, Audio/Voice, Audio/Chime2]
children:
  - name: Child
    children:
      - name: Grandchild
        components:
          - {type: LoudMarker, clip: Audio/Deep}
          - {type: Picture, sprite: Sprites/Woods}
)");
  // Order matters in this comparison: a parent's components come before those of its children.
  EXPECT_EQ(refs, (std::vector<AssetReference>{{"Audio/Voice", typeid(AudioClip)},
                                               {"Sprites/Woods", typeid(Sprite)},
                                               {"Audio/Chime1", typeid(AudioClip)},
                                               {"Audio/Chime2", typeid(AudioClip)},
                                               {"Audio/Deep", typeid(AudioClip)}}));
}

TEST_F(AssetReferencesTest, ScenesAndWhatTheBuilderWouldRefuse) {
  struct Case {
    const char* what;
    const char* yaml;
    std::vector<AssetReference> expected;
  };
  // The first case reads the object list of a scene; the others expect an empty list.
  const Case cases[] = {
      {"a scene's object list", "objects:\n  - {name: A, components: [{type: Marker, clip: Audio/A}]}\n"
                                "  - {name: B, children: [{name: C, components: [{type: Picture, sprite: S/C}]}]}\n",
       {{"Audio/A", typeid(AudioClip)}, {"S/C", typeid(Sprite)}}},
      {"an unknown type", "name: A\ncomponents: [{type: Nope, clip: Audio/A}]\n", {}},
      {"an unknown field", "name: A\ncomponents: [{type: Marker, clap: Audio/A}]\n", {}},
      {"a map for an asset", "name: A\ncomponents: [{type: Marker, clip: {path: Audio/A}}]\n", {}},
      {"null and empty paths", "name: A\ncomponents: [{type: Marker, clip: ~}, {type: Picture, sprite: \"\"}]\n", {}},
      {"components not a list", "name: A\ncomponents: {type: Marker, clip: Audio/A}\n", {}},
      {"a scalar file", "just text\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Of(c.yaml), c.expected) << c.what;
}

}  // namespace
}  // namespace engine
