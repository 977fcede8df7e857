/*
 * Checks axis-aligned boxes built from a centre and a full size: ray entry distance, growth,
 * containment, overlap and closest point.
 */
#include "engine/math/bounds.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(BoundsTest, IntersectRayReportsEntryDistance) {
  const Bounds box({0, 0, 0}, {2, 4, 6});  // x in [-1, 1], y in [-2, 2], z in [-3, 3]
  struct Case {
    const char* name;
    Ray ray;
    bool hit;
    float distance;
  };
  // Distances are in world units whatever the direction's length. The diagonal ray reaches x = -1
  // and z = -3 after (2, 0, 2), a length of 2.8284271.
  const Case cases[] = {
      {"straight in along +z", Ray({0, 0, -10}, {0, 0, 1}), true, 7},
      {"unnormalised direction", Ray({0, 0, -10}, {0, 0, 50}), true, 7},
      {"diagonal", Ray({-3, 0, -5}, {1, 0, 1}), true, 2.8284271f},
      {"origin inside", Ray({0.5f, 1, 2}, {0, 1, 0}), true, 0},
      {"pointing away", Ray({0, 0, -10}, {0, 0, -1}), false, 0},
      {"passes beside", Ray({0, 2.5f, -10}, {0, 0, 1}), false, 0},
      {"parallel to a face, inside its slab", Ray({0, 1.9f, -10}, {0, 0, 1}), true, 7},
      {"origin on a face plane, parallel", Ray({1, 0, -10}, {0, 0, 1}), true, 7},
      {"parallel, outside the slab", Ray({1.01f, 0, -10}, {0, 0, 1}), false, 0},
      {"grazing an edge", Ray({-1, -5, -3}, {0, 1, 0}), true, 3},
  };
  for (const Case& c : cases) {
    // No hit expects -1, so an untouched value is recognisable after a miss.
    float distance = -1;
    EXPECT_EQ(box.IntersectRay(c.ray, distance), c.hit) << c.name;
    // A miss leaves distance alone.
    EXPECT_NEAR(distance, c.hit ? c.distance : -1, 1e-5f) << c.name;
  }
  // The negative width puts min x at 1 and max x at -1, so no x lies inside, not even the centre.
  Bounds empty({0, 0, 0}, {-2, 2, 2});
  EXPECT_FALSE(empty.IntersectRay(Ray({0, 0, -10}, {0, 0, 1})));
  EXPECT_FALSE(empty.Contains({0, 0, 0}));
}

TEST(BoundsTest, EncapsulateContainsAndIntersects) {
  Bounds b({1, 1, 1}, {0, 0, 0});
  b.Encapsulate(Vector3(-1, 3, 1));
  b.Encapsulate(Bounds({0, 0, 4}, {2, 2, 2}));
  // The point gives (-1, 1, 1) to (1, 3, 1); the second box, (-1, -1, 3) to (1, 1, 5), lowers y
  // and extends z.
  EXPECT_EQ(b.min(), Vector3(-1, -1, 1));
  EXPECT_EQ(b.max(), Vector3(1, 3, 5));
  EXPECT_TRUE(b.Contains({1, 3, 5}));  // faces included
  EXPECT_FALSE(b.Contains({1, 3, 5.01f}));
  EXPECT_TRUE(b.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));  // touching
  EXPECT_FALSE(b.Intersects(Bounds({3, 0, 0}, {2, 2, 2})));
  EXPECT_EQ(b.ClosestPoint({5, 0, 0}), Vector3(1, 0, 1));
  b.Expand(2);
  // Expand adds to the full size, not per side: (2, 4, 4) becomes (4, 6, 6).
  EXPECT_EQ(b.size(), Vector3(4, 6, 6));
}

}  // namespace
}  // namespace engine
