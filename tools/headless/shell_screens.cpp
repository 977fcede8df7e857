/*
 * Reads the live UI and turns it into plain records: screens with a heading, texts, buttons and a
 * hint. ShellScreensUpNow asks the shell's manager singletons for the objects they show, Add drops
 * those that are null or inactive, and Collect walks the rest depth first, handing buttons to
 * DescribeButton. MenuButtonsNow uses the same DescribeButton for the SDK menu. No state is kept
 * between calls, so a result describes the scene at the moment of the call.
 */
#include "tools/headless/shell_screens.h"

#include "app/sdk/expanding_menu_manager.h"
#include "app/sdk/flenn_cube_sdk.h"
#include "app/sdk/headset_list_button.h"
#include "app/startup/notice_page_manager.h"
#include "app/startup/permission_processor.h"
#include "app/startup/splash_screen_manager.h"
#include "app/startup/title_screen_manager.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"

namespace tools {

namespace {

// Null counts as not up, so callers can pass on an unset reference without a check of their own.
bool Up(const engine::GameObject* go) { return go && go->activeInHierarchy(); }

std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? ' ' : c;
  return out;
}

// The first visible text at or below `t`.
std::string FirstText(engine::Transform* t) {
  // An inactive object hides its whole subtree. The object's own text is tried first, then its
  // children in order, depth first.
  if (!t || !Up(t->gameObject())) return {};
  if (auto* text = t->gameObject()->GetComponent<engine::Text>(); text && !text->text.empty()) return OneLine(text->text);
  for (int i = 0; i < t->childCount(); ++i)
    if (std::string s = FirstText(t->GetChild(i)); !s.empty()) return s;
  return {};
}

}  // namespace

ScreenButton DescribeButton(engine::Button& button) {
  engine::GameObject* go = button.gameObject();
  ScreenButton b;
  // The label comes from the first source that is not empty: the headset row's name, then the
  // first visible text, then the object's name. A row's name wins even when the row shows other
  // text first.
  if (auto* row = go->GetComponent<HeadsetListButton>(); row && !row->name.empty()) b.label = row->name;
  if (b.label.empty()) b.label = FirstText(go->transform());
  if (b.label.empty()) b.label = go->name();
  b.path = ObjectPath(*go);
  b.pressable = button.IsInteractable();
  b.button = &button;
  // Only the first binding is recorded; a button with none keeps an empty method.
  if (!button.onClick.bindings.empty()) b.method = button.onClick.bindings.front().method;
  return b;
}

namespace {

// Texts and buttons below `t`, in scene order; a button's texts are its label, not the screen's.
void Collect(engine::Transform* t, ShellScreen& screen) {
  if (!t || !Up(t->gameObject())) return;
  engine::GameObject* go = t->gameObject();
  if (auto* button = go->GetComponent<engine::Button>()) {
    screen.buttons.push_back(DescribeButton(*button));
    // The walk stops at a button, so text under it ends up in its label and not in the screen's
    // heading or texts.
    return;
  }
  if (auto* text = go->GetComponent<engine::Text>(); text && !text->text.empty()) {
    // The first text that is not empty becomes the heading and is not repeated in the texts.
    if (screen.heading.empty()) screen.heading = OneLine(text->text);
    else screen.texts.push_back(OneLine(text->text));
  }
  for (int i = 0; i < t->childCount(); ++i) Collect(t->GetChild(i), screen);
}

void Add(std::vector<ShellScreen>& out, const char* kind, engine::GameObject* go, std::string hint = {}) {
  // This check lets ShellScreensUpNow offer each candidate without asking first whether it is
  // shown.
  if (!Up(go)) return;
  ShellScreen screen;
  screen.kind = kind;
  screen.id = go->id();
  screen.hint = std::move(hint);
  // Collect must run before the fallback below: a heading set earlier would push the screen's
  // first text into the texts.
  Collect(go->transform(), screen);
  if (screen.heading.empty()) screen.heading = kind;
  out.push_back(std::move(screen));
}

engine::GameObject* PageObject(const engine::Ref<FlennCube::NoticePageManager>& page) {
  FlennCube::NoticePageManager* p = page.get();
  return p ? p->gameObject() : nullptr;
}

}  // namespace

std::string ObjectPath(const engine::GameObject& go) {
  std::string path = go.name();
  // The path is built from the leaf upwards by putting each parent in front: "HeadsetButton"
  // becomes "Buttons/HeadsetButton", then "TitleScreen/Buttons/HeadsetButton", up to the root.
  for (engine::Transform* t = go.transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
  return path;
}

std::string ButtonList(const std::vector<ScreenButton>& buttons) {
  std::string out;
  for (const ScreenButton& b : buttons)
    out += (out.empty() ? "[" : " [") + b.label + (b.pressable ? "" : " (greyed)") + "]";
  return out;
}

std::vector<ShellScreen> ShellScreensUpNow(engine::World&) {
  // The order of the Add calls is the order of the result. Transcript appends screens in that
  // order and treats the last one as the front, so moving a call changes which screen a wait is
  // reported at.
  std::vector<ShellScreen> out;
  if (SplashScreenManager* splash = SplashScreenManager::instance()) {
    // The splash is up while its panel is on and not faded out.
    if (engine::CanvasGroup* panel = splash->gameSplash.get(); panel && panel->alpha > 0)
      Add(out, "the splash", panel->gameObject());
    Add(out, "the need-a-cube page", PageObject(splash->Page_FlennCubeRequired));
  }
  if (TitleScreenManager* title = TitleScreenManager::instance()) Add(out, "the title", title->titleScreen.get());
  if (FlennCube::PermissionProcessor* permissions = FlennCube::PermissionProcessor::instance()) {
    Add(out, "the camera page", PageObject(permissions->Page_CameraAccess));
    Add(out, "the camera-off page", PageObject(permissions->Page_CameraDisabled),
        "grant the camera with a script's permission event ({at: T, permission: {CAMERA: granted}})");
    Add(out, "the storage page", PageObject(permissions->Page_PhotoAccess));
  }
  if (FlennCube::FlennCubeSDK* sdk = FlennCube::FlennCubeSDK::instance())
    Add(out, "the turn-your-phone prompt", sdk->rotatePhoneGraphic.get(),
        "turn the device with a script's orientation event ({at: T, orientation: landscapeLeft})");
  // The picker has to be open as well as active; its object being active is not enough.
  if (ExpandingMenuManager* picker = ExpandingMenuManager::instance(); picker && picker->isOpen)
    Add(out, "the headset picker", picker->expansionMenu.get());
  return out;
}

std::vector<ScreenButton> MenuButtonsNow() {
  std::vector<ScreenButton> out;
  FlennCube::FlennCubeSDK* sdk = FlennCube::FlennCubeSDK::instance();
  if (!sdk) return out;
  for (const auto& slot : sdk->allUIPositions) {
    engine::Transform* t = slot.get();
    if (!t) continue;
    // Only direct children of a slot are looked at, unlike Collect, which descends. A button
    // nested deeper is not listed, and an unset slot is skipped.
    for (int i = 0; i < t->childCount(); ++i) {
      engine::GameObject* go = t->GetChild(i)->gameObject();
      if (auto* button = go->GetComponent<engine::Button>(); button && Up(go)) out.push_back(DescribeButton(*button));
    }
  }
  return out;
}

}  // namespace tools
