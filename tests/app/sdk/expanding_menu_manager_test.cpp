/*
 * Walks the headset picker through start-up, opening, selection and restart, checking the panel,
 * the rows and the distance between the eyes after each stage. The library becoming ready and the
 * panel opening are separate events: the first puts a lens in place, the second builds the rows,
 * and they may come in either order. A selection enters through a row's SelectHeadset and shows up
 * in the lens, the row order and the saved preference, so these are checked together. The
 * preference outlives Restart(), which is how a later start finds the last choice.
 */
#include "app/sdk/expanding_menu_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/sdk/headset_picker_world.h"

namespace picker_test {
namespace {

using Names = std::vector<std::string>;

// The bundled default profile's entry for the 1920 x 1080, 400 dpi screen of these runs.
constexpr float kFlennEyes = 6.4f;

TEST_F(HeadsetPickerWorld, FirstRunUsesTheDefaultLensAndListsItFirst) {
  EXPECT_FALSE(lens->hasEyes());
  Ready();
  EXPECT_NEAR(EyeDistance(), kFlennEyes, 1e-5f);  // the bundled "Flenn" entry for this screen
  EXPECT_FALSE(list->activeSelf());
  EXPECT_EQ(PanelHeight(), 0.0f);
  EXPECT_FALSE(picker->headsetListIsInitialized()) << "rows wait for the first opening";

  Open();
  EXPECT_TRUE(picker->isOpen);
  EXPECT_TRUE(list->activeSelf());
  EXPECT_EQ(PanelHeight(), 300.0f);
  Names names = ListNames();
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names.front(), "Flenn");
  EXPECT_EQ(names.back(), "Gone") << "an unsupported headset stays below the supported ones";
  EXPECT_EQ(SiblingNames(), names);
  // The back panel is off on the row in use and on for the others, so this pair tells which
  // headset counts as selected.
  EXPECT_FALSE(Row("Flenn")->backPanel->enabled());
  EXPECT_TRUE(Row("Alpha")->backPanel->enabled());
  EXPECT_EQ(dividers->transform()->childCount(), 4);
  // Four rows of 80 make 320, more than the 300 of the open panel, so the content's height follows
  // the row count and not the panel.
  EXPECT_EQ(content->GetComponent<engine::RectTransform>()->rect().height, 4 * 80.0f);
  EXPECT_EQ(highlight->transform()->GetSiblingIndex(), 0);
  EXPECT_NE(Row("Alpha")->thumbnail, nullptr);
  EXPECT_EQ(Row("Alpha")->thumbnail->width(), 48);
}

// Opened before the library is ready: the panel opens at its own size at once and the rows fill
// in when the library reports ready; the set-up neither takes the opened panel's size for the
// open size nor closes it. Closed and opened again, it still opens to its own size.
TEST_F(HeadsetPickerWorld, OpenedBeforeTheLibraryIsReadyItFillsInOnceReady) {
  ASSERT_FALSE(picker->initialized());
  Open();
  EXPECT_TRUE(list->activeSelf());
  EXPECT_EQ(PanelHeight(), 300.0f);
  EXPECT_TRUE(ListNames().empty());
  Ready();
  world->Step();
  // This is the size the panel returns to. Had set-up recorded the collapsed height, the reopening
  // below would end at 0 instead of 300.
  EXPECT_EQ(picker->originalTransformValues(), engine::Vector2(400, 300));
  EXPECT_TRUE(picker->isOpen);
  EXPECT_TRUE(list->activeSelf());
  EXPECT_EQ(PanelHeight(), 300.0f);
  EXPECT_EQ(ListNames().size(), 4u);
  picker->ToggleMenu();
  world->RunSeconds(0.3f);
  EXPECT_EQ(PanelHeight(), 0.0f);
  Open();
  EXPECT_EQ(PanelHeight(), 300.0f);
  EXPECT_TRUE(list->activeSelf());
}

// The second press arrives one frame after the first, while the panel is still opening. The list
// must end inactive as well as flat, so nothing of the interrupted opening may win over the close.
TEST_F(HeadsetPickerWorld, TheToggleOpensThenClosesTheEmptyPanel) {
  Ready();
  picker->ToggleMenu();
  world->Step();
  picker->ToggleMenu();  // a quick second press turns it around
  world->RunSeconds(0.5f);
  EXPECT_FALSE(picker->isOpen);
  EXPECT_EQ(PanelHeight(), 0.0f);
  EXPECT_FALSE(list->activeSelf());
}

TEST_F(HeadsetPickerWorld, ASelectionIsRememberedAndLowersThePreviousOneAcrossARestart) {
  Ready();
  Open();
  Row("Alpha")->SelectHeadset();
  EXPECT_NEAR(EyeDistance(), 2.0f, 1e-5f);
  Row("Beta")->SelectHeadset();
  EXPECT_NEAR(EyeDistance(), 4.0f, 1e-5f);
  // Losing the selection puts a row's priority back to 0. That is why "Flenn" and not "Alpha"
  // comes second once "Beta" is chosen.
  EXPECT_EQ(Row("Alpha")->priority, 0);
  EXPECT_TRUE(Row("Alpha")->backPanel->enabled());
  EXPECT_EQ(ListNames().front(), "Beta");
  EXPECT_EQ(ListNames()[1], "Flenn");
  EXPECT_EQ(platform->prefs().GetString("LastHeadset"), "Beta");
  world->RunSeconds(0.3f);
  EXPECT_FALSE(picker->isOpen) << "a selection closes the panel";
  EXPECT_EQ(PanelHeight(), 0.0f);
  Open();
  EXPECT_EQ(SiblingNames().front(), "Beta");

  Restart();
  Ready();
  EXPECT_NEAR(EyeDistance(), 4.0f, 1e-5f) << "the remembered headset's lens";
  Open();
  EXPECT_EQ(ListNames().front(), "Beta");
  EXPECT_EQ(picker->currentSelectedHeadset(), Row("Beta"));
  // The start-up must have restored the current selection for this to work. Otherwise nothing
  // would lower "Beta", and it would keep its raised place above "Flenn".
  Row("Alpha")->SelectHeadset();
  EXPECT_EQ(Row("Beta")->priority, 0) << "the remembered row is lowered like any selection";
  EXPECT_EQ(ListNames(), (Names{"Alpha", "Flenn", "Beta", "Gone"}));
}

TEST_F(HeadsetPickerWorld, ARememberedHeadsetWithoutProfileFallsBackToTheDefault) {
  Ready();
  Open();
  Row("Beta")->SelectHeadset();
  // The profile goes before the restart, so the saved name is found but has nothing to load. The
  // name itself stays saved; the lens and the top row come from the default.
  RemoveConf("Beta");
  Restart();
  Ready();
  EXPECT_NEAR(EyeDistance(), kFlennEyes, 1e-5f);
  EXPECT_EQ(picker->lastHeadsetName(), "Beta");
  Open();
  EXPECT_EQ(ListNames().front(), "Flenn") << "an unsupported remembered headset is not raised";
  EXPECT_EQ(ListNames().back(), "Gone");
}

TEST_F(HeadsetPickerWorld, UnsupportedAndVanishedHeadsetsAreNotApplied) {
  Ready();
  Open();
  engine::LogCapture log;
  Row("Gone")->SelectHeadset();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Selected Headset is not supported!"));
  // The row was built while the profile still existed, so the loss is noticed at selection. The
  // list drops from 4 rows to 3, while the lens and the open panel stay as they were.
  RemoveConf("Alpha");
  Row("Alpha")->SelectHeadset();
  EXPECT_EQ(Row("Alpha"), nullptr) << "a row whose profile vanished leaves the list";
  EXPECT_EQ(ListNames().size(), 3u);
  EXPECT_NEAR(EyeDistance(), kFlennEyes, 1e-5f);
  EXPECT_TRUE(picker->isOpen);
}

TEST_F(HeadsetPickerWorld, AHeadsetWithoutALensRecordKeepsTheEyes) {
  world->Step();  // the profile store has read the screen
  engine::LogCapture log;
  // Before any eyes exist the default headset's record stands in.
  EXPECT_FALSE(picker->ApplyLens("Nameless", std::nullopt));
  ASSERT_TRUE(lens->hasEyes());
  EXPECT_NEAR(EyeDistance(), kFlennEyes, 1e-5f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "Headset picker: \"Nameless\" has no lens settings for this screen; using the \"Flenn\" lens"));
  Ready();
  Open();
  Row("Alpha")->SelectHeadset();
  // Taken before the failing selection, because the eye distance alone could not tell a kept pair
  // from one rebuilt with the same values.
  engine::Ref<engine::GameObject> left = lens->eye(0);
  HeadsetListButton* beta = Row("Beta");
  beta->configDataIsReady = true;  // a record fetched earlier that turned out empty
  beta->configurationData.reset();
  // Drops the lines of the first half, so that the checks below can match just what Beta's
  // selection logs.
  log.Clear();
  beta->SelectHeadset();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "CONFIG NOT FOUND: True : none"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "Headset picker: \"Beta\" has no lens settings for this screen; the current lens stays"));
  EXPECT_EQ(lens->eye(0), left.get()) << "the eyes are kept, not rebuilt or lost";
  EXPECT_NEAR(EyeDistance(), 2.0f, 1e-5f);
  // A selection that could not be applied is not remembered either, so the next start would still
  // ask for "Alpha".
  EXPECT_EQ(picker->lastHeadsetName(), "Alpha");
}

}  // namespace
}  // namespace picker_test
