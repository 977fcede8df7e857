/*
 * Checks the mapping between layer names and numbers, and the masks built from them. The names are
 * shared by the whole process, so the fixture resets them after each test.
 */
#include "engine/physics/layer_mask.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class LayerMaskTest : public ::testing::Test {
 protected:
  // Keeps a name set in one test from being seen by the next.
  void TearDown() override { LayerMask::ResetLayerNames(); }
};

TEST_F(LayerMaskTest, FixedLayersHaveTheirNames) {
  struct Case {
    const char* name;
    int layer;
  };
  for (Case c : {Case{"Default", 0}, Case{"TransparentFX", 1}, Case{"Ignore Raycast", 2}, Case{"Water", 4},
                 Case{"UI", 5}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer);
    EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
  }
  EXPECT_EQ(LayerMask::NameToLayer("ui"), -1) << "names are case sensitive";
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);
  EXPECT_EQ(LayerMask::LayerToName(3), "");
  EXPECT_EQ(LayerMask::LayerToName(32), "");
  EXPECT_EQ(LayerMask::LayerToName(-1), "");
  // Default sets bit 0 and Water bit 4; the unknown name adds nothing.
  EXPECT_EQ(LayerMask::GetMask({"Default", "Water", "NoSuchLayer"}), 0b10001);
}

TEST_F(LayerMaskTest, FreeLayersTakeUniqueNames) {
  EXPECT_TRUE(LayerMask::SetLayerName(29, "Headset"));
  EXPECT_EQ(LayerMask::NameToLayer("Headset"), 29);
  EXPECT_EQ(LayerMask::GetMask({"Headset"}), 1 << 29);
  EXPECT_FALSE(LayerMask::SetLayerName(30, "Headset")) << "a name belongs to one layer";
  EXPECT_FALSE(LayerMask::SetLayerName(2, "Clickable")) << "fixed names stay";
  EXPECT_FALSE(LayerMask::SetLayerName(32, "Beyond"));
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  // An empty name frees the layer, so the old name is no longer found.
  EXPECT_TRUE(LayerMask::SetLayerName(29, ""));
  EXPECT_EQ(LayerMask::NameToLayer("Headset"), -1);
}

TEST_F(LayerMaskTest, MasksTestLayerBits) {
  LayerMask everything = LayerMask::kEverything;
  for (int layer : {0, 2, 31}) EXPECT_TRUE(everything.Contains(layer)) << layer;
  // Shifting an int by 32 or by a negative count is undefined, so these numbers must be turned
  // away before the shift.
  EXPECT_FALSE(everything.Contains(32));
  EXPECT_FALSE(everything.Contains(-1));
  LayerMask notTwo = ~LayerMask::Bit(2);
  EXPECT_FALSE(notTwo.Contains(2));
  EXPECT_TRUE(notTwo.Contains(31));
  // An out-of-range layer yields an empty mask, which selects nothing.
  EXPECT_EQ(LayerMask::Bit(40), 0);
}

}  // namespace
}  // namespace engine
