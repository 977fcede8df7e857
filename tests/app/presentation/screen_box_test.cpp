#include "app/presentation/screen_box.h"

#include <gtest/gtest.h>

namespace {

// The shift that keeps an option text on a 1000 x 2000 screen with a 30-pixel edge and a
// subtitle panel 200 pixels high: none inside, to the nearer edge outside, and by the side's own
// edge for a text larger than the room.
TEST(ScreenBoxTest, ShiftBringsABoxIntoTheRoom) {
  const ScreenBox room{30, 230, 970, 1970};
  struct Case {
    const char* label;
    ScreenBox box;
    Keep keepX, keepY;
    engine::Vector2 expected;
  } cases[] = {
      {"inside", {100, 900, 400, 1000}, Keep::Low, Keep::Middle, {0, 0}},
      {"past the left edge", {-250, 900, 200, 1000}, Keep::Low, Keep::Middle, {280, 0}},
      {"past the right edge", {800, 900, 1300, 1000}, Keep::High, Keep::Middle, {-330, 0}},
      {"into the subtitle panel", {400, 100, 600, 300}, Keep::Middle, Keep::Low, {0, 130}},
      {"above the top", {400, 1900, 600, 2100}, Keep::Middle, Keep::High, {0, -130}},
      {"wider than the room, left side", {-500, 900, 1500, 1000}, Keep::Low, Keep::Middle, {530, 0}},
      {"wider than the room, right side", {-500, 900, 1500, 1000}, Keep::High, Keep::Middle, {-530, 0}},
      {"wider than the room, centred", {-600, 900, 1400, 1000}, Keep::Middle, Keep::Middle, {100, 0}},
  };
  for (const Case& c : cases) {
    const engine::Vector2 shift = ShiftInto(c.box, room, c.keepX, c.keepY);
    EXPECT_FLOAT_EQ(shift.x, c.expected.x) << c.label;
    EXPECT_FLOAT_EQ(shift.y, c.expected.y) << c.label;
  }
}

}  // namespace
