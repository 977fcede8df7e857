/*
 * Exercises mesh renderers in a World: how they share or copy a material, how their bounds follow
 * the mesh and the transform, and how named sorting layers turn into draw-order values. Renderers
 * hold a shared material by pointer until material() is called, which makes a copy for that
 * renderer alone. The sorting layers are static state outside any World, so the test that changes
 * them finishes by setting an empty list.
 */
#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sorting_layer.h"

namespace engine {
namespace {

TEST(RendererTest, MaterialGivesThisRendererItsOwnCopyOnce) {
  World world;
  auto shared = std::make_shared<Material>("Unlit/Text");
  shared->SetName("Text");
  auto* a = world.CreateGameObject("A")->AddComponent<MeshRenderer>();
  auto* b = world.CreateGameObject("B")->AddComponent<MeshRenderer>();
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);

  // The first material() call copies the shared material and adds " (Instance)" to the name. The
  // alpha of 0.25 written to that copy therefore leaves the shared colour white and B untouched.
  std::shared_ptr<Material> own = a->material();
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->name(), "Text (Instance)");
  EXPECT_EQ(own->shader, "Unlit/Text");
  EXPECT_EQ(a->material(), own) << "made once";
  own->color = Color(1, 1, 1, 0.25f);
  EXPECT_EQ(shared->color, Color::white());
  EXPECT_EQ(b->sharedMaterial(), shared);

  // A copy shares what the original draws with, then makes its own copy when asked.
  GameObject* copy = world.Instantiate(*a->gameObject());
  auto* c = copy->GetComponent<MeshRenderer>();
  // A's own copy has become the shared material of the new object, so the next copy starts from
  // alpha 0.25 and not from the white original.
  EXPECT_EQ(c->sharedMaterial(), own);
  EXPECT_NE(c->material(), own);
  EXPECT_EQ(c->material()->color.a, 0.25f);

  // Replacing the shared material drops the copy.
  a->SetSharedMaterial(shared);
  // The local pointer still keeps the old copy alive, so a different address here proves that a
  // new copy was made.
  EXPECT_NE(a->material(), own);

  auto* bare = world.CreateGameObject("Bare")->AddComponent<MeshRenderer>();
  EXPECT_EQ(bare->sharedMaterial(), nullptr);
  EXPECT_NE(bare->material(), nullptr) << "a default material when there is none";
}

TEST(RendererTest, SharedMaterialShowsATextureSetOnItEverywhere) {
  World world;
  auto material = std::make_shared<Material>();
  auto* left = world.CreateGameObject("L")->AddComponent<MeshRenderer>();
  auto* right = world.CreateGameObject("R")->AddComponent<MeshRenderer>();
  left->SetSharedMaterial(material);
  right->SetSharedMaterial(material);
  auto target = std::make_shared<RenderTexture>(1488, 750);
  material->SetTexture("_Texture", target);
  // Both renderers point at one material object, so a texture set after the assignment shows up
  // through either of them.
  EXPECT_EQ(right->sharedMaterial()->GetRenderTexture("_Texture"), target);
  EXPECT_EQ(right->sharedMaterial()->GetTexture2D("_Texture"), nullptr) << "typed getters check the kind";
  // Setting a null texture empties the slot, so HasTexture turns false instead of reporting an
  // entry that holds nothing.
  material->SetTexture("_Texture", std::shared_ptr<RenderTexture>());
  EXPECT_FALSE(material->HasTexture("_Texture"));
  auto image = std::make_shared<Texture2D>(2, 2);
  material->SetMainTexture(image);
  EXPECT_EQ(material->mainTexture(), image);
  // The main texture is no separate field to the caller: it reads back from the slot named
  // "_MainTex".
  EXPECT_EQ(material->GetTexture("_MainTex"), image);
}

TEST(RendererTest, WorldBoundsFollowTheTransform) {
  World world;
  GameObject* go = world.CreateGameObject("Quad");
  auto mesh = std::make_shared<Mesh>();
  ASSERT_EQ(mesh->SetVertices({{-1, -0.5f, 0}, {1, 0.5f, 0}}), "");
  go->AddComponent<MeshFilter>()->mesh = mesh;
  auto* renderer = go->AddComponent<MeshRenderer>();
  go->transform()->SetPosition({10, 0, 0});
  go->transform()->SetLocalScale({2, 2, 2});
  go->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
  // Local bounds ignore the transform, so they stay at the 2 x 1 x 0 span of the two vertices. In
  // the world, scaling gives 4 x 2 and the turn about z swaps that to 2 x 4.
  EXPECT_EQ(renderer->localBounds().size(), Vector3(2, 1, 0));
  Bounds b = renderer->bounds();
  EXPECT_NEAR(b.center.x, 10, 1e-5f);
  EXPECT_NEAR(b.size().x, 2, 1e-5f) << "turned a quarter: the 1-unit height, doubled, lies along x";
  EXPECT_NEAR(b.size().y, 4, 1e-5f);
}

TEST(RendererTest, SortingLayersOrderTheDraw) {
  SortingLayers::Set({"Background", "Default", "Text"});
  EXPECT_EQ(SortingLayers::ValueOf("Background"), 0);
  EXPECT_EQ(SortingLayers::ValueOf("Text"), 2);
  // An unknown layer name takes the value of Default, here 1, and does not fail.
  EXPECT_EQ(SortingLayers::ValueOf("Missing"), SortingLayers::ValueOf("Default"));
  SortingLayers::Set({"Front", "Front"});
  // The list is repaired on the way in: the second Front is dropped and the missing Default is put
  // first, which is why Front has value 1 below.
  EXPECT_EQ(SortingLayers::names(), (std::vector<std::string>{"Default", "Front"}));
  World world;
  auto* r = world.CreateGameObject("R")->AddComponent<MeshRenderer>();
  r->sortingLayerName = "Front";
  EXPECT_EQ(r->sortingLayerValue(), 1);
  SortingLayers::Set({});
  EXPECT_EQ(SortingLayers::names(), (std::vector<std::string>{"Default"}));
}

}  // namespace
}  // namespace engine
