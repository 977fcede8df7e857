/*
 * Checks rectangle edges: the minimum edges belong to it, the maximum ones do not, so neighbours
 * share no point.
 */
#include "engine/math/rect.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(RectTest, ContainsIncludesMinEdgesOnly) {
  Rect r(10, 20, 30, 40);
  EXPECT_EQ(r.center(), Vector2(25, 40));
  EXPECT_EQ(r.max(), Vector2(40, 60));
  EXPECT_TRUE(r.Contains({10, 20}));
  EXPECT_TRUE(r.Contains({39.99f, 59.99f}));
  EXPECT_FALSE(r.Contains({40, 30}));
  EXPECT_FALSE(r.Contains({20, 60}));
  EXPECT_FALSE(r.Contains({9.99f, 30}));

  // Covers the same area as r, but runs from (40, 60) back to (10, 20); only the extra argument
  // accepts negative sizes.
  Rect inverted(40, 60, -30, -40);
  EXPECT_FALSE(inverted.Contains({25, 40}));
  EXPECT_TRUE(inverted.Contains({25, 40}, true));
  EXPECT_EQ(Rect::MinMaxRect(10, 20, 40, 60), r);
  EXPECT_TRUE(r.Overlaps(Rect(39, 59, 5, 5)));
  EXPECT_FALSE(r.Overlaps(Rect(40, 20, 5, 5)));  // edge to edge
}

}  // namespace
}  // namespace engine
