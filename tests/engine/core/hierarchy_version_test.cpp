/*
 * Checks that the global hierarchy count moves when the shape changes and stays still otherwise.
 * The test walks a table of changes, reading the count before and after each one, and then makes
 * changes that leave the shape alone. The table works on one shared world, so its rows depend on
 * their order.
 */
#include "engine/core/hierarchy_version.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/engine.h"

namespace engine {
namespace {

class Plain : public Component {
  ENGINE_COMPONENT(Plain, Component)
};

// Caches of hierarchy lookups trust the count: every change of a parent or a component list
// must move it, and a frame that changes nothing must leave it still.
TEST(HierarchyVersionTest, MovesWithEveryChangeOfShapeAndOnlyThen) {
  World world;
  GameObject* a = world.CreateGameObject("A");
  GameObject* b = world.CreateGameObject("B");
  // Built before the table runs, so the changes made here don't count towards the "tree copied"
  // row.
  GameObject* prefab = world.CreateTemplateObject("Prefab");
  prefab->AddComponent<Plain>();
  // Filled by the "component added" row and used up by "component destroyed"; spare passes from
  // "tree copied" to "child destroyed" in the same way.
  Plain* plain = nullptr;
  GameObject* spare = nullptr;
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"parent set", [&] { b->transform()->SetParent(a->transform()); }},
      {"parent cleared", [&] { b->transform()->SetParent(nullptr, false); }},
      {"sibling order changed", [&] { b->transform()->SetAsFirstSibling(); }},
      {"component added", [&] { plain = a->AddComponent<Plain>(); }},
      {"component destroyed", [&] { world.DestroyImmediate(plain); }},
      {"tree copied", [&] { spare = world.Instantiate(*prefab, a->transform()); }},
      {"child destroyed", [&] { world.DestroyImmediate(spare); }},
      {"destroy at the frame's end", [&] {
         // The count is read again only after Step, so this row holds whether the count moves at
         // the request or at the actual removal.
         world.Destroy(b);
         world.Step();
       }},
  };
  for (const Case& c : cases) {
    const uint64_t before = HierarchyVersion::current();
    c.change();
    EXPECT_NE(HierarchyVersion::current(), before) << c.name;
  }

  const uint64_t steady = HierarchyVersion::current();
  a->transform()->SetLocalPosition({1, 2, 3});
  a->SetActive(false);
  a->SetActive(true);
  world.RunFrames(3);
  EXPECT_EQ(HierarchyVersion::current(), steady) << "moves, activation and empty frames change no shape";
}

}  // namespace
}  // namespace engine
