#include "engine/math/plane.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(PlaneTest, RaycastAndSides) {
  Plane plane({0, 0, -2}, {0, 0, -5});  // the plane z = -5, normal toward the camera side
  float enter = 0;
  EXPECT_TRUE(plane.Raycast(Ray({1, 2, -35}, {0, 0, 1}), enter));
  EXPECT_FLOAT_EQ(enter, 30);
  EXPECT_FALSE(plane.Raycast(Ray({1, 2, -35}, {0, 0, -1}), enter));
  EXPECT_FLOAT_EQ(enter, -30);  // behind the origin
  EXPECT_FALSE(plane.Raycast(Ray({0, 0, -35}, {1, 0, 0}), enter));
  EXPECT_EQ(enter, 0);
  EXPECT_FLOAT_EQ(plane.GetDistanceToPoint({0, 0, -35}), 30);
  EXPECT_TRUE(plane.GetSide({0, 0, -35}));
  EXPECT_EQ(plane.ClosestPointOnPlane({3, 4, 7}), Vector3(3, 4, -5));
}

}  // namespace
}  // namespace engine
