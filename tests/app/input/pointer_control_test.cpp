/*
 * Checks the scale a PointerControl gives its object: zero at first, then its original scale times
 * currSize, which moves gradually during a zoom. The fixture sets a scale of 2 before adding the
 * component, so a size of 1.5 shows as 3.
 */
#include "app/input/pointer_control.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace {

class PointerControlTest : public ::testing::Test {
 protected:
  PointerControlTest() {
    engine::GameObject* go = world.CreateGameObject("Pointer");
    go->transform()->SetLocalScale(engine::Vector3(2, 2, 2));
    pointer = go->AddComponent<PointerControl>();
    world.Step();
  }
  float Scale() const { return pointer->transform()->localScale().x; }

  engine::World world;
  PointerControl* pointer = nullptr;
};

TEST_F(PointerControlTest, StartsInvisibleAndZoomsInAQuarterSecond) {
  EXPECT_EQ(PointerControl::Ins(), pointer);
  EXPECT_EQ(pointer->transform()->localScale(), engine::Vector3(0, 0, 0));
  world.RunSeconds(0.5f);
  EXPECT_EQ(Scale(), 0.0f) << "invisible until told otherwise";
  pointer->SetToDefault();
  EXPECT_EQ(Scale(), 2.0f);
  pointer->ZoomUp();
  world.RunSeconds(0.3f);
  EXPECT_FLOAT_EQ(pointer->currSize(), 1.5f);
  EXPECT_FLOAT_EQ(Scale(), 3.0f);
  pointer->ZoomToDefault();
  world.RunSeconds(0.3f);
  EXPECT_FLOAT_EQ(Scale(), 2.0f);
}

TEST_F(PointerControlTest, ANewZoomStopsTheOneUnderWay) {
  pointer->SetToDefault();
  pointer->ZoomUp();
  world.RunSeconds(0.1f);
  // Shows that the first zoom is under way, so the next call really has one to stop.
  EXPECT_GT(pointer->currSize(), 1.0f);
  pointer->ZoomToDefault();  // the user looked away before the zoom ended
  world.RunSeconds(0.5f);
  EXPECT_FLOAT_EQ(pointer->currSize(), 1.0f);
  EXPECT_FLOAT_EQ(Scale(), 2.0f);

  pointer->ZoomUp();
  world.RunSeconds(0.05f);
  pointer->SetToZero();
  // Half a second is longer than the zoom had left, so one still running would have lifted the
  // scale from zero.
  world.RunSeconds(0.5f);
  EXPECT_EQ(Scale(), 0.0f);
}

}  // namespace
