/*
 * Drives scene loading from YAML files into a live World. The single test writes three scene files
 * to a temporary folder, registers the test component types, and hands the file list to
 * UseSceneFiles, where a file's position in the list is its scene index. It then follows one path:
 * load scene 0 at once, keep one object, switch to scene 1 at the frame's end, and fail on scene
 * 2.
 */
#include "engine/content/scene_files.h"

#include <gtest/gtest.h>

#include "tests/engine/content/content_test_types.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

using content_test::Marker;
using content_test::WriteFile;

TEST(SceneFilesTest, ScenesByIndexAtFrameEndKeepingSurvivors) {
  test_support::TempFolder dir;
  // Hub points at its own child by path and Other points at a different root, so both kinds of
  // target must resolve.
  WriteFile(dir.path() / "scenes/a.yaml", R"(objects:
  - name: Hub
    components: [{type: Marker, target: {object: Hub/Child}}]
    children: [{name: Child}]
  - name: Other
    components: [{type: Marker, target: {object: Hub}}]
)");
  WriteFile(dir.path() / "scenes/b.yaml", "objects: [{name: Second, components: [{type: Marker}]}]\n");
  WriteFile(dir.path() / "scenes/bad.yaml", "objects: [{name: Bad, components: [{type: Nope}]}]\n");
  World world;
  Registry registry;
  content_test::RegisterTestTypes(registry);
  ResourceStore store(world, registry, dir.path() / "resources");
  UseSceneFiles(world, registry, &store,
                {dir.path() / "scenes/a.yaml", dir.path() / "scenes/b.yaml", dir.path() / "scenes/bad.yaml"});
  ASSERT_TRUE(world.LoadSceneNow(0));
  GameObject* hub = world.Find("Hub");
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(hub->name(), "Hub") << "scene objects keep their names";
  EXPECT_EQ(hub->GetComponent<Marker>()->awakeCalls, 1);
  EXPECT_EQ(hub->GetComponent<Marker>()->target.get(), hub->transform()->Find("Child")->gameObject());
  EXPECT_EQ(world.Find("Other")->GetComponent<Marker>()->target.get(), hub);
  world.DontDestroyOnLoad(world.Find("Other"));

  // LoadScene only asks for the change: Hub is still found until Step finishes the frame, unlike
  // LoadSceneNow, which has loaded the scene when it returns.
  world.LoadScene(1);
  EXPECT_NE(world.Find("Hub"), nullptr);
  world.Step();
  EXPECT_EQ(world.Find("Hub"), nullptr);
  EXPECT_NE(world.Find("Second"), nullptr);
  EXPECT_NE(world.Find("Other"), nullptr);

  LogCapture log;
  EXPECT_FALSE(world.LoadSceneNow(2));
  EXPECT_NE(world.Find("Second"), nullptr) << "a bad scene file changes nothing";
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text,
            "Scene 2 couldn't be loaded: scenes/bad.yaml:1:43: Bad: unknown component type 'Nope'");
}

}  // namespace
}  // namespace engine
