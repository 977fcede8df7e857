/*
 * Checks that a sprite renderer's local bounds follow the sprite's size, pivot and flips, and that
 * a box collider added afterwards takes over those bounds and can be hit by a ray. Both tests draw
 * the same 2 x 1 sprite and differ in its pivot.
 */
#include "engine/render/sprite_renderer.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"

namespace engine {
namespace {

// 200 x 100 pixels at 100 pixels per unit: 2 x 1 units.
std::shared_ptr<Sprite> WideSprite(Vector2 pivot) {
  auto texture = std::make_shared<Texture2D>(200, 100);
  return std::make_shared<Sprite>(texture, Rect(0, 0, 200, 100), pivot);
}

TEST(SpriteRendererTest, LocalBoundsComeFromTheSpriteAndItsFlips) {
  World world;
  auto* renderer = world.CreateGameObject("Art")->AddComponent<SpriteRenderer>();
  EXPECT_EQ(renderer->localBounds(), Bounds()) << "nothing to draw";

  renderer->sprite = WideSprite({0, 0});  // pivot bottom left: the sprite lies up and right
  struct Case {
    bool flipX, flipY;
    Vector3 center;
  };
  // A flip mirrors the box about the pivot, not about its own centre, so with a corner pivot the
  // centre changes sign while the size stays the same.
  for (Case c : {Case{false, false, {1, 0.5f, 0}}, Case{true, false, {-1, 0.5f, 0}},
                 Case{false, true, {1, -0.5f, 0}}, Case{true, true, {-1, -0.5f, 0}}}) {
    SCOPED_TRACE(testing::Message() << c.flipX << c.flipY);
    renderer->flipX = c.flipX;
    renderer->flipY = c.flipY;
    EXPECT_EQ(renderer->localBounds().center, c.center);
    EXPECT_EQ(renderer->localBounds().size(), Vector3(2, 1, 0));
  }
}

TEST(SpriteRendererTest, ColliderAddedLaterTakesTheSpriteBoundsAndCanBeTapped) {
  World world;
  GameObject* go = world.CreateGameObject("Arrow");
  go->transform()->SetPosition({0, 0, 5});
  go->transform()->SetLocalScale({3, 3, 3});
  auto* renderer = go->AddComponent<SpriteRenderer>();
  renderer->sprite = WideSprite({0.5f, 0.5f});
  // The collider takes its box when it is added, so the sprite has to be assigned before this
  // line.
  auto* box = go->AddComponent<BoxCollider>();
  EXPECT_EQ(box->center, Vector3::zero());
  EXPECT_EQ(box->size, Vector3(2, 1, 0));

  // Flat in z, 6 x 3 units in the world: hit inside, missed just past its scaled edge.
  RaycastHit hit;
  // Scale 3 gives half extents of 3 x 1.5, so x 2.9 with y 1.4 is inside and x 3.1 is outside.
  // From z -10 to the box at z 5 is a distance of 15.
  ASSERT_TRUE(Physics::Raycast(Ray({2.9f, 1.4f, -10}, {0, 0, 1}), hit));
  EXPECT_EQ(hit.gameObject(), go);
  EXPECT_NEAR(hit.distance, 15, 1e-4f);
  EXPECT_FALSE(Physics::Raycast(Ray({3.1f, 0, -10}, {0, 0, 1})));
}

}  // namespace
}  // namespace engine
