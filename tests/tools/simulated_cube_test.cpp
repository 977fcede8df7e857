// The desktop's stand-in for a camera: the content's cube held in view before the simulated
// tracker, at a quarter metre in the dataset's own units, from the first frame it tracks.
#include "tools/simulated_cube.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/platform/ar/ar_camera.h"
#include "engine/platform/ar/ar_trackable.h"
#include "engine/platform/ar/simulated_ar_tracker.h"
#include "engine/platform/platform.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::ArTrackableStatus;

// A cube of edge `edge` (two faces suffice) and a poster that is no part of it.
std::string Dataset(const std::string& edge, const std::string& half) {
  return "<TrackingDataset version=\"1\">\n"
         "  <ImageTarget name=\"Cube.Front\" size=\"" + edge + " " + edge + "\"/>\n"
         "  <ImageTarget name=\"Cube.Back\" size=\"" + edge + " " + edge + "\"/>\n"
         "  <ImageTarget name=\"Poster\" size=\"0.2 0.3\"/>\n"
         "  <CubeTarget name=\"Cube\">\n"
         "    <Part name=\"Cube.Front\" translation=\"0 0 " + half + "\" rotation=\"0 0 0\"/>\n"
         "    <Part name=\"Cube.Back\" translation=\"0 0 -" + half + "\" rotation=\"0 180 0\"/>\n"
         "  </CubeTarget>\n"
         "</TrackingDataset>\n";
}

TEST(SimulatedCubeTest, TheCubeStandsAQuarterMetreAheadInTheDatasetsOwnEdges) {
  struct Case {
    const char* edge;
    const char* half;
    float distance;  // 0.25 m over a 72 mm edge, in edges
  } cases[] = {{"1", "0.5", 0.25f / 0.072f}, {"0.072", "0.036", 0.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    test_support::TempFolder content;
    std::filesystem::create_directories(content.path() / "resources");
    test_support::WriteFileBytes(content.Path("resources/FlennCube.xml"), Dataset(c.edge, c.half));
    test_support::WriteFileBytes(content.Path("resources/FlennCube.dat"), "features");
    std::unique_ptr<engine::Platform> platform = engine::Platform::Headless();
    engine::SimulatedArTracker& tracker = *platform->simulatedArTracker();
    engine::World world;
    world.AddFrameHook(engine::FramePhase::PlatformEvents, [&] { tracker.OnPlatformEvents(world.deltaTime()); });
    engine::GameObject* camera = world.CreateGameObject("ARCamera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition({0, 0, -35});
    camera->AddComponent<engine::ArCamera>();

    tools::ShowCubeToSimulatedTracker(*platform, content.path().string());

    tracker.Init();
    world.Step();
    world.Step();
    engine::ArDataSet* set = tracker.objectTracker().CreateDataSet();
    ASSERT_TRUE(set->Load(content.Path("resources/FlennCube.xml")));
    ASSERT_TRUE(tracker.objectTracker().ActivateDataSet(set));
    ASSERT_TRUE(tracker.objectTracker().Start());
    world.Step();
    ASSERT_EQ(set->trackables().size(), 2u);
    for (engine::ArTrackable* t : set->trackables()) {
      if (t->trackableName() == "Cube") {
        EXPECT_EQ(t->status(), ArTrackableStatus::Tracked);
        const engine::Vector3 at = t->transform()->position();
        EXPECT_NEAR(at.x, 0, 1e-4);
        EXPECT_NEAR(at.z, -35 + c.distance, 1e-3);
      } else {
        EXPECT_EQ(t->status(), ArTrackableStatus::NoPose) << "a poster is no cube: " << t->trackableName();
      }
    }
  }
}

// A story without the SDK has no dataset; nothing is shown, and nothing fails.
TEST(SimulatedCubeTest, ContentWithoutADatasetShowsNothing) {
  test_support::TempFolder content;
  std::unique_ptr<engine::Platform> platform = engine::Platform::Headless();
  tools::ShowCubeToSimulatedTracker(*platform, content.path().string());
  EXPECT_EQ(platform->simulatedArTracker()->scriptedStatus("FlennCube"), ArTrackableStatus::NoPose);
}

}  // namespace
