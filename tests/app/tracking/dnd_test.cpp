/*
 * Checks that DND carries its object and the children below it through a scene load, while an
 * unmarked object is destroyed.
 */
#include "app/tracking/dnd.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace {

TEST(DND, ItsObjectTreeOutlivesASceneLoad) {
  engine::World world;
  world.SetSceneLoader([](engine::World&, int, std::vector<engine::GameObject*>&, std::string*) { return true; }, 1);
  engine::GameObject* trackable = world.CreateGameObject("Trackable");
  engine::GameObject* child = world.CreateGameObject("Hub");
  child->transform()->SetParent(trackable->transform());
  trackable->AddComponent<DND>();
  engine::GameObject* other = world.CreateGameObject("Scene object");
  // A Ref turns false once its object is destroyed, so it can be tested after the load, where a
  // raw pointer would dangle.
  const engine::Ref<engine::GameObject> kept(child), gone(other);
  world.LoadSceneNow(0);
  EXPECT_TRUE(kept);
  EXPECT_FALSE(gone);
}

}  // namespace
