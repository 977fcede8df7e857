/*
 * Checks that a component sizes its object as a multiplier times the screen DPI, divided by the x
 * scale of an optional offset object. The fixture builds a button and a canvas that start
 * unconnected, so each test decides when the offset takes part. World steps drive the component,
 * and the tests read back the resulting local scale or the captured log.
 */
#include "app/layout/maintain_physical_size.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/app/layout/layout_test_world.h"

namespace {

using engine::Vector3;
using layout_test::Near;

class MaintainPhysicalSizeTest : public layout_test::LayoutWorld {
 protected:
  void SetUp() override {
    LayoutWorld::SetUp();
    ASSERT_TRUE(screen().SetDpi(400));
    keeper = world.CreateGameObject("Button")->AddComponent<MaintainPhysicalSize>();
    keeper->scaleMultiplier = 0.5f;
    offset = world.CreateGameObject("Canvas")->transform();
  }
  Vector3 scale() const { return keeper->transform()->localScale(); }

  MaintainPhysicalSize* keeper = nullptr;
  engine::Transform* offset = nullptr;
};

TEST_F(MaintainPhysicalSizeTest, ScalesByDpiAndCancelsTheOffsetObjectsXScale) {
  world.Step();
  EXPECT_TRUE(Near(scale(), Vector3::one() * 200)) << "no offset object: 0.5 * 400";
  keeper->offsetObject = offset;
  // Using y or z here would give 200 / 100 = 2 instead of 200 / 4 = 50.
  offset->SetLocalScale({4, 100, 100});
  world.Step();
  EXPECT_TRUE(Near(scale(), Vector3::one() * 50)) << "only the offset's x counts";
  ASSERT_TRUE(screen().SetDpi(160));
  world.Step();
  EXPECT_TRUE(Near(scale(), Vector3::one() * 20));
}

TEST_F(MaintainPhysicalSizeTest, AZeroOffsetScaleKeepsTheLastScaleAndIsReportedOnce) {
  keeper->offsetObject = offset;
  offset->SetLocalScale({2, 1, 1});
  world.Step();
  ASSERT_TRUE(Near(scale(), Vector3::one() * 100));
  // Capturing starts after the good step, so the single expected line must come from the three
  // zero-scale frames together.
  engine::LogCapture log;
  offset->SetLocalScale({0, 1, 1});
  world.RunFrames(3);
  EXPECT_TRUE(Near(scale(), Vector3::one() * 100));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text,
            "MaintainPhysicalSize on 'Button': offsetObject 'Canvas' has x scale 0; scale left unchanged");
  offset->SetLocalScale({1, 1, 1});
  world.Step();
  EXPECT_TRUE(Near(scale(), Vector3::one() * 200)) << "a usable offset again resumes the rule";
}

}  // namespace
