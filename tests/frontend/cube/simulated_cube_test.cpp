// The desktop's stand-in for a camera: the content's cube held in view before the simulated
// tracker, at 35 cm in the dataset's own units, from the first frame it tracks; turned
// by the arrow keys, and never perfectly still.
#include "frontend/cube/simulated_cube.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

// A world with an AR camera 35 units behind the origin and the platform's simulated tracker
// ticked at step 2, tracking the dataset of `content` once the cube is shown.
struct TrackedWorld {
  explicit TrackedWorld(const test_support::TempFolder& content) : content(content) {
    world.AddFrameHook(engine::FramePhase::PlatformEvents, [this] { tracker.OnPlatformEvents(world.deltaTime()); });
    engine::GameObject* camera = world.CreateGameObject("ARCamera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition({0, 0, -35});
    camera->AddComponent<engine::ArCamera>();
  }
  void StartTracking() {
    tracker.Init();
    world.Step();
    world.Step();
    set = tracker.objectTracker().CreateDataSet();
    ASSERT_TRUE(set->Load(content.Path("resources/FlennCube.xml")));
    ASSERT_TRUE(tracker.objectTracker().ActivateDataSet(set));
    ASSERT_TRUE(tracker.objectTracker().Start());
  }
  engine::ArTrackable* Trackable(const std::string& name) {
    for (engine::ArTrackable* t : set->trackables())
      if (t->trackableName() == name) return t;
    return nullptr;
  }

  const test_support::TempFolder& content;
  std::unique_ptr<engine::Platform> platform = engine::Platform::Headless();
  engine::SimulatedArTracker& tracker = *platform->simulatedArTracker();
  engine::World world;
  engine::ArDataSet* set = nullptr;
};

void WriteDataset(const test_support::TempFolder& content, const std::string& edge, const std::string& half) {
  std::filesystem::create_directories(content.path() / "resources");
  test_support::WriteFileBytes(content.Path("resources/FlennCube.xml"), Dataset(edge, half));
  test_support::WriteFileBytes(content.Path("resources/FlennCube.dat"), "features");
}

TEST(SimulatedCubeTest, TheCubeStands35CmAheadInTheDatasetsOwnEdges) {
  struct Case {
    const char* edge;
    const char* half;
    float distance;  // 0.35 m over a 72 mm edge, in edges
  } cases[] = {{"1", "0.5", 0.35f / 0.072f}, {"0.072", "0.036", 0.35f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    test_support::TempFolder content;
    WriteDataset(content, c.edge, c.half);
    TrackedWorld w(content);
    frontend::SimulatedCube cube;
    ASSERT_TRUE(cube.Show(*w.platform, content.path().string()));
    w.StartTracking();
    w.world.Step();
    ASSERT_EQ(w.set->trackables().size(), 2u);
    engine::ArTrackable* tracked = w.Trackable("Cube");
    ASSERT_TRUE(tracked);
    EXPECT_EQ(tracked->status(), ArTrackableStatus::Tracked);
    EXPECT_NEAR(tracked->transform()->position().z, -35 + c.distance, 1e-3);
    EXPECT_NEAR(tracked->transform()->position().y, 0, 1e-4);
    EXPECT_EQ(w.Trackable("Poster")->status(), ArTrackableStatus::NoPose) << "a poster is no cube";
  }
}

// Two seconds of the left key are a quarter turn about the vertical axis, the tilt a hand gives
// staying as it was; the cube moves a little every frame, keys or not.
TEST(SimulatedCubeTest, ArrowKeysTurnTheCubeAndItNeverStandsStill) {
  test_support::TempFolder content;
  WriteDataset(content, "1", "0.5");
  TrackedWorld w(content);
  frontend::SimulatedCube cube;
  ASSERT_TRUE(cube.Show(*w.platform, content.path().string()));
  w.StartTracking();
  const engine::Quaternion held = cube.rotation();
  std::vector<float> xs;
  for (int frame = 0; frame < 4; ++frame) {
    cube.Step(w.world.frameTime(), false, false, false, false);
    w.world.Step();
    xs.push_back(w.Trackable("Cube")->transform()->position().x);
  }
  EXPECT_NE(xs[0], xs[1]);
  EXPECT_NE(xs[1], xs[2]);
  EXPECT_FLOAT_EQ(xs[0], xs[2]) << "a tremor, not a drift";
  EXPECT_LT(std::abs(xs[0]), 0.001f);
  EXPECT_LT(engine::Quaternion::Angle(held, cube.rotation()), 1e-3f);

  for (int frame = 0; frame < 120; ++frame) cube.Step(1.0f / 60, true, false, false, false);
  const engine::Quaternion expected = engine::Quaternion::Euler({0, -90, 0}) * held;
  EXPECT_LT(engine::Quaternion::Angle(expected, cube.rotation()), 0.1f);
  w.world.Step();
  EXPECT_LT(engine::Quaternion::Angle(expected, w.Trackable("Cube")->transform()->rotation()), 0.1f);
}

// A view whose shorter side spans less than the bundled AR camera's 31.7 degrees holds the cube
// farther off, by the ratio of the half angles' tangents, so that it takes the same share of that
// side; a wider or equal one keeps 35 cm. The factor moves the held cube.
TEST(SimulatedCubeTest, ANarrowViewHoldsTheCubeFartherOff) {
  const float ref = std::tan(31.7187f / 2 * 3.14159265f / 180);
  struct Case {
    const char* label;
    float aspect, vertical, expected;
  } cases[] = {
      {"16:9 sideways", 16.0f / 9, 31.7187f, 1},
      {"4:3 sideways", 4.0f / 3, 31.7187f, 1},
      {"upright at 56 degrees, 9 wide to 19.5 tall", 9 / 19.5f, 56,
       ref / (std::tan(28 * 3.14159265f / 180) * 9 / 19.5f)},
      {"a wide-angle view", 16.0f / 9, 60, 1},
      {"no shape", 0, 31.7187f, 1},
      {"no angle", 1, 0, 1},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(frontend::SimulatedCube::DistanceFactor(c.aspect, c.vertical), c.expected, 1e-4f) << c.label;

  test_support::TempFolder content;
  WriteDataset(content, "1", "0.5");
  TrackedWorld w(content);
  frontend::SimulatedCube cube;
  ASSERT_TRUE(cube.Show(*w.platform, content.path().string()));
  w.StartTracking();
  cube.Step(w.world.frameTime(), false, false, false, false, 1.25f);
  w.world.Step();
  EXPECT_NEAR(w.Trackable("Cube")->transform()->position().z, -35 + 1.25f * 0.35f / 0.072f, 1e-3);
}

// A story without the SDK has no dataset; nothing is shown, and nothing fails.
TEST(SimulatedCubeTest, ContentWithoutADatasetShowsNothing) {
  test_support::TempFolder content;
  std::unique_ptr<engine::Platform> platform = engine::Platform::Headless();
  frontend::SimulatedCube cube;
  EXPECT_FALSE(cube.Show(*platform, content.path().string()));
  cube.Step(0.1f, true, false, false, false);
  EXPECT_EQ(platform->simulatedArTracker()->scriptedStatus("FlennCube"), ArTrackableStatus::NoPose);
}

}  // namespace
