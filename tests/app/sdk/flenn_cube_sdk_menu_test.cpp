/*
 * Covers the SDK's menu row, its panel toggle and the zone in which a click counts. Entries are
 * sorted by key and take the slot of their place in that order, while a fixed entry takes the slot
 * its key names; an entry that cannot get a slot is refused and left as it was. StartSdk brings
 * the standard entries into the row, whereas Activate stops before the first frame, so a test can
 * change the slots or fill the row itself. Click checks combine view mode, orientation, menu state
 * and pointer position.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/sdk/flenn_cube_sdk.h"
#include "engine/core/log.h"
#include "engine/input/input_source.h"
#include "tests/app/sdk/sdk_root_world.h"

namespace {

using sdk_shell_test::ScreenOrientation;

class SdkMenuTest : public sdk_shell_test::SdkRootWorld {
 protected:
  // The result follows the order of the argument, not of the row, and holds -1 for a button that
  // sits in no slot.
  std::vector<int> Slots(const std::vector<engine::Transform*>& buttons) const {
    std::vector<int> out;
    for (engine::Transform* b : buttons) out.push_back(SlotOf(b));
    return out;
  }
  std::string LogText() const {
    std::string text;
    for (const auto& line : log.lines()) text += line.text + "\n";
    return text;
  }
  engine::LogCapture log;
};

TEST_F(SdkMenuTest, PhoneStartUpPlacesTheFourEntriesInPriorityOrder) {
  StartSdk();
  EXPECT_EQ(Slots({flashlight, viewSwitch, headset, recording}), (std::vector<int>{0, 1, 2, 3}));
  for (engine::Transform* b : {flashlight, viewSwitch, headset, recording}) {
    EXPECT_TRUE(Interactable(b)) << b->gameObject()->name();
    EXPECT_EQ(b->localPosition(), engine::Vector3(0, 0, 0));
  }
}

TEST_F(SdkMenuTest, TabletStartUpLeavesOutTheViewEntries) {
  // The model has to be set before the start, since that is when the entries are chosen. Recording
  // moves up to slot 1, so the entries left out leave no gap.
  device().SetModel("iPad8,1");
  StartSdk();
  EXPECT_EQ(Slots({flashlight, recording, viewSwitch, headset}), (std::vector<int>{0, 1, -1, -1}));
}

TEST_F(SdkMenuTest, DisabledEntryKeepsItsSlotAndComesBackInIt) {
  StartSdk();
  // Removing an entry only makes its button unresponsive. It keeps slot 1, so its neighbours do
  // not shift.
  sdk->RemoveMenuElement(viewSwitch);
  EXPECT_FALSE(Interactable(viewSwitch));
  EXPECT_EQ(SlotOf(viewSwitch), 1);
  // Re-adding with another key only re-enables: the entry keeps its key and its slot.
  sdk->AddMenuElement(viewSwitch, 3, false);
  EXPECT_TRUE(Interactable(viewSwitch));
  EXPECT_EQ(Slots({flashlight, viewSwitch, headset, recording}), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(sdk->menuButtons().size(), 4u);

  // A button that was never added: nothing but the layout pass.
  engine::Transform* stranger = ButtonObject("Stranger", menuHolder);
  sdk->RemoveMenuElement(stranger);
  EXPECT_TRUE(Interactable(stranger));
  EXPECT_EQ(sdk->menuButtons().size(), 4u);
}

TEST_F(SdkMenuTest, EntryWithKeyZeroShiftsEverySdkEntryOneSlotRight) {
  Activate();
  // The four SDK entries fill the four slots, so a fifth is needed or Extra would be refused. It
  // goes into the SDK's list and into the fixture's own list, which must stay in step, before the
  // first frame fills the row.
  sdk->allUIPositions.push_back(UiObject("Slot4", slots[0]->parent()));
  slots.push_back(sdk->allUIPositions.back().get());
  world.Step();
  engine::Transform* extra = ButtonObject("Extra", menuHolder);
  sdk->AddMenuElement(extra, 0, false);  // sorts first: every SDK entry moves one slot right
  EXPECT_EQ(Slots({extra, flashlight, viewSwitch, headset, recording}), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(SdkMenuTest, FixedEntrySitsInItsSlotEvenWhenItSortsFirst) {
  Activate();  // no first frame yet: the row is empty
  engine::Transform* pinned = ButtonObject("Pinned", menuHolder);
  sdk->AddMenuElement(pinned, 3, true);
  sdk->AddMenuElement(flashlight, 4, false);
  sdk->AddMenuElement(viewSwitch, 5, false);
  // Pinned has the lowest key, 3, and so comes first in the order, but being fixed it sits in slot
  // 3. It still uses up place 0: flashlight is second and gets slot 1, viewSwitch third and gets
  // slot 2, and slot 0 stays empty.
  EXPECT_EQ(Slots({pinned, flashlight, viewSwitch}), (std::vector<int>{3, 1, 2}));
}

// For a fixed entry targetPosition is a slot number, for any other it is a sort key, which is why
// the reasons for refusal differ.
struct RefusedCase {
  const char* name;
  int targetPosition;
  bool fixed;
  const char* reason;
};

class SdkMenuRefusalTest : public SdkMenuTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(SdkMenuRefusalTest, EntryThatCannotTakeASlotIsIgnoredWithAWarning) {
  const RefusedCase& c = GetParam();
  StartSdk();
  if (!c.fixed) ASSERT_EQ(sdk->menuButtons().size(), slots.size());
  else sdk->RemoveMenuElement(recording);  // a full row is not the reason here
  engine::Transform* extra = ButtonObject("Extra", menuHolder);
  // The button starts unresponsive, so a refused add that still switched it on would be noticed.
  extra->GetComponent<engine::Button>()->interactable = false;
  size_t before = sdk->menuButtons().size();
  // Messages from the start-up are dropped, so the warning found below must come from this call.
  log.Clear();
  sdk->AddMenuElement(extra, c.targetPosition, c.fixed);
  EXPECT_EQ(sdk->menuButtons().size(), before);
  EXPECT_EQ(extra->parent(), menuHolder);
  EXPECT_FALSE(Interactable(extra));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, std::string("SDK menu: Extra is ignored: ") + c.reason))
      << LogText();
}

// Slots run from 0 to 3, so 4 and -1 are the nearest values outside on either side. Key 0 would be
// acceptable in itself and fails only because the row is full.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SdkMenuRefusalTest,
    ::testing::Values(RefusedCase{"BeyondTheSlots", 0, false, "all 4 menu slots are taken"},
                      RefusedCase{"FixedPastTheRow", 4, true, "slot 4 is outside the menu's 4 slots"},
                      RefusedCase{"FixedBeforeTheRow", -1, true, "slot -1 is outside the menu's 4 slots"}),
    [](const auto& info) { return std::string(info.param.name); });

// No step runs between a press and its checks, so the open flag, the panel's animation state and
// the look of the button must all change within the call.
TEST_F(SdkMenuTest, ToggleOpensAndClosesThePanelAndTheButtonLook) {
  StartSdk();
  EXPECT_FALSE(sdk->menuIsOpen());
  sdk->ToggleMenu();
  EXPECT_TRUE(sdk->menuIsOpen());
  EXPECT_EQ(panelAnimator->GetCurrentAnimatorStateInfo().name, "Open");
  EXPECT_FALSE(toggle->isDefaultState());  // "Opened" played, then flipped
  sdk->ToggleMenu();
  EXPECT_FALSE(sdk->menuIsOpen());
  EXPECT_EQ(panelAnimator->GetCurrentAnimatorStateInfo().name, "Close");
  EXPECT_TRUE(toggle->isDefaultState());
}

struct ClickCase {
  const char* name;
  ScreenOrientation held;
  bool headset;
  bool menuOpen;
  float x, y;  // share of the screen's width and height
  bool valid;
};

class SdkMenuClickTest : public SdkMenuTest, public ::testing::WithParamInterface<ClickCase> {};

// In landscape a tap at 0.05, 0.95 lands on x 96, y 1026, inside the corner that ends near x 225
// and above the band's start near y 893, so it is refused even with the menu closed. At x 960 the
// same height is refused only while the menu is open. The portrait tap at 0.85 gives y 1632, below
// that band's start near 1733, and is valid although the landscape share would refuse it.
TEST_P(SdkMenuClickTest, ClickZoneRefusesTheMenuCorner) {
  const ClickCase& c = GetParam();
  Hold(c.held);
  StartSdk();
  if (c.headset) sdk->viewMode = FlennCube::FlennCubeBase::ViewMode::HEADSET;
  if (c.menuOpen) sdk->ToggleMenu();
  // The shares are scaled by the current screen size, so the phone must already be held as the
  // case asks: 0.1 of the width is 108 in portrait but 192 in landscape. The step after the move
  // lets the new position reach the frame's input before it is tested.
  engine::InputSource::Of(*platform).MouseMove(engine::Vector2(c.x * static_cast<float>(screen().width()), c.y * static_cast<float>(screen().height())));
  world.Step();
  EXPECT_EQ(sdk->IsValidClick(), c.valid);
}

// Landscape 1920 x 1080: the band starts at y = 1080 * 0.8267, the corner ends at x = 1080 * 0.208.
// Portrait 1080 x 1920: the band starts at y = 1920 * 0.9025, the corner ends at x = 1920 * 0.117.
INSTANTIATE_TEST_SUITE_P(
    Taps, SdkMenuClickTest,
    ::testing::Values(ClickCase{"LandscapeBelowTheBand", ScreenOrientation::LandscapeLeft, false, true, 0.05f, 0.5f, true},
                      ClickCase{"LandscapeCornerClosed", ScreenOrientation::LandscapeLeft, false, false, 0.05f, 0.95f, false},
                      ClickCase{"LandscapeBandClosed", ScreenOrientation::LandscapeLeft, false, false, 0.5f, 0.95f, true},
                      ClickCase{"LandscapeBandOpen", ScreenOrientation::LandscapeLeft, false, true, 0.5f, 0.95f, false},
                      ClickCase{"HeadsetAlwaysValid", ScreenOrientation::LandscapeLeft, true, true, 0.05f, 0.95f, true},
                      ClickCase{"PortraitCornerClosed", ScreenOrientation::Portrait, false, false, 0.1f, 0.95f, false},
                      ClickCase{"PortraitBandClosed", ScreenOrientation::Portrait, false, false, 0.5f, 0.95f, true},
                      ClickCase{"PortraitBandOpen", ScreenOrientation::Portrait, false, true, 0.5f, 0.95f, false},
                      ClickCase{"PortraitBelowTheBand", ScreenOrientation::Portrait, false, true, 0.1f, 0.85f, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
