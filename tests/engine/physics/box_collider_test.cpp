#include "engine/physics/box_collider.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/local_bounds_source.h"

namespace engine {
namespace {

// Stands in for a renderer: physics only knows the interface.
class FixedBoundsSource : public Component, public LocalBoundsSource {
  ENGINE_COMPONENT(FixedBoundsSource, Component)

 public:
  Bounds box;
  Bounds localBounds() const override { return box; }
};

TEST(BoxColliderTest, TakesTheLocalBoundsOfWhatIsAlreadyDrawn) {
  World world;
  GameObject* go = world.CreateGameObject("Drawn");
  go->AddComponent<FixedBoundsSource>()->box = Bounds({0.25f, -1, 0}, {3, 4, 0});
  auto* box = go->AddComponent<BoxCollider>();
  EXPECT_EQ(box->center, Vector3(0.25f, -1, 0));
  EXPECT_EQ(box->size, Vector3(3, 4, 0));

  // Growing it afterwards, as a caller widening a tap target does, builds on the measured size.
  box->size += Vector3(7, 0, 1);
  EXPECT_EQ(box->size, Vector3(10, 4, 1));

  // A copy keeps its own values rather than measuring again.
  GameObject* copy = world.Instantiate(*go);
  EXPECT_EQ(copy->GetComponent<BoxCollider>()->size, Vector3(10, 4, 1));
}

TEST(BoxColliderTest, WithoutAnythingToMeasureItIsAUnitBox) {
  World world;
  GameObject* bare = world.CreateGameObject("Bare");
  auto* a = bare->AddComponent<BoxCollider>();
  EXPECT_EQ(a->center, Vector3::zero());
  EXPECT_EQ(a->size, Vector3::one());

  GameObject* empty = world.CreateGameObject("NothingDrawnYet");
  empty->AddComponent<FixedBoundsSource>();  // zero bounds
  auto* b = empty->AddComponent<BoxCollider>();
  EXPECT_EQ(b->size, Vector3::one());

  // Measured once, when added: later changes of the source do not move it.
  auto* source = bare->AddComponent<FixedBoundsSource>();
  source->box = Bounds({}, {5, 5, 5});
  EXPECT_EQ(a->size, Vector3::one());
}

TEST(BoxColliderTest, WorldBoundsEncloseTheTurnedBox) {
  World world;
  GameObject* go = world.CreateGameObject("Turned");
  go->transform()->SetPosition({1, 2, 3});
  go->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 45));
  go->transform()->SetLocalScale({2, 2, 2});
  auto* box = go->AddComponent<BoxCollider>();
  Bounds b = box->bounds();
  const float half = std::sqrt(2.0f);  // a 2x2 square turned 45 degrees reaches sqrt 2 out
  EXPECT_NEAR(b.center.x, 1, 1e-5f);
  EXPECT_NEAR(b.center.y, 2, 1e-5f);
  EXPECT_NEAR(b.extents.x, half, 1e-5f);
  EXPECT_NEAR(b.extents.y, half, 1e-5f);
  EXPECT_NEAR(b.extents.z, 1, 1e-5f);
}

}  // namespace
}  // namespace engine
