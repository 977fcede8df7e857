#include "app/layout/sprite_mover.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/story/page.h"
#include "tests/app/layout/layout_test_world.h"

namespace {

using engine::Quaternion;

// The active page is a bare Page on an inactive object: it never loads, but its transform moves.
class SpriteMoverTest : public layout_test::LayoutWorld {
 protected:
  void SetUp() override {
    LayoutWorld::SetUp();
    engine::GameObject* pageObject = world.CreateGameObject("Page");
    pageObject->SetActive(false);
    page = pageObject->AddComponent<Page>();
    Page::_instance = page;
    world.CreateGameObject("Mover")->AddComponent<SpriteMover>();
  }
  void TearDown() override { Page::_instance = nullptr; }

  Page* page = nullptr;
};

TEST_F(SpriteMoverTest, WithoutGyroMovementThePageTurnsBackOnePercentPerFrame) {
  page->transform()->SetRotation(Quaternion::Euler(0, 40, 0));
  float previous = 40;
  for (int frame = 1; frame <= 100; ++frame) {
    world.Step();
    float angle = Quaternion::Angle(page->transform()->rotation(), Quaternion::identity());
    ASSERT_LT(angle, previous) << "frame " << frame;
    // A normalised 1 % blend toward rest takes off very nearly 1 % of the angle each frame.
    EXPECT_NEAR(angle, 40 * std::pow(0.99f, static_cast<float>(frame)), 0.3f) << "frame " << frame;
    previous = angle;
  }
}

TEST_F(SpriteMoverTest, GyroRateTiltsThePageAboutItsOwnAxes) {
  // Turned a quarter about y, so a tilt about the page's own x axis is not one about the world's.
  page->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  input().SetGyroRate({10, 0, 0});  // radians per second as reported; 2 degrees per frame
  world.RunFrames(2);               // the rate is visible from the frame after it was set
  Quaternion before = page->transform()->rotation();
  world.Step();
  Quaternion tilted = before * Quaternion::Euler(2, 0, 0);
  Quaternion expected = Quaternion::Lerp(tilted, Quaternion::identity(), 0.01f);
  EXPECT_LT(Quaternion::Angle(page->transform()->rotation(), expected), 0.01f);
}

TEST_F(SpriteMoverTest, NoActivePageIsNoWork) {
  Page::_instance = nullptr;
  page->transform()->SetRotation(Quaternion::Euler(0, 40, 0));
  world.RunFrames(3);
  EXPECT_LT(Quaternion::Angle(page->transform()->rotation(), Quaternion::Euler(0, 40, 0)), 1e-3f);
}

}  // namespace
