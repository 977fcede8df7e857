// The SDK menu of the root: entries placed in a fixed row of slots, the open/close toggle and the
// click zone of the menu corner.
//
// Entries are never taken out of the list: removing one only makes its button non-interactable,
// and adding it again makes it interactable without moving it. The row holds as many entries as
// it has slots; an entry that would not fit, or a fixed slot outside the row, is refused with a
// warning rather than placed under a slot that does not exist.
#include <algorithm>

#include "app/device/recording_manager.h"
#include "app/sdk/flenn_cube_sdk.h"

#include "app/input/toggle_sprite.h"
#include "app/sdk/expanding_menu_manager.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"

namespace FlennCube {

namespace {

void SetInteractable(engine::Transform* button, bool interactable) {
  if (auto* b = button->GetComponent<engine::Button>()) b->SetInteractable(interactable);
  else
    engine::Log::Warning("SDK menu: " + button->gameObject()->name() + " has no Button to make " +
                         (interactable ? "interactable" : "non-interactable"));
}

}  // namespace

void FlennCubeSDK::RegisterMenuEntries() {
  AddMenuElement(flashlightButton, flashlightPriority_, false);
  if (!deviceIsTablet()) {
    AddMenuElement(viewSwitchButton, viewSwitchPriority_, false);
    AddMenuElement(headsetCompatabilityButton, headsetCompatabilityPriority_, false);
  }
  if (RecordingManager::isUsingRecordingPlugin) AddMenuElement(recordingButton, recordingPriority_, false);
  RefreshMenuButtonPositions();
}

std::string FlennCubeSDK::MenuEntryRefusal(int targetPosition, bool useFixedPosition) const {
  int slots = static_cast<int>(allUIPositions.size());
  if (useFixedPosition && (targetPosition < 0 || targetPosition >= slots))
    return "slot " + std::to_string(targetPosition) + " is outside the menu's " + std::to_string(slots) + " slots";
  if (static_cast<int>(menuButtons_.size()) >= slots)
    return "all " + std::to_string(slots) + " menu slots are taken";
  return {};
}

void FlennCubeSDK::AddMenuElement(engine::Ref<engine::Transform> button, int targetPosition, bool useFixedPosition) {
  engine::Transform* t = button.get();
  if (!t) {
    engine::Log::Warning("SDK menu: an entry without a button is ignored");
    return;
  }
  auto existing = std::find_if(menuButtons_.begin(), menuButtons_.end(),
                               [t](const MenuButton& entry) { return entry.button.get() == t; });
  if (existing != menuButtons_.end()) {
    // Re-adding only re-enables: the entry keeps its key and its slot.
    SetInteractable(t, true);
    return;
  }
  if (std::string why = MenuEntryRefusal(targetPosition, useFixedPosition); !why.empty()) {
    engine::Log::Warning("SDK menu: " + t->gameObject()->name() + " is ignored: " + why);
    return;
  }
  SetInteractable(t, true);
  menuButtons_.emplace_back(button, targetPosition, useFixedPosition);
  RefreshMenuButtonPositions();
}

void FlennCubeSDK::RemoveMenuElement(engine::Ref<engine::Transform> button) {
  engine::Transform* t = button.get();
  if (t && std::any_of(menuButtons_.begin(), menuButtons_.end(),
                       [t](const MenuButton& entry) { return entry.button.get() == t; }))
    SetInteractable(t, false);
  RefreshMenuButtonPositions();
}

void FlennCubeSDK::RefreshMenuButtonPositions() {
  std::stable_sort(menuButtons_.begin(), menuButtons_.end(),
                   [](const MenuButton& a, const MenuButton& b) { return a.targetPosition < b.targetPosition; });
  for (size_t i = 0; i < menuButtons_.size(); ++i) {
    const MenuButton& entry = menuButtons_[i];
    engine::Transform* button = entry.button.get();
    if (!button) continue;  // a destroyed button keeps its place in the order, and nothing moves
    size_t slot = entry.useFixedPosition ? static_cast<size_t>(entry.targetPosition) : i;
    engine::Transform* holder = slot < allUIPositions.size() ? allUIPositions[slot].get() : nullptr;
    if (!holder) {
      engine::Log::Warning("SDK menu: " + button->gameObject()->name() + " has no slot " + std::to_string(slot));
      continue;
    }
    button->SetParent(holder, false);
    button->SetLocalPosition(engine::Vector3(0, 0, 0));
  }
}

void FlennCubeSDK::ToggleMenu() {
  const char* state = menuIsOpen_ ? "Close" : "Open";
  if (engine::Animator* panel = mainPanelAnimator.get()) panel->Play(state);
  if (AnimationToggle* handler = menuButtonHandler.get()) {
    handler->SetDefaultState(!menuIsOpen_);
    handler->ToggleAnimation();
  }
  menuIsOpen_ = !menuIsOpen_;
  // Closing the menu also collapses the headset picker, and its button shows it closed.
  ExpandingMenuManager* picker = ExpandingMenuManager::instance();
  if (!menuIsOpen_ && picker && picker->isOpen) {
    picker->CollapseMenu();
    if (engine::Transform* entry = headsetCompatabilityButton.get())
      if (auto* icon = entry->gameObject()->GetComponentInChildren<ToggleSprite>(true)) icon->ToggleSpriteVisuals();
  }
}

void FlennCubeSDK::InitValidClick() {
  bool landscape = engine::IsLandscape(engine::Screen::orientation());
  float w = static_cast<float>(engine::Screen::width());
  float h = static_cast<float>(engine::Screen::height());
  float a = landscape ? w : h;  // the long side on a phone, in either hold
  float b = landscape ? h : w;
  portraitY = a * 0.9025f;
  landY = b * 0.8267f;
  portraitX = a * 0.0975f * 1.2f;
  landX = b * 0.1733f * 1.2f;
}

bool FlennCubeSDK::IsValidClick() const {
  engine::Vector3 pointer = engine::Input::mousePosition();
  if (engine::Screen::orientation() == engine::ScreenOrientation::Portrait) {
    if (pointer.y <= portraitY) return true;
    return !menuIsOpen_ && pointer.x >= portraitX;
  }
  if (viewMode != ViewMode::FULLSCREEN) return true;
  if (pointer.y <= landY) return true;
  return !menuIsOpen_ && pointer.x >= landX;
}

}  // namespace FlennCube
