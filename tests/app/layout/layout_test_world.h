#pragma once
// A headless world for the layout components: a platform (screen, device, input, preference
// store) ticked by the world's frames.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/story/savable.h"
#include "engine/core/engine.h"
#include "engine/input/input_source.h"
#include "engine/platform/device.h"
#include "engine/platform/platform.h"
#include "engine/platform/screen.h"

namespace layout_test {

constexpr float kFrame = 1.0f / 60.0f;

class LayoutWorld : public ::testing::Test {
 protected:
  void SetUp() override { platform->Attach(world); }

  engine::HeadlessScreen& screen() { return *platform->headlessScreen(); }
  engine::HeadlessDevice& device() { return *platform->headlessDevice(); }
  engine::InputSource& input() { return engine::InputSource::Of(*platform); }
  // The play mode story variable: AR mode or 2D mode.
  static void SetArMode(bool ar) { Savable("arEnabled", 1).SetInt(ar ? 1 : 0); }

  std::unique_ptr<engine::Platform> platform = engine::Platform::Headless();
  engine::World world;
};

// EXPECT_TRUE(Near(a, b)) reports both vectors when they differ by more than `tolerance`.
inline ::testing::AssertionResult Near(const engine::Vector3& actual, const engine::Vector3& expected,
                                       float tolerance = 1e-4f) {
  if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
      std::fabs(actual.z - expected.z) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                       << ") is not within " << tolerance << " of (" << expected.x << ", "
                                       << expected.y << ", " << expected.z << ")";
}

}  // namespace layout_test
