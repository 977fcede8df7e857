/*
 * Runs the real picker, lens and profile store together in one world, so tests can drive them and
 * read the outcome from rows, eye positions and panel size. The constructor writes the library
 * files and then boots; the destructor shuts down. After Ready(), a test acts through Open() or
 * the picker and checks with the getters. Files and saved preferences carry over a Restart(),
 * while world, platform and every object pointer are rebuilt.
 */
#pragma once
// A headless app for the headset picker: a persistent folder holding a small headset library
// (Alpha, Beta and Flenn with profiles, Gone with only a picture), the profile store over it with
// no network, the lens with its spawn point, and the picker panel on an overlay canvas with its
// list, highlight and dividers, built from row and divider templates as a scene holds them.
// Restart() ends the run (saving the preference store) and starts a new one on the same folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/input/register_input.h"
#include "app/input/toggle_sprite.h"
#include "app/sdk/expanding_menu_manager.h"
#include "app/sdk/headset_compatibility_core.h"
#include "app/sdk/headset_list_button.h"
#include "app/sdk/lens_generator.h"
#include "app/sdk/register_headset.h"
#include "app/sdk/register_sdk_data.h"
#include "engine/content/template_asset.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/platform/network.h"
#include "engine/platform/platform.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/temp_folder.h"

namespace picker_test {

// Eyes 2 apart (Alpha), 4 apart (Beta), 6.3 apart (Flenn, as bundled).
inline std::string Profile(float positionsX) {
  // positions.x is the full distance between the eyes, and each eye sits half of it from the
  // middle: Profile(4) puts the right one at x = 2, so EyeDistance() reads 4 again. Size and
  // distortion stay fixed, so these profiles differ by that distance alone.
  return "{\"headsetList\": [{\"size\": {\"x\": 4, \"y\": 4}, \"positions\": {\"x\": " + std::to_string(positionsX) +
         ", \"y\": 0}, \"distortionCoefficients\": {\"x\": 0.1, \"y\": 0}}]}";
}

class HeadsetPickerWorld : public ::testing::Test {
 protected:
  HeadsetPickerWorld() {
    for (const char* name : {"Alpha", "Beta", "Flenn", "Gone"}) Thumb(name);
    Conf("Alpha", Profile(2));
    Conf("Beta", Profile(4));
    // This copy doesn't create its target folder, so it has to follow a Conf() call, which does.
    // An existing Flenn.conf would make it throw.
    std::filesystem::copy_file(std::filesystem::path(CUBESTORY_SOURCE_DIR) / "content/resources/FlennConf.json",
                               data.Path("pbsdkdata/headset/conf/Flenn.conf"));
    Boot();
  }
  ~HeadsetPickerWorld() override { Shutdown(); }

  void Thumb(const std::string& name) {
    std::filesystem::create_directories(data.Path("pbsdkdata/headset/thumb"));
    std::filesystem::copy_file(std::filesystem::path(CUBESTORY_SOURCE_DIR) / "content/resources/FlennThumb.bytes",
                               data.Path("pbsdkdata/headset/thumb/" + name + ".thumb"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  // Replaces any earlier profile of that name. The temporary stream closes at the end of the
  // statement, so the text is written out before anything reads it.
  void Conf(const std::string& name, const std::string& json) {
    std::filesystem::create_directories(data.Path("pbsdkdata/headset/conf"));
    std::ofstream(data.Path("pbsdkdata/headset/conf/" + name + ".conf")) << json;
  }
  // Leaves the picture behind, which puts the headset in the same state as Gone. A profile that is
  // already missing is not an error.
  void RemoveConf(const std::string& name) { std::filesystem::remove(data.Path("pbsdkdata/headset/conf/" + name + ".conf")); }

  // Builds one run on whatever the data folder holds. Lens and panel stay inactive until their
  // references are set, and are switched on at the very end, the lens first.
  void Boot() {
    platform = engine::Platform::Headless();
    platform->SetDataFolder(data.Path());
    platform->headlessNetwork()->SetReachable(false);
    // On failure this returns from Boot() only, with world still null. Shutdown() accepts that
    // state, but a test that called Restart() goes on running.
    ASSERT_TRUE(platform->prefs().Open(data.Path("prefs.store")));
    world = std::make_unique<engine::World>();
    platform->Attach(*world);
    FlennCube::RegisterSdkDataComponents(registry);
    RegisterHeadsetComponents(registry);
    RegisterInputComponents(registry);

    world->CreateGameObject("HeadsetStore")->AddComponent<FlennCube::HeadsetCompatibilityCore>();
    engine::GameObject* rig = world->CreateGameObject("HeadsetViewSetup");
    eyes = world->CreateGameObject("Eyes");
    eyes->transform()->SetParent(rig->transform(), false);
    lensObject = world->CreateGameObject("Lens");
    lensObject->SetActive(false);
    lens = lensObject->AddComponent<LensGenerator>();
    lens->spawnLocation = eyes->transform();

    engine::GameObject* canvas = world->CreateGameObject("SDKCanvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>()->UpdateLayout();
    engine::GameObject* button = Element("HeadsetPicker", canvas, {100, 100});
    button->AddComponent<engine::Image>();
    icon = button->AddComponent<ToggleSprite>();
    panelObject = Element("HeadsetPanel", canvas, {400, 300});
    panelObject->SetActive(false);
    list = Element("List", panelObject, {400, 300});
    content = Element("Content", list, {400, 300});
    highlight = Element("Highlight", content, {400, 80});
    rows = Element("Rows", content, {400, 80});
    dividers = Element("Dividers", content, {400, 80});

    picker = panelObject->AddComponent<ExpandingMenuManager>();
    picker->expansionMenu = list;
    picker->contentSpace = content->GetComponent<engine::RectTransform>();
    picker->menuButton = icon;
    picker->headsetLayoutHandler = rows->transform();
    picker->dividerLayoutHandler = dividers->transform();
    picker->highlight = highlight;
    picker->headsetButtonPrefab = RowTemplate();
    picker->dividerPrefab = std::make_shared<engine::TemplateAsset>(world->CreateTemplateObject("Divider"));
    lensObject->SetActive(true);
    panelObject->SetActive(true);
  }
  // Quit comes before Save, so preferences written while quitting are stored too, and the world
  // goes before the platform it is attached to. Without a world nothing happens, so a test may
  // call this ahead of the destructor. Apart from picker, the raw object pointers keep stale
  // values until the next Boot().
  void Shutdown() {
    if (!world) return;
    world->Quit();
    platform->prefs().Save();
    picker = nullptr;
    world.reset();
    platform.reset();
  }
  // The new run sees files changed by Conf() or RemoveConf() beforehand. Pointers a test saved
  // earlier, such as a Row() result, are dead afterwards.
  void Restart() {
    Shutdown();
    Boot();
  }

  // Until the library's ready notification and the picker's start-up lens.
  void Ready() { ASSERT_TRUE(world->RunUntil([&] { return picker->initialized(); }, 400)); }
  void Open() {
    picker->ToggleMenu();
    world->RunSeconds(0.3f);
  }
  // The rows' headset names in list order, and in sibling order under the list area.
  std::vector<std::string> ListNames() const {
    std::vector<std::string> out;
    for (const auto& row : picker->headsetList) out.push_back(row->name);
    return out;
  }
  // Walks the hierarchy instead of picker->headsetList, so comparing both results shows whether
  // the row objects follow the list. The button sits on a child of the row root, hence the search
  // below it; children without one are skipped.
  std::vector<std::string> SiblingNames() const {
    std::vector<std::string> out;
    for (int i = 0; i < rows->transform()->childCount(); ++i)
      if (auto* row = rows->transform()->GetChild(i)->gameObject()->GetComponentInChildren<HeadsetListButton>(true))
        out.push_back(row->name);
    return out;
  }
  // Null when no row has the name; the first match wins if several do.
  HeadsetListButton* Row(const std::string& name) const {
    for (const auto& row : picker->headsetList)
      if (row->name == name) return row.get();
    return nullptr;
  }
  // Needs a lens that has been built, since it reads the right eye (index 1). For Flenn that eye
  // is at x = 3.15, which doubles to 6.3.
  float EyeDistance() const { return lens->eye(1)->transform()->localPosition().x * 2; }
  float PanelHeight() const { return panelObject->GetComponent<engine::RectTransform>()->rect().height; }

  // Declared first, so it is destroyed last, after the members that may still use its files.
  test_support::TempFolder data;
  std::unique_ptr<engine::Platform> platform;
  std::unique_ptr<engine::World> world;
  engine::Registry registry;
  engine::GameObject *eyes = nullptr, *lensObject = nullptr, *panelObject = nullptr, *list = nullptr,
                     *content = nullptr, *highlight = nullptr, *rows = nullptr, *dividers = nullptr;
  LensGenerator* lens = nullptr;
  ToggleSprite* icon = nullptr;
  ExpandingMenuManager* picker = nullptr;

 private:
  engine::GameObject* Element(const std::string& name, engine::GameObject* parent, engine::Vector2 size) {
    engine::GameObject* go = world->CreateGameObject(name);
    go->transform()->SetParent(parent->transform(), false);
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(size);
    return go;
  }
  // Row: a root, its back panel and the button with the picture.
  std::shared_ptr<engine::TemplateAsset> RowTemplate() {
    engine::GameObject* root = world->CreateTemplateObject("HeadsetRow");
    root->AddComponent<engine::RectTransform>();
    engine::GameObject* back = world->CreateTemplateObject("Back");
    back->transform()->SetParent(root->transform(), false);
    auto* backImage = back->AddComponent<engine::Image>();
    engine::GameObject* button = world->CreateTemplateObject("Button");
    button->transform()->SetParent(root->transform(), false);
    button->AddComponent<engine::RawImage>();
    button->AddComponent<HeadsetListButton>()->backPanel = backImage;
    return std::make_shared<engine::TemplateAsset>(root);
  }
};

}  // namespace picker_test
