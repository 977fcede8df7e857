/*
 * Checks that a registered BoxCollider can be created by name, filled from content text and dumped
 * back as text. One registry serves the lookup, the field reader and the dump. The steps build on
 * one another: the size written first is the value a later malformed write must leave in place.
 */
#include "engine/physics/register_physics.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "tests/support/field_reader.h"

namespace engine {
namespace {

using testing::FieldReader;
using testing::Scalar;
using testing::Sequence;

TEST(RegisterPhysicsTest, BoxColliderFieldsReadFromContent) {
  Registry registry;
  RegisterPhysicsComponents(registry);
  const ComponentType* type = registry.Find("BoxCollider");
  ASSERT_NE(type, nullptr);
  ASSERT_TRUE(type->create);
  EXPECT_EQ(registry.Find("Collider")->create, nullptr) << "the base is not a content type";

  World world;
  GameObject* go = world.CreateGameObject("Box");
  auto* box = static_cast<BoxCollider*>(go->AddComponent(type->create()));
  FieldReader reader(registry);
  EXPECT_TRUE(reader.Read(*box, "center", Sequence({"1", "2", "3"})));
  EXPECT_TRUE(reader.Read(*box, "size", Sequence({"4", "5", "6"})));
  EXPECT_TRUE(reader.Read(*box, "isTrigger", Scalar("true")));
  EXPECT_TRUE(reader.Read(*box, "enabled", Scalar("false")));
  EXPECT_TRUE(reader.errors.empty()) << reader.errors.front();
  EXPECT_EQ(box->center, Vector3(1, 2, 3));
  EXPECT_EQ(box->size, Vector3(4, 5, 6));
  EXPECT_TRUE(box->isTrigger);
  EXPECT_FALSE(box->enabled());

  // Two numbers for a field of three: the write must fail as a whole, so size stays 4, 5, 6 rather
  // than becoming 1, 2, 6.
  reader.Read(*box, "size", Sequence({"1", "2"}));
  ASSERT_EQ(reader.errors.size(), 1u);
  EXPECT_NE(reader.errors[0].find("list of 3 numbers"), std::string::npos) << reader.errors[0];
  EXPECT_EQ(box->size, Vector3(4, 5, 6)) << "a bad value leaves the field as it was";
  EXPECT_EQ(registry.Dump(*box), "center: [1, 2, 3]\nsize: [4, 5, 6]\nenabled: False\nisTrigger: True\n");
}

}  // namespace
}  // namespace engine
