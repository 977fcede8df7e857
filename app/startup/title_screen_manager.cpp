/*
 * Shows the title screen and turns the pressed start button into the swap flag of
 * OnTitleSequenceComplete. Both buttons compare the current view mode with the one they want and
 * leave through LeaveTitle, which also records that the game has been played.
 */
#include "app/startup/title_screen_manager.h"

#include "app/sdk/flenn_cube_sdk.h"
#include "app/startup/need_cube_page.h"
#include "app/story/savable.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

using FlennCube::FlennCubeSDK;
using ViewMode = FlennCube::FlennCubeBase::ViewMode;

namespace {

// An SDK object in the world decides; without one the class-wide current mode is used.
ViewMode RootViewMode() {
  FlennCubeSDK* sdk = FlennCubeSDK::instance();
  return sdk ? sdk->viewMode : FlennCubeSDK::currentViewMode();
}

}  // namespace

void TitleScreenManager::Awake() {
  if (instance() && instance() != this) {
    world()->DestroyImmediate(gameObject());
    return;
  }
  s_instance = this;
  if (engine::GameObject* screen = titleScreen.get()) screen->SetActive(false);
}

void TitleScreenManager::ShowTitleScreen() {
  if (FlennCubeSDK::deviceIsTablet()) DisableFlennMode();
  if (engine::GameObject* screen = titleScreen.get()) screen->SetActive(true);
}

void TitleScreenManager::DisableFlennMode() {
  engine::Transform* button = flennModeButton.get();
  if (!button) return;
  if (auto* image = button->GetComponent<engine::Image>()) image->sprite = flennModeDisabledSprite;
  if (auto* b = button->GetComponent<engine::Button>()) b->SetInteractable(false);
}

// In FULLSCREEN this passes true and PlayInMobileMode passes false; in HEADSET it is the other way
// round.
void TitleScreenManager::PlayInFlennMode() { LeaveTitle(RootViewMode() != ViewMode::HEADSET); }

void TitleScreenManager::PlayInMobileMode() { LeaveTitle(RootViewMode() != ViewMode::FULLSCREEN); }

void TitleScreenManager::LeaveTitle(bool swap) {
  if (engine::Behaviour* tracking = ardexBehaviour.get()) tracking->SetEnabled(true);
  if (engine::GameObject* screen = titleScreen.get()) screen->SetActive(false);
  // Raised after tracking is on and the screen hidden, and before the played-before key is
  // written, so on a first play subscribers still find that key absent.
  if (OnTitleSequenceComplete.HasSubscribers()) OnTitleSequenceComplete.Raise(swap);
  UpdateTutorialSetting();
}

void TitleScreenManager::UpdateTutorialSetting() {
  engine::PreferenceStore& prefs = Savable::Store();
  if (!prefs.HasKey(kHasPlayedBeforeKey)) prefs.SetString(kHasPlayedBeforeKey, "true");
}

void TitleScreenManager::OpenFlennCubeUrl() { FlennCube::OpenNeedCubePage(); }
