// The headset picker as a player meets it, in the bundled app and the SDK fixture, run by
// headless scripts as `cubestory play --headless` runs them: where it opens, how its rows lie,
// what a tap on a row or on the menu button does, an opening before the headset library is
// ready, and a list longer than the panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/sdk/expanding_menu_manager.h"
#include "app/sdk/flenn_cube_sdk.h"
#include "app/sdk/headset_list_button.h"
#include "engine/core/engine.h"
#include "engine/platform/platform.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/integration/bundled_app_play.h"
#include "tests/integration/sdk_fixture_play.h"
#include "tests/support/temp_folder.h"

namespace {

const std::filesystem::path kThumb = sdk_fixture::kFixture / "resources/FlennThumb.bytes";

// The SDK canvas's scale on the 1920 x 1080 phones of these runs: it scales by the screen's
// shorter side against its reference.
constexpr float kSdkScale = 1080.0f / FlennCube::FlennCubeSDK::kCanvasReferenceHeight;

// A headset in the library: its thumbnail, and with `supported` a profile (eyes 5 apart).
void AddHeadset(const std::filesystem::path& data, const std::string& name, bool supported) {
  std::filesystem::create_directories(data / "pbsdkdata/headset/thumb");
  std::filesystem::create_directories(data / "pbsdkdata/headset/conf");
  std::filesystem::copy_file(kThumb, data / ("pbsdkdata/headset/thumb/" + name + ".thumb"));
  if (supported)
    std::ofstream(data / ("pbsdkdata/headset/conf/" + name + ".conf"))
        << R"({"headsetList": [{"size": {"x": 4, "y": 4}, "positions": {"x": 5, "y": 0},
               "distortionCoefficients": {"x": 0.3, "y": 0.1}}]})";
}

// An element's rectangle on the screen (overlay canvases: world units are pixels).
engine::Rect ScreenRect(engine::World& world, const std::string& path) {
  engine::GameObject* go = world.Find(path);
  engine::RectTransform* rect = go ? go->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) return {};
  auto c = rect->GetWorldCorners();
  return engine::Rect(c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y);
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.xMin() < b.xMax() - 0.5f && b.xMin() < a.xMax() - 0.5f && a.yMin() < b.yMax() - 0.5f &&
         b.yMin() < a.yMax() - 0.5f;
}

std::string Tap(engine::Vector2 p, double at) {
  std::ostringstream e;
  e << "  - {at: " << at << ", tap: [" << p.x << ", " << p.y << "]}\n";
  return e.str();
}

// What the open picker shows: each row's place, in list order, and which rows are drawn.
struct PickerView {
  std::vector<std::string> order;
  std::map<std::string, engine::Rect> rows;  // the row's button (its picture)
  std::vector<std::string> drawn;            // rows with their back panel or picture drawn
  engine::Rect panel, menuButton;
};

PickerView SeePicker(engine::World& world, const std::string& rowsPath) {
  PickerView v;
  ExpandingMenuManager* picker = ExpandingMenuManager::instance();
  for (const auto& row : picker->headsetList) {
    v.order.push_back(row->name);
    v.rows[row->name] = ScreenRect(world, rowsPath + "/" + row->name + "/Button");
  }
  engine::Canvas* canvas = world.Find("SDKCanvas")->GetComponent<engine::Canvas>();
  for (engine::Graphic* g : canvas->GraphicsInDrawOrder()) {
    engine::Transform* t = g->transform();
    if (g->gameObject()->name() == "Button" && t->parent() && t->parent()->parent() &&
        t->parent()->parent()->gameObject()->name() == "Rows")
      v.drawn.push_back(t->parent()->gameObject()->name());
  }
  v.panel = ScreenRect(world, "SDKCanvas/HeadsetPanel");
  v.menuButton = ScreenRect(world, "SDKCanvas/MenuCorner/MenuButton");
  return v;
}

constexpr const char* kRows = "SDKCanvas/HeadsetPanel/List/Content/Rows";

const std::string kBundledPhone =
    std::string(bundled_app::kPhone) +
    "permissions: {CAMERA: granted, READ_EXTERNAL_STORAGE: granted, WRITE_EXTERNAL_STORAGE: granted, "
    "RECORD_AUDIO: granted}\n"
    "prefs: {CubePagePop: \"done\", LastHeadset: \"Alpha\"}\n";

const std::string kToThePicker = std::string("  - {at: 4.0, click: {object: ") + bundled_app::kFullscreenButton +
                                 "}}\n"
                                 "  - {at: 7.5, click: {object: SDKCanvas/MenuCorner/MenuButton}}\n"
                                 "  - {at: 8.0, click: {object: HeadsetPicker}}\n";

// Alpha (remembered), the bundled Flenn and Beta (no profile): three rows one below the other,
// in list order, below the menu and clear of its button, each one reachable by a tap. A tap on
// the menu button's centre with the picker open closes the menu and the picker with it.
TEST(HeadsetPickerTest, BundledAppListsEveryHeadsetBelowTheMenuAndEachRowTakesItsTap) {
  test_support::TempFolder folder;
  std::filesystem::path data = folder.path() / "data";
  AddHeadset(data, "Alpha", true);
  AddHeadset(data, "Beta", false);

  PickerView open;
  bundled_app::Played first = bundled_app::Play(data, kBundledPhone + "stop: {seconds: 8.6}\nevents:\n" + kToThePicker,
                                                [&](engine::World& world) {
                                                  if (world.time() > 8.5f && ExpandingMenuManager::instance())
                                                    open = SeePicker(world, kRows);
                                                });
  ASSERT_EQ(first.status, 0) << first.transcript;
  ASSERT_EQ(open.order, (std::vector<std::string>{"Alpha", "Flenn", "Beta"}));
  EXPECT_EQ(open.drawn, open.order) << "every row is drawn";
  for (size_t i = 0; i + 1 < open.order.size(); ++i) {
    const engine::Rect& upper = open.rows[open.order[i]];
    const engine::Rect& lower = open.rows[open.order[i + 1]];
    EXPECT_FALSE(Overlap(upper, lower)) << open.order[i] << " and " << open.order[i + 1];
    EXPECT_GE(upper.yMin(), lower.yMax() - 0.5f) << open.order[i] << " above " << open.order[i + 1];
  }
  const engine::Rect screen(0, 0, 1920, 1080);
  for (const auto& [name, rect] : open.rows)
    EXPECT_TRUE(screen.Contains(rect.min()) && screen.Contains(rect.max())) << name << " is on the screen";
  EXPECT_TRUE(screen.Contains(open.panel.min()) && screen.Contains(open.panel.max()));
  EXPECT_FALSE(Overlap(open.panel, open.menuButton)) << "the picker is clear of the menu button";

  // The same start again (it runs alike to the frame): the Flenn row tapped, the picker opened
  // again, then the menu button's centre tapped.
  bool flennChosen = false, closed = false;
  bundled_app::Played second = bundled_app::Play(
      data,
      kBundledPhone + "stop: {seconds: 10.2}\nevents:\n" + kToThePicker + Tap(open.rows["Flenn"].center(), 8.6) +
          "  - {at: 9.2, click: {object: HeadsetPicker}}\n" + Tap(open.menuButton.center(), 9.7),
      [&](engine::World& world) {
        ExpandingMenuManager* picker = ExpandingMenuManager::instance();
        if (world.time() > 9.1f && world.time() < 9.2f)
          flennChosen = engine::Platform::Current()->prefs().GetString("LastHeadset") == "Flenn" && !picker->isOpen;
        if (world.time() > 10.1f)
          closed = !FlennCube::FlennCubeSDK::instance()->menuIsOpen() && !picker->isOpen &&
                   !picker->expansionMenu->activeSelf();
      });
  ASSERT_EQ(second.status, 0) << second.transcript;
  EXPECT_TRUE(flennChosen) << "a tap on the Flenn row chooses it and closes the picker";
  EXPECT_TRUE(closed) << "the menu button closes the menu and the picker";
  EXPECT_EQ(bundled_app::Problems(second.log), std::vector<std::string>{});
}

// Each row names its headset beside the picture, within the row: a name too long for it ends in
// an ellipsis, and a tap on the name chooses the row as a tap on the picture does.
TEST(HeadsetPickerTest, EachRowNamesItsHeadsetWithinTheRowAndTheNameTakesATap) {
  test_support::TempFolder folder;
  std::filesystem::path data = folder.path() / "data";
  AddHeadset(data, "Alpha", true);
  const std::string longName = "Wayfarer-Deluxe-Edition-with-Head-Strap";
  AddHeadset(data, longName, true);

  struct RowSeen {
    std::string text;
    engine::Rect name, row;
    float textWidth = 0;
  };
  std::map<std::string, RowSeen> rows;
  bundled_app::Played first = bundled_app::Play(
      data, kBundledPhone + "stop: {seconds: 8.6}\nevents:\n" + kToThePicker, [&](engine::World& world) {
        if (world.time() < 8.5f || !ExpandingMenuManager::instance()) return;
        for (const auto& row : ExpandingMenuManager::instance()->headsetList) {
          const std::string at = std::string(kRows) + "/" + row->name;
          engine::GameObject* label = world.Find(at + "/Button/Name");
          engine::Text* text = label ? label->GetComponent<engine::Text>() : nullptr;
          if (!text) continue;
          rows[row->name] = {text->text, ScreenRect(world, at + "/Button/Name"), ScreenRect(world, at + "/Back"),
                             text->preferredWidth() * kSdkScale};
        }
      });
  ASSERT_EQ(first.status, 0) << first.transcript;
  ASSERT_EQ(rows.size(), 3u) << first.transcript;
  EXPECT_EQ(rows["Alpha"].text, "Alpha");
  EXPECT_EQ(rows["Flenn"].text, "Flenn");
  const std::string cut = rows[longName].text;
  ASSERT_GT(cut.size(), 3u);
  EXPECT_EQ(cut.substr(cut.size() - 3), "\xE2\x80\xA6") << cut;
  EXPECT_EQ(longName.compare(0, cut.size() - 3, cut.substr(0, cut.size() - 3)), 0) << cut;
  for (const auto& [name, seen] : rows) {
    EXPECT_GE(seen.name.xMin(), seen.row.xMin()) << name;
    EXPECT_LE(seen.name.xMax(), seen.row.xMax()) << name << " stays within its row";
    EXPECT_LE(seen.textWidth, seen.name.width + 0.5f) << name << " fits its label";
  }

  bool chosen = false;
  bundled_app::Played second = bundled_app::Play(
      data, kBundledPhone + "stop: {seconds: 9.2}\nevents:\n" + kToThePicker + Tap(rows[longName].name.center(), 8.6),
      [&](engine::World& world) {
        if (world.time() > 9.1f)
          chosen = engine::Platform::Current()->prefs().GetString("LastHeadset") == longName;
      });
  ASSERT_EQ(second.status, 0) << second.transcript;
  EXPECT_TRUE(chosen) << "a tap on the row's name chooses it";
  EXPECT_EQ(bundled_app::Problems(second.log), std::vector<std::string>{});
}

// The picker opened at 1 s, two seconds before the library is ready: it opens at its own size,
// says the list needs an update, and shows the rows once the library is ready.
TEST(HeadsetPickerTest, OpenedBeforeTheLibraryIsReadyTheListFillsIn) {
  test_support::TempFolder folder;
  std::filesystem::path data = folder.path() / "data";
  AddHeadset(data, "Voyager", true);
  float openHeightEarly = -1;
  PickerView filled;
  bool stillOpen = false;
  sdk_fixture::Played p = sdk_fixture::PlayIn(
      data,
      "device: {width: 1920, height: 1080, dpi: 400, orientation: landscapeLeft, model: \"Pixel 7\", platform: android}\n"
      "network: {reachable: false}\n"
      "stop: {seconds: 3.8}\n"
      "events:\n"
      "  - {at: 0.5, click: {object: SDKCanvas/MenuCorner/MenuButton}}\n"
      "  - {at: 1.0, click: {object: SDKCanvas/MenuPanel/Slot2/HeadsetPicker}}\n",
      [&](engine::World& world) {
        ExpandingMenuManager* picker = ExpandingMenuManager::instance();
        if (!picker) return;
        if (world.time() > 1.5f && world.time() < 1.6f) openHeightEarly = ScreenRect(world, "SDKCanvas/HeadsetPanel").height;
        if (world.time() > 3.7f) {
          filled = SeePicker(world, kRows);
          stillOpen = picker->isOpen && picker->expansionMenu->activeSelf();
        }
      });
  ASSERT_EQ(p.status, 0) << p.transcript;
  EXPECT_NEAR(openHeightEarly, 320 * kSdkScale, 0.01f) << "the panel's own size, at the SDK canvas's scale";
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(filled.order, (std::vector<std::string>{"Flenn", "Voyager"}));
  EXPECT_EQ(filled.drawn, filled.order);
  EXPECT_NEAR(filled.panel.height, 320 * kSdkScale, 0.01f);
  EXPECT_EQ(sdk_fixture::Problems(p.log), std::vector<std::string>{"71 error: Need to update List!"});
}

// Six headsets in a panel four rows tall: the first four rows show, a drag up over the list
// brings the last ones in, and a tap on the last row chooses it.
TEST(HeadsetPickerTest, ALongListScrollsAndItsLastRowCanBeChosen) {
  test_support::TempFolder folder;
  std::filesystem::path data = folder.path() / "data";
  for (const char* name : {"A1", "A2", "A3", "A4", "A5"}) AddHeadset(data, name, true);
  const std::string start =
      "device: {width: 1920, height: 1080, dpi: 400, orientation: landscapeLeft, model: \"Pixel 7\", platform: android}\n"
      "network: {reachable: false}\n"
      "events:\n"
      "  - {at: 3.2, click: {object: SDKCanvas/MenuCorner/MenuButton}}\n"
      "  - {at: 3.5, click: {object: SDKCanvas/MenuPanel/Slot2/HeadsetPicker}}\n";
  PickerView before;
  sdk_fixture::Played first = sdk_fixture::PlayIn(data, "stop: {seconds: 4.0}\n" + start, [&](engine::World& world) {
    if (world.time() > 3.9f && ExpandingMenuManager::instance()) before = SeePicker(world, kRows);
  });
  ASSERT_EQ(first.status, 0) << first.transcript;
  ASSERT_EQ(before.order.size(), 6u);
  EXPECT_EQ(before.drawn, std::vector<std::string>(before.order.begin(), before.order.begin() + 4));
  const std::string last = before.order.back();

  // Up by two rows (160 canvas units at the SDK canvas's scale): the last row takes the place the
  // fourth had.
  const engine::Vector2 from = before.rows[before.order[3]].center();
  PickerView after;
  std::string chosen;
  std::ostringstream drag;
  drag << "  - {at: 4.0, drag: {from: [" << from.x << ", " << from.y << "], to: [" << from.x << ", "
       << from.y + 2 * 80 * kSdkScale << "], for: 0.3}}\n";
  sdk_fixture::Played second = sdk_fixture::PlayIn(
      data, "stop: {seconds: 5.2}\n" + start + drag.str() + Tap(from, 4.6), [&](engine::World& world) {
        if (world.time() > 4.5f && world.time() < 4.55f) after = SeePicker(world, kRows);
        if (world.time() > 5.1f) chosen = engine::Platform::Current()->prefs().GetString("LastHeadset");
      });
  ASSERT_EQ(second.status, 0) << second.transcript;
  EXPECT_EQ(after.drawn, std::vector<std::string>(before.order.begin() + 2, before.order.end()));
  EXPECT_EQ(chosen, last);
  EXPECT_EQ(sdk_fixture::Problems(second.log), std::vector<std::string>{});
}

// A tablet: the view switch and the picker are never menu entries there, and neither is left
// loose on the menu panel to be drawn or tapped; the flashlight and the record button take the
// first two slots.
TEST(HeadsetPickerTest, OnATabletTheMenuShowsNeitherViewSwitchNorPicker) {
  test_support::TempFolder folder;
  std::vector<std::string> drawnEntries;
  bool viewSwitchActive = true, pickerActive = true;
  std::string slot0, slot1;
  bundled_app::Played p = bundled_app::Play(
      folder.path() / "data",
      "device: {width: 1024, height: 768, dpi: 128, orientation: landscapeLeft, model: \"Galaxy Tab\", "
      "platform: android}\n"
      "network: {reachable: false}\n"
      "permissions: {CAMERA: granted, READ_EXTERNAL_STORAGE: granted, WRITE_EXTERNAL_STORAGE: granted, "
      "RECORD_AUDIO: granted}\n"
      "prefs: {CubePagePop: \"done\"}\n"
      "stop: {seconds: 8.2}\n"
      "events:\n"
      "  - {at: 4.0, click: {object: " + std::string(bundled_app::kFullscreenButton) + "}}\n"
      "  - {at: 7.5, click: {object: SDKCanvas/MenuCorner/MenuButton}}\n",
      [&](engine::World& world) {
        if (world.time() < 8.1f) return;
        auto active = [&](const char* name) {
          engine::GameObject* go = world.Find(name);
          return go && go->activeInHierarchy();
        };
        viewSwitchActive = active("ViewSwitch");
        pickerActive = active("HeadsetPicker");
        auto child = [&](const char* slot) {
          engine::GameObject* go = world.Find(slot);
          return go && go->transform()->childCount() ? go->transform()->GetChild(0)->gameObject()->name() : "";
        };
        slot0 = child("SDKCanvas/MenuPanel/Slot0");
        slot1 = child("SDKCanvas/MenuPanel/Slot1");
      });
  ASSERT_EQ(p.status, 0) << p.transcript;
  EXPECT_TRUE(FlennCube::FlennCubeSDK::deviceIsTablet());
  EXPECT_FALSE(viewSwitchActive);
  EXPECT_FALSE(pickerActive);
  EXPECT_EQ(slot0, "Flashlight");
  EXPECT_EQ(slot1, "Record");
  EXPECT_EQ(bundled_app::Problems(p.log), std::vector<std::string>{});
}

}  // namespace
