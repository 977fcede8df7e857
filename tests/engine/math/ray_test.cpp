#include "engine/math/ray.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(RayTest, DirectionIsUnitSoPointsAreAtWorldDistances) {
  Ray ray({1, 2, 3}, {0, 0, 10});
  EXPECT_EQ(ray.direction(), Vector3(0, 0, 1));
  EXPECT_EQ(ray.GetPoint(5), Vector3(1, 2, 8));
  ray.SetDirection({0, -3, 0});
  EXPECT_EQ(ray.direction(), Vector3(0, -1, 0));
  EXPECT_EQ(Ray({0, 0, 0}, {0, 0, 0}).GetPoint(5), Vector3::zero());  // no NaN from a zero direction
}

}  // namespace
}  // namespace engine
