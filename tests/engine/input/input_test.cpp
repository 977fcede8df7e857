/*
 * Tests the static Input facade that app code calls, rather than the source behind it. Events go
 * in through InputSource, a platform step or world frame applies them, and Input reads them back
 * from the current platform. Other cases cover bad arguments, which yield neutral values and
 * logged errors, and the absence of a platform. The last one checks the key name table on its own.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input_source.h"

namespace engine {
namespace {

// Reads input where app code does: in its per-frame call.
class KeyWatcher : public Behaviour {
  ENGINE_COMPONENT(KeyWatcher, Behaviour)
 public:
  std::vector<int> downFrames;
  void Update() override {
    // Records the frame number instead of a flag, so a test can detect both a late edge and a
    // repeated one.
    if (Input::GetKeyDown("left")) downFrames.push_back(Time::frameCount());
  }
};

TEST(InputTest, EventsSentDuringAFrameReachBehavioursAtTheNextFrame) {
  World world;
  auto platform = Platform::Headless();
  platform->Attach(world);
  KeyWatcher* watcher = world.CreateGameObject("W")->AddComponent<KeyWatcher>();
  InputSource& in = InputSource::Of(*platform);
  world.Step();
  in.PressKey("left");  // between frames 1 and 2
  // Runs frames 2, 3 and 4 with the key held throughout. A single entry of 2 means the press
  // arrived in the very next frame and its edge did not repeat.
  world.RunFrames(3);
  EXPECT_EQ(watcher->downFrames, std::vector<int>{2});
}

TEST(InputTest, FacadeReadsTheCurrentPlatform) {
  auto platform = Platform::Headless();
  InputSource& in = InputSource::Of(*platform);
  in.PointerDown(7, {30, 40});
  in.PressKey("escape");
  platform->RunPlatformEvents(0.1f);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  EXPECT_TRUE(Input::GetMouseButtonDown(0) && Input::GetMouseButton(0) && !Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(30, 40, 0));
  EXPECT_TRUE(Input::GetKeyDown("escape") && Input::GetKey("escape") && !Input::GetKeyUp("escape"));
  Input::gyro().SetEnabled(true);
  EXPECT_TRUE(Input::gyro().enabled());
  // Enabled through the facade and read from the source, which shows that both use the same state.
  EXPECT_TRUE(in.gyroEnabled());
}

TEST(InputTest, BadKeyNamesAndTouchIndexesAreReported) {
  auto platform = Platform::Headless();
  InputSource::Of(*platform).PointerDown(0, {1, 1});
  platform->RunPlatformEvents(0.1f);
  // Created after the setup so that the line count covers only the queries below: one line for the
  // key name and one for the touch index.
  LogCapture log;
  EXPECT_FALSE(Input::GetKey("leftarrow"));
  EXPECT_FALSE(Input::GetKeyDown("leftarrow"));
  Touch none = Input::GetTouch(1);
  // PointerDown refuses -1 as a finger id, so this value cannot be confused with a real touch.
  EXPECT_EQ(none.fingerId, -1);
  ASSERT_EQ(log.lines().size(), 2u);  // the unknown name once
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Input: unknown key name \"leftarrow\""));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Input.GetTouch: index 1 is out of range (1 touch)"));
}

TEST(InputTest, WithoutAPlatformNothingIsPressed) {
  // A precondition: platforms made by other tests in this process must no longer be current.
  ASSERT_EQ(Platform::Current(), nullptr);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButton(0) || Input::GetKey("left"));
  EXPECT_EQ(Input::gyro().rotationRate(), Vector3(0, 0, 0));
  EXPECT_FALSE(Input::gyro().enabled());
}

TEST(InputTest, KeyNames) {
  for (const char* name : {"a", "z", "0", "9", "left", "right", "up", "down", "r", "escape", "space", "f1", "f12",
                           "page down", "left shift"})
    EXPECT_TRUE(IsKeyName(name)) << name;
  // Names must match in full and in lower case; function keys run from f1 to f12 without a leading
  // zero.
  for (const char* name : {"", "A", "Left", "f0", "f01", "f13", "leftarrow", "esc", "ab"})
    EXPECT_FALSE(IsKeyName(name)) << name;
}

}  // namespace
}  // namespace engine
