/*
 * Checks that registration makes the drawing components available to content by name. The fixture
 * fills a registry, creates components through its factories and adds them to objects in a world.
 * A reader over the same registry then looks fields up by name and converts content values into
 * them, and the tests compare the components' members with what was written. Bad values must be
 * reported and leave the field as it was.
 */
#include "engine/render/register_render.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "tests/support/field_reader.h"

namespace engine {
namespace {

using testing::FieldReader;
using testing::Map;
using testing::Scalar;
using testing::Sequence;

class RegisterRenderTest : public ::testing::Test {
 protected:
  // Runs before each test, so each starts from a newly filled registry.
  void SetUp() override { RegisterRenderComponents(registry); }
  template <class T>
  T* Make() {
    const ComponentType* type = registry.Find(T::StaticType().name());
    EXPECT_TRUE(type && type->create) << T::StaticType().name();
    return static_cast<T*>(world.CreateGameObject("Object")->AddComponent(type->create()));
  }
  Registry registry;
  World world;
};

TEST_F(RegisterRenderTest, EveryDrawingComponentIsAContentType) {
  for (const char* name : {"Camera", "SpriteRenderer", "MeshFilter", "MeshRenderer", "TextMesh"}) {
    SCOPED_TRACE(name);
    const ComponentType* type = registry.Find(name);
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->create);
  }
  // The base type is registered so that its fields can be found through derived renderers, but it
  // has no factory, so content cannot create one.
  EXPECT_EQ(registry.Find("Renderer")->create, nullptr);
  // Renderer settings reach every renderer.
  for (const TypeInfo* t : {&SpriteRenderer::StaticType(), &MeshRenderer::StaticType()})
    for (const char* field : {"enabled", "sortingLayerName", "sortingOrder", "material", "materials"})
      EXPECT_NE(registry.FindField(*t, field), nullptr) << t->name() << "." << field;
}

TEST_F(RegisterRenderTest, CameraFieldsReadFromContent) {
  auto* camera = Make<Camera>();
  FieldReader reader(registry);
  reader.Read(*camera, "fieldOfView", Scalar("31.7187"));
  reader.Read(*camera, "nearClipPlane", Scalar("0.1"));
  reader.Read(*camera, "farClipPlane", Scalar("500"));
  reader.Read(*camera, "orthographic", Scalar("true"));
  reader.Read(*camera, "orthographicSize", Scalar("7"));
  reader.Read(*camera, "rect", Sequence({"0", "0.5", "1", "0.5"}));
  reader.Read(*camera, "depth", Scalar("-1"));
  // 536870912 is 2 to the power 29, a mask with only bit 29 set, as the check below spells out.
  reader.Read(*camera, "cullingMask", Scalar("536870912"));
  reader.Read(*camera, "clearFlags", Scalar("SolidColor"));
  reader.Read(*camera, "backgroundColor", Sequence({"0", "0", "0", "0"}));
  reader.Read(*camera, "enabled", Scalar("false"));
  // Checked before the members, so a failed conversion shows its own message instead of a puzzling
  // wrong value.
  ASSERT_TRUE(reader.errors.empty()) << reader.errors.front();
  // 31.7187 and 0.1 have no exact binary form, so these two allow for rounding, while whole
  // numbers such as 500 are compared exactly.
  EXPECT_FLOAT_EQ(camera->fieldOfView, 31.7187f);
  EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.1f);
  EXPECT_EQ(camera->farClipPlane, 500);
  EXPECT_TRUE(camera->orthographic);
  EXPECT_EQ(camera->orthographicSize, 7);
  EXPECT_EQ(camera->rect, Rect(0, 0.5f, 1, 0.5f));
  EXPECT_EQ(camera->depth, -1);
  EXPECT_EQ(camera->cullingMask, 1 << 29);
  EXPECT_EQ(camera->clearFlags, CameraClearFlags::SolidColor);
  EXPECT_EQ(camera->backgroundColor, Color(0, 0, 0, 0));
  EXPECT_FALSE(camera->enabled());

  // A misspelled enum name and a rect with two numbers instead of four. The list was empty until
  // now, so exactly these two errors are expected, in reading order.
  reader.Read(*camera, "clearFlags", Scalar("SolidColour"));
  reader.Read(*camera, "rect", Sequence({"0", "1"}));
  ASSERT_EQ(reader.errors.size(), 2u);
  EXPECT_NE(reader.errors[0].find("did you mean 'SolidColor'"), std::string::npos) << reader.errors[0];
  EXPECT_NE(reader.errors[1].find("Rect [x, y, width, height]"), std::string::npos) << reader.errors[1];
  // The first two numbers were readable but must not be applied: the rect keeps its earlier value
  // as a whole.
  EXPECT_EQ(camera->rect, Rect(0, 0.5f, 1, 0.5f));
}

TEST_F(RegisterRenderTest, RendererAndTextFieldsReadFromContent) {
  FieldReader reader(registry);
  auto sprite = std::make_shared<Sprite>(std::make_shared<Texture2D>(8, 8), Rect(0, 0, 8, 8));
  // The asset tables must be filled before the reads below, which refer to sprite, font and mesh
  // by these paths.
  reader.assets["Images/arrow"] = sprite;
  auto font = std::make_shared<Font>();
  reader.assets["Fonts/Sans"] = font;

  auto* sr = Make<SpriteRenderer>();
  reader.Read(*sr, "sprite", Scalar("Images/arrow"));
  reader.Read(*sr, "color", Sequence({"1", "1", "1", "0.5"}));
  reader.Read(*sr, "flipX", Scalar("true"));
  reader.Read(*sr, "flipY", Scalar("true"));
  reader.Read(*sr, "sortingLayerName", Scalar("Text"));
  // The largest signed 16-bit value, so the upper end of that range has to survive the conversion.
  reader.Read(*sr, "sortingOrder", Scalar("32767"));
  // An inline map instead of a path: it builds a material on the spot, which is then visible
  // through sharedMaterial(). Only the colour is given, as the other keys are optional.
  reader.Read(*sr, "material", Map({{"color", Sequence({"0", "1", "0", "1"})}}));
  EXPECT_EQ(sr->sprite, sprite);
  EXPECT_EQ(sr->color.a, 0.5f);
  EXPECT_TRUE(sr->flipX && sr->flipY);
  EXPECT_EQ(sr->sortingLayerName, "Text");
  EXPECT_EQ(sr->sortingOrder, 32767);
  ASSERT_NE(sr->sharedMaterial(), nullptr);
  EXPECT_EQ(sr->sharedMaterial()->color, Color::green());

  auto* tm = Make<TextMesh>();
  reader.Read(*tm, "text", Scalar("Follow the river"));
  reader.Read(*tm, "font", Scalar("Fonts/Sans"));
  reader.Read(*tm, "fontSize", Scalar("40"));
  reader.Read(*tm, "fontStyle", Scalar("BoldAndItalic"));
  reader.Read(*tm, "characterSize", Scalar("0.25"));
  reader.Read(*tm, "lineSpacing", Scalar("1.2"));
  reader.Read(*tm, "anchor", Scalar("LowerCenter"));
  reader.Read(*tm, "alignment", Scalar("Center"));
  // Zero alpha is a real value and must be stored, not taken for a missing one.
  reader.Read(*tm, "color", Sequence({"1", "1", "1", "0"}));
  EXPECT_EQ(tm->text, "Follow the river");
  EXPECT_EQ(tm->font, font);
  EXPECT_EQ(tm->fontSize, 40);
  EXPECT_EQ(tm->fontStyle, FontStyle::BoldAndItalic);
  EXPECT_EQ(tm->characterSize, 0.25f);
  // 1.2 is not exact in binary and gets a tolerance; 0.25 above is exact and needs none.
  EXPECT_FLOAT_EQ(tm->lineSpacing, 1.2f);
  EXPECT_EQ(tm->anchor, TextAnchor::LowerCenter);
  EXPECT_EQ(tm->alignment, TextAlignment::Center);
  EXPECT_EQ(tm->color.a, 0);

  auto mesh = std::make_shared<Mesh>();
  reader.assets["Meshes/Quad"] = mesh;
  auto* filter = Make<MeshFilter>();
  reader.Read(*filter, "mesh", Scalar("Meshes/Quad"));
  EXPECT_EQ(filter->mesh, mesh);
  // Covers the reads of the three components at once, since the list is not cleared between them.
  EXPECT_TRUE(reader.errors.empty()) << reader.errors.front();
}

}  // namespace
}  // namespace engine
