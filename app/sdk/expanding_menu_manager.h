#pragma once
// The headset picker: a panel that slides open from the SDK menu's headset button and lists the
// headsets of the local library, one row each. Choosing a supported headset rebuilds the lens for
// it, moves it to the top, remembers it across runs ("LastHeadset" in the preference store) and
// closes the panel. At start-up, once the library is ready, the picker applies the remembered
// headset's lens, or the default headset's when the remembered one has no profile.
//
// The rows are built once, at the first opening. The sort raises the selected (or remembered)
// supported headset, then the default headset; a step with no matching row is skipped, and an
// unsupported headset always stays below the supported ones. After a restart the remembered row
// is the current selection, so choosing another one lowers it again.
//
// The lens is never left without eyes: a headset that yields no lens record keeps the current
// eyes, or, when there are none yet, gets the default headset's (a warning names the headset).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/input/toggle_sprite.h"
#include "app/sdk/headset_compatibility_core.h"
#include "engine/content/template_asset.h"
#include "engine/core/engine.h"
#include "engine/math/vector2.h"
#include "engine/ui/rect_transform.h"

class HeadsetListButton;

class ExpandingMenuManager : public engine::Behaviour {
  ENGINE_COMPONENT(ExpandingMenuManager, engine::Behaviour)

 public:
  static constexpr float kAnimationSeconds = 0.2f;
  static constexpr std::string_view kLastHeadsetKey = "LastHeadset";

  static ExpandingMenuManager* instance() { return s_instance.get(); }

  engine::Ref<engine::GameObject> expansionMenu;  // the list content, shown while open or opening
  engine::Ref<engine::RectTransform> contentSpace;  // the scrolling content area
  engine::Ref<ToggleSprite> menuButton;             // the headset button's icon in the SDK menu
  bool isOpen = false;
  std::vector<engine::Ref<HeadsetListButton>> headsetList;  // display order after each sort
  std::shared_ptr<engine::TemplateAsset> headsetButtonPrefab;
  engine::Ref<engine::Transform> headsetLayoutHandler;  // parent of the rows
  std::shared_ptr<engine::TemplateAsset> dividerPrefab;
  engine::Ref<engine::Transform> dividerLayoutHandler;
  engine::Ref<engine::GameObject> highlight;  // drawn behind the top row

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void ToggleMenu();
  void ExpandMenu();
  void CollapseMenu();
  void SetCurrentHeadset(HeadsetListButton* headset);
  void RemoveDeadButton(HeadsetListButton* button);
  void SortHeadsetList();

  // Rebuilds the lens for a headset's record; without one, keeps the current eyes or, before the
  // first eyes, uses the default headset's record. True when the headset's own record was used.
  bool ApplyLens(std::string_view headsetName, const std::optional<FlennCube::HeadsetsConfigurationData>& conf);

  bool headsetListIsInitialized() const { return headsetListIsInitialized_; }
  bool initialized() const { return initialized_; }
  const std::string& lastHeadsetName() const { return lastHeadsetName_; }
  HeadsetListButton* currentSelectedHeadset() const;
  engine::Vector2 originalTransformValues() const { return originalTransformValues_; }
  engine::Vector2 targetTransformValues() const { return targetTransformValues_; }

 private:
  engine::Routine WaitForLibrary();
  void Initialize();
  void MeasureOpenSize();
  engine::Routine Expand();
  engine::Routine Collapse();
  void StartPanelRoutine(engine::Routine routine);
  void PopulateList();
  void SetPanelSize(float width, float height);
  engine::RectTransform* panel() const;

  engine::Vector2 originalTransformValues_{0, 0};
  engine::Vector2 targetTransformValues_{0, 0};
  bool headsetListIsInitialized_ = false;
  bool initialized_ = false;
  bool openSizeMeasured_ = false;
  bool populating_ = false;
  std::string lastHeadsetName_{FlennCube::HeadsetCompatibilityCore::kDefaultHeadset};
  engine::Ref<HeadsetListButton> currentSelectedHeadset_;
  engine::RoutineHandle panelRoutine_;

  static inline engine::Ref<ExpandingMenuManager> s_instance;
};
