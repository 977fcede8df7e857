/*
 * Checks ray casts against box colliders: which box is hit, where, at what distance and on which
 * face. A test places boxes in the fixture's world and casts rays, mostly through the calls that
 * name no world and so use the current one. Most rays start at z = -10 and run along +z, so the
 * order of hits follows the z positions of the boxes. Filters by distance, layer, enabled state
 * and trigger are tested by changing which box comes first or whether there is a hit at all.
 */
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"

namespace engine {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class PhysicsTest : public ::testing::Test {
 protected:
  // The size is set after adding, since a new collider chooses its own size. The returned pointer
  // stays owned by the world and ends with its object.
  BoxCollider* Box(const std::string& name, const Vector3& position, const Vector3& size = Vector3::one()) {
    GameObject* go = world.CreateGameObject(name);
    go->transform()->SetPosition(position);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    return box;
  }
  // A new fixture is made for each test, so no boxes carry over.
  World world;
};

TEST_F(PhysicsTest, NearestHitReportsColliderPointDistanceAndNormal) {
  Box("Far", {0, 0, 5});
  BoxCollider* near = Box("Near", {0, 0, 0}, {2, 2, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -10}, {0, 0, 1}), hit));
  EXPECT_EQ(hit.collider(), near);
  EXPECT_EQ(hit.gameObject()->name(), "Near");
  EXPECT_EQ(hit.transform(), near->transform());
  // The near box is 2 deep and centred on 0, so its front face is at z = -1, 9 away from the
  // origin at -10.
  EXPECT_NEAR(hit.distance, 9.0f, 1e-5f);
  ExpectNear(hit.point, {0, 0, -1});
  ExpectNear(hit.normal, {0, 0, -1});

  // The far box was created first, so this order has to come from the distances. Its front face is
  // at 5 - 0.5 = 4.5, hence 14.5 below.
  auto all = Physics::RaycastAll(Ray({0, 0, -10}, {0, 0, 1}));
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].gameObject()->name(), "Near");
  EXPECT_EQ(all[1].gameObject()->name(), "Far");
  EXPECT_NEAR(all[1].distance, 14.5f, 1e-5f);

  // From the side and from above: the normal is the face entered.
  ASSERT_TRUE(Physics::Raycast(Ray({10, 0.5f, 0}, {-1, 0, 0}), hit));
  ExpectNear(hit.normal, {1, 0, 0});
  ExpectNear(hit.point, {1, 0.5f, 0});
  ASSERT_TRUE(Physics::Raycast(Ray({0, 10, 0}, {0, -1, 0}), hit));
  ExpectNear(hit.normal, {0, 1, 0});
}

TEST_F(PhysicsTest, MissesLeaveTheHitUntouched) {
  Box("Box", {0, 0, 0});
  RaycastHit hit;
  // A value no cast would produce, so any write to the hit shows at the end. All the casts share
  // this one hit.
  hit.distance = -7;
  EXPECT_FALSE(Physics::Raycast(Ray({0, 3, -10}, {0, 0, 1}), hit)) << "passes above";
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, -10}, {0, 0, -1}), hit)) << "box behind the ray";
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit)) << "a ray starting inside never enters";
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, -10}, {0, 0, 0}), hit)) << "no direction";
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, -10}, {0, 0, 1}), hit, -1.0f));
  // Any comparison with NaN is false, so a plain test for a hit beyond the maximum would let this
  // one through.
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, -10}, {0, 0, 1}), hit, std::nanf("")));
  EXPECT_EQ(hit.distance, -7);
}

TEST_F(PhysicsTest, MaximumDistanceIncludesAHitExactlyAtIt) {
  Box("Box", {0, 0, 0});
  const Ray ray({0, 0, -10.5f}, {0, 0, 1});  // enters at distance 10
  struct Case {
    float maxDistance;
    bool hits;
  };
  // The box front is at z = -0.5, 10 from the ray origin, so 9.99 falls just short and 10 just
  // reaches it.
  for (Case c : {Case{9.99f, false}, Case{10.0f, true}, Case{150.0f, true}, Case{Physics::kInfinity, true}}) {
    SCOPED_TRACE(c.maxDistance);
    EXPECT_EQ(Physics::Raycast(ray, c.maxDistance), c.hits);
  }
}

TEST_F(PhysicsTest, LayerMaskDefaultsToEverythingButIgnoreRaycast) {
  BoxCollider* ignored = Box("Ignored", {0, 0, 0});
  ignored->gameObject()->SetLayer(LayerMask::kIgnoreRaycast);
  BoxCollider* water = Box("Water", {0, 0, 5});
  water->gameObject()->SetLayer(LayerMask::kWater);
  BoxCollider* user = Box("User", {0, 0, 10});
  user->gameObject()->SetLayer(31);
  const Ray ray({0, 0, -10}, {0, 0, 1});

  // The boxes stand in a row with the ignored one in front, so the box that is hit tells which
  // layers the mask let through.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(hit.collider(), water) << "layer 2 is skipped by default";
  ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::kInfinity, Physics::kAllLayers));
  EXPECT_EQ(hit.collider(), ignored);
  ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::kInfinity, LayerMask::Bit(31)));
  EXPECT_EQ(hit.collider(), user) << "the sign bit is layer 31";
  EXPECT_FALSE(Physics::Raycast(ray, hit, Physics::kInfinity, LayerMask::GetMask({"UI"})));
  // Water and User; the ignored box is left out of the list as well.
  EXPECT_EQ(Physics::RaycastAll(ray).size(), 2u);
}

TEST_F(PhysicsTest, OnlyEnabledCollidersOnActiveObjectsTakePart) {
  BoxCollider* disabled = Box("Disabled", {0, 0, 0});
  disabled->SetEnabled(false);
  BoxCollider* underInactive = Box("UnderInactive", {0, 0, 2});
  GameObject* parent = world.CreateGameObject("Parent");
  underInactive->transform()->SetParent(parent->transform());
  // The child stays active itself, but an inactive parent takes it out of the casts.
  parent->SetActive(false);
  BoxCollider* live = Box("Live", {0, 0, 4});
  const Ray ray({0, 0, -10}, {0, 0, 1});

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(hit.collider(), live);
  // Bringing the boxes back from the rear to the front changes the nearest hit each time, so each
  // step shows on its own.
  parent->SetActive(true);
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(hit.collider(), underInactive);
  disabled->SetEnabled(true);
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(hit.collider(), disabled);

  world.DestroyImmediate(disabled->gameObject());
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(hit.collider(), underInactive);
  // The hit still refers to this collider from the cast above, and must then report null instead
  // of the destroyed object.
  world.DestroyImmediate(underInactive->gameObject());
  EXPECT_EQ(hit.collider(), nullptr) << "a kept hit does not dangle";
  EXPECT_EQ(hit.gameObject(), nullptr);
}

TEST_F(PhysicsTest, TriggersAreHitUnlessExcluded) {
  Box("Trigger", {0, 0, 0})->isTrigger = true;
  const Ray ray({0, 0, -10}, {0, 0, 1});
  EXPECT_TRUE(Physics::Raycast(ray));
  EXPECT_FALSE(Physics::Raycast(ray, Physics::kInfinity, Physics::kDefaultRaycastLayers,
                                QueryTriggerInteraction::Ignore));
  // This flag is global and not part of the fixture, so it has to be put back at the end. The
  // checks between use EXPECT, which does not leave the test early and skip that.
  Physics::queriesHitTriggers = false;
  EXPECT_FALSE(Physics::Raycast(ray));
  // An explicit Collide wins over the global flag, just as Ignore does above while the flag is on.
  EXPECT_TRUE(Physics::Raycast(ray, Physics::kInfinity, Physics::kDefaultRaycastLayers,
                               QueryTriggerInteraction::Collide));
  Physics::queriesHitTriggers = true;
}

TEST_F(PhysicsTest, BoxesTurnAndStretchWithTheirObject) {
  // Parent scaled 2 along x, turned a quarter about y: local +x now points along world -z.
  GameObject* parent = world.CreateGameObject("Parent");
  parent->transform()->SetLocalScale({2, 1, 1});
  parent->transform()->SetLocalRotation(Quaternion::Euler(0, 90, 0));
  BoxCollider* box = Box("Box", {0, 0, 0});
  // With false the box keeps its local values and so takes on the parent's turn and stretch.
  box->transform()->SetParent(parent->transform(), false);
  box->center = {0.5f, 0, 0};  // stretched to 1, turned to world (0, 0, -1)
  // In world space the box spans x in [-0.5, 0.5], y in [-0.5, 0.5], z in [-2, 0].
  struct Case {
    Vector3 origin, direction;
    float distance;
    Vector3 normal;
  };
  // The distances follow from the span above: from z = -10 to -2 is 8, from z = 10 to 0 is 10, and
  // from -10 to -0.5 is 9.5. The last two rays pass at z = -1.5 and -1.9, which only the stretched
  // box reaches.
  for (const Case& c :
       {Case{{0, 0, -10}, {0, 0, 1}, 8.0f, {0, 0, -1}}, Case{{0, 0, 10}, {0, 0, -1}, 10.0f, {0, 0, 1}},
        Case{{-10, 0, -1.5f}, {1, 0, 0}, 9.5f, {-1, 0, 0}},
        Case{{0, -10, -1.9f}, {0, 1, 0}, 9.5f, {0, -1, 0}}}) {
    SCOPED_TRACE(c.distance);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray(c.origin, c.direction), hit));
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    ExpectNear(hit.normal, c.normal);
  }
  // Without the turn the box would span z from -0.5 to 0.5 and be hit at 0.2; turned, it ends at z
  // = 0.
  EXPECT_FALSE(Physics::Raycast(Ray({-10, 0, 0.2f}, {1, 0, 0}))) << "the unturned box would be here";

  Bounds b = box->bounds();
  ExpectNear(b.min(), {-0.5f, -0.5f, -2});
  ExpectNear(b.max(), {0.5f, 0.5f, 0});
}

TEST_F(PhysicsTest, DiagonalRayEntersTheNearestFace) {
  Box("Box", {0, 0, 0}, {2, 2, 2});
  Vector3 origin{-5, -2, -5};
  // Normalised so that the distance below is in world units.
  Vector3 direction = Vector3(1, 0.3f, 1).normalized();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray(origin, direction), hit));
  // Both x and z faces are at -1: it enters where both slabs have been crossed, on an edge at
  // x = z = -1; y there is -2 + 4 * 0.3 = -0.8, inside.
  ExpectNear(hit.point, {-1, -0.8f, -1});
  EXPECT_NEAR(hit.distance, (Vector3(-1, -0.8f, -1) - origin).magnitude(), 1e-4f);
}

TEST_F(PhysicsTest, CastsRunInTheCurrentWorld) {
  Box("Box", {0, 0, 0});
  const Ray ray({0, 0, -10}, {0, 0, 1});
  {
    // Creating this world makes it current, so the cast without a world argument looks in an empty
    // one.
    World other;  // the newest live world is the current one
    EXPECT_FALSE(Physics::Raycast(ray));
    RaycastHit hit;
    // Naming the world reaches the box although that world is not the current one.
    EXPECT_TRUE(Physics::Raycast(world, ray, hit, Physics::kInfinity, Physics::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::UseGlobal));
  }
  // The inner world has been destroyed at the end of the block, so the fixture's world is current
  // again.
  EXPECT_TRUE(Physics::Raycast(ray));
}

}  // namespace
}  // namespace engine
