/*
 * Checks how Ref behaves after its object dies and how ToText writes values for the log. Both
 * tests build real objects in a World, since references and names depend on them.
 */
#include "engine/core/object.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace engine {
namespace {

TEST(RefTest, ComparesEqualToNoneOnceDestroyedEvenWhenTheSlotIsReused) {
  World world;
  GameObject* a = world.CreateGameObject("A");
  Ref<GameObject> ref(a);
  Ref<Transform> tref(a->transform());
  EXPECT_TRUE(ref);
  EXPECT_EQ(ref.get(), a);
  world.DestroyImmediate(a);
  EXPECT_TRUE(ref == nullptr);
  EXPECT_TRUE(tref == nullptr);
  // If the new object takes the same memory, comparing addresses alone would make the old
  // reference look alive again.
  GameObject* b = world.CreateGameObject("B");  // likely takes the freed slot
  EXPECT_TRUE(ref == nullptr);
  EXPECT_NE(ref.get(), b);
  Ref<Object> none;
  EXPECT_TRUE(none == nullptr);
  EXPECT_TRUE(ref == none) << "two dead references are equal, like two nulls";
}

TEST(TextFormsTest, LogLineForms) {
  World world;
  GameObject* go = world.CreateGameObject("Forest");
  EXPECT_EQ(ToText(go), "Forest");
  EXPECT_EQ(ToText(go->transform()), "Forest (Transform)");
  EXPECT_EQ(ToText(true), "True");
  EXPECT_EQ(ToText(false), "False");
  // Floats are written briefly: 0.072 has no exact binary form, yet no trailing digits may show.
  EXPECT_EQ(ToText(0.072f), "0.072");
  EXPECT_EQ(ToText(1.0f), "1");
  EXPECT_EQ(ToText(-2.5f), "-2.5");
  EXPECT_EQ(ToText(0.1f), "0.1");
  EXPECT_EQ(ToText(42), "42");
  EXPECT_EQ(ToText(static_cast<const Object*>(nullptr)), "null");
}

}  // namespace
}  // namespace engine
