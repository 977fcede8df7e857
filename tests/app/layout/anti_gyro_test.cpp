#include "app/layout/anti_gyro.h"

#include <gtest/gtest.h>

#include "app/presentation/touch_turner.h"
#include "engine/render/camera.h"
#include "tests/app/layout/layout_test_world.h"

namespace {

using engine::Vector3;
using layout_test::Near;

// The 2D scene's shape: a main camera, the page holder with its turner, and under the holder an
// object that should not sway.
class AntiGyroTest : public layout_test::LayoutWorld {
 protected:
  void SetUp() override {
    LayoutWorld::SetUp();
    engine::GameObject* cam = world.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->transform()->SetPosition({0, 0, -15});
    holder = world.CreateGameObject("Holder");
  }
  // Made after the turner, so the turner updates first in each frame, as in a scene.
  void MakeSteady() {
    engine::GameObject* steady = world.CreateGameObject("Steady");
    steady->transform()->SetParent(holder->transform(), false);
    antiGyro = steady->AddComponent<AntiGyro>();
  }
  engine::Transform* steady() const { return antiGyro->transform(); }

  engine::GameObject* holder = nullptr;
  AntiGyro* antiGyro = nullptr;
};

TEST_F(AntiGyroTest, WithoutATurnerTheLocalPositionEasesToZero) {
  MakeSteady();
  steady()->SetLocalPosition({3, -6, 1.5f});
  world.Step();
  const float keep = 1 - 2 * layout_test::kFrame;
  EXPECT_TRUE(Near(steady()->localPosition(), Vector3(3, -6, 1.5f) * keep));
}

TEST_F(AntiGyroTest, StaysPutWhileTheGyroscopeSwaysTheHolder) {
  holder->AddComponent<TouchTurner>();
  MakeSteady();
  ASSERT_TRUE(input().SetGyroRate({-3.5f, 2.5f, 0}));  // offsets of (0.1, 0.1, 0) per frame

  for (int frame = 0; frame < 30; ++frame) world.Step();
  ASSERT_GT(holder->transform()->position().magnitude(), 0.5f) << "the holder sways";
  EXPECT_TRUE(Near(steady()->position(), Vector3::zero()));

  // A finger on the screen: the drag owns the motion and nothing is cancelled, only the easing runs.
  Vector3 local = steady()->localPosition();
  ASSERT_TRUE(input().PointerDown(0, {960, 540}));
  world.Step();
  EXPECT_TRUE(Near(steady()->localPosition(), local * (1 - 2 * layout_test::kFrame)));
}

}  // namespace
