/*
 * Registers the lens, the headset picker and its rows with the engine's registry, tying text names
 * to their public fields and methods. The compiler checks the member pointers but not the texts,
 * so renaming a member leaves its registered name as it was.
 */
#include "app/sdk/register_headset.h"

#include "app/sdk/expanding_menu_manager.h"
#include "app/sdk/headset_list_button.h"
#include "app/sdk/lens_generator.h"

void RegisterHeadsetComponents(engine::Registry& r) {
  // The grid size, coefficients and eyes are private state and are not registered.
  r.Add<LensGenerator>()
      .Field("renderTextureMaterial", &LensGenerator::renderTextureMaterial)
      .Field("spawnLocation", &LensGenerator::spawnLocation);
  r.Add<ExpandingMenuManager>()
      .Field("expansionMenu", &ExpandingMenuManager::expansionMenu)
      .Field("contentSpace", &ExpandingMenuManager::contentSpace)
      .Field("menuButton", &ExpandingMenuManager::menuButton)
      .Field("isOpen", &ExpandingMenuManager::isOpen)
      .Field("headsetButtonPrefab", &ExpandingMenuManager::headsetButtonPrefab)
      .Field("headsetLayoutHandler", &ExpandingMenuManager::headsetLayoutHandler)
      .Field("dividerPrefab", &ExpandingMenuManager::dividerPrefab)
      .Field("dividerLayoutHandler", &ExpandingMenuManager::dividerLayoutHandler)
      .Field("highlight", &ExpandingMenuManager::highlight)
      .Method("ToggleMenu", &ExpandingMenuManager::ToggleMenu)
      .Method("ExpandMenu", &ExpandingMenuManager::ExpandMenu)
      .Method("CollapseMenu", &ExpandingMenuManager::CollapseMenu)
      .Method("SortHeadsetList", &ExpandingMenuManager::SortHeadsetList);
  // The row's name, thumbnail, support flag and lens record are left out, because Initialize and
  // SelectHeadset fill them at run time.
  r.Add<HeadsetListButton>()
      .Field("backPanel", &HeadsetListButton::backPanel)
      .Field("nameLabel", &HeadsetListButton::nameLabel)
      .Field("priority", &HeadsetListButton::priority)
      .Method("SelectHeadset", &HeadsetListButton::SelectHeadset);
}
