/*
 * Checks how a material field is read from content and dumped back as text. Content may be a map,
 * which builds a new material, a path, which yields the shared one, or empty, which clears the
 * field. The reader stands in for the loader: paths resolve through its assets, and problems
 * collect in its errors, which the tests inspect after each read.
 */
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include "tests/support/field_reader.h"

namespace engine {
namespace {

using testing::FieldReader;
using testing::Map;
using testing::Scalar;
using testing::Sequence;

TEST(MaterialTest, InlineContentFormBuildsAMaterial) {
  Registry registry;
  FieldReader reader(registry);
  auto paper = std::make_shared<Texture2D>(4, 4);
  // The dump further down writes a texture by its resource path, so the path must be set as well
  // as the asset entry.
  paper->SetResourcePath("Images/paper");
  reader.assets["Images/paper"] = paper;

  std::shared_ptr<Material> m;
  FieldTraits<std::shared_ptr<Material>>::Read(
      m,
      Map({{"name", Scalar("Paper")},
           {"shader", Scalar("Unlit/Texture")},
           {"color", Sequence({"1", "0.5", "0", "1"})},
           {"textures", Map({{"_MainTex", Scalar("Images/paper")}, {"_Mask", ContentValue{}}})}}),
      reader);
  // The message is evaluated only on failure, when the list has a first element to show.
  ASSERT_TRUE(reader.errors.empty()) << reader.errors.front();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->name(), "Paper");
  EXPECT_EQ(m->shader, "Unlit/Texture");
  EXPECT_EQ(m->color, Color(1, 0.5f, 0, 1));
  EXPECT_EQ(m->mainTexture(), paper);
  // An empty value for a texture adds no entry, which is also why the dump omits _Mask.
  EXPECT_FALSE(m->HasTexture("_Mask"));
  EXPECT_EQ(
      FieldTraits<std::shared_ptr<Material>>::Dump(m),
      "{name: Paper, shader: Unlit/Texture, color: [1, 0.5, 0, 1], textures: {_MainTex: Images/paper}}");

  // Every key is optional.
  FieldTraits<std::shared_ptr<Material>>::Read(m, Map({}), reader);
  // The field held another shader and colour before this read, so missing keys must give defaults,
  // not leftovers.
  EXPECT_EQ(m->shader, Material::kDefaultShader);
  EXPECT_EQ(m->color, Color::white());
  FieldTraits<std::shared_ptr<Material>>::Read(m, ContentValue{}, reader);
  EXPECT_EQ(m, nullptr);
}

TEST(MaterialTest, BadContentIsReportedWhereItIsAndLeavesTheFieldAlone) {
  Registry registry;
  FieldReader reader(registry);
  auto keep = std::make_shared<Material>();
  std::shared_ptr<Material> m = keep;

  FieldTraits<std::shared_ptr<Material>>::Read(m, Map({{"shader", Scalar("X")}, {"colour", Sequence({"1"})}}),
                                               reader);
  ASSERT_EQ(reader.errors.size(), 1u);
  EXPECT_EQ(
      reader.errors[0],
      "2:3: unknown material key 'colour' (did you mean 'color'?); keys: name, shader, color, textures");
  // The valid shader key beside the misspelled one must not take effect either: the field still
  // points to the same material.
  EXPECT_EQ(m, keep);

  // Errors accumulate in the reader, so without clearing, the count of one below would include the
  // previous case.
  reader.errors.clear();
  FieldTraits<std::shared_ptr<Material>>::Read(m, Map({{"textures", Map({{"_MainTex", Scalar("Missing")}})}}),
                                               reader);
  ASSERT_EQ(reader.errors.size(), 1u);
  EXPECT_NE(reader.errors[0].find("no resource 'Missing'"), std::string::npos);

  reader.errors.clear();
  FieldTraits<std::shared_ptr<Material>>::Read(m, Sequence({"1"}), reader);
  ASSERT_EQ(reader.errors.size(), 1u);
  EXPECT_NE(reader.errors[0].find("expected a material"), std::string::npos);
}

TEST(MaterialTest, ResourcePathLoadsAShared) {
  Registry registry;
  FieldReader reader(registry);
  auto shared = std::make_shared<Material>();
  shared->SetResourcePath("Materials/Lens");
  reader.assets["Materials/Lens"] = shared;
  std::shared_ptr<Material> a, b;
  FieldTraits<std::shared_ptr<Material>>::Read(a, Scalar("Materials/Lens"), reader);
  FieldTraits<std::shared_ptr<Material>>::Read(b, Scalar("Materials/Lens"), reader);
  // Pointer equality, not equal contents: both fields must share one instance, so a change to it
  // shows in each. The dump then writes the path instead of the contents.
  EXPECT_EQ(a, shared);
  EXPECT_EQ(b, shared);
  EXPECT_EQ(FieldTraits<std::shared_ptr<Material>>::Dump(a), "Materials/Lens");
}

}  // namespace
}  // namespace engine
