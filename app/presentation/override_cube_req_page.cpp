/*
 * Stores the mark under the splash screen's own key constant, so writer and reader cannot drift
 * apart.
 */
#include "app/presentation/override_cube_req_page.h"

#include "app/startup/splash_screen_manager.h"
#include "app/story/savable.h"
#include "engine/prefs/preference_store.h"

void OverrideCubeReqPage::Awake() { Savable::Store().SetString(SplashScreenManager::kCubePagePopKey, "done"); }
