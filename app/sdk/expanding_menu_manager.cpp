#include "app/sdk/expanding_menu_manager.h"

#include <algorithm>

#include "app/sdk/headset_list_button.h"
#include "app/sdk/lens_generator.h"
#include "engine/math/mathf.h"
#include "engine/platform/platform.h"
#include "engine/prefs/preference_store.h"

using FlennCube::HeadsetCompatibilityCore;
using FlennCube::HeadsetsConfigurationData;

namespace {

constexpr std::string_view kDefaultHeadset = HeadsetCompatibilityCore::kDefaultHeadset;

engine::Vector2 SizeOf(const engine::RectTransform& rect) {
  engine::Rect r = rect.rect();
  return engine::Vector2(r.width, r.height);
}

}  // namespace

// The first instance wins: a later one destroys its whole game object and returns before it can
// take over s_instance.
void ExpandingMenuManager::Awake() {
  if (instance() && instance() != this) {
    world()->DestroyImmediate(gameObject());
    return;
  }
  s_instance = this;
}

void ExpandingMenuManager::OnDestroy() {
  // A destroyed duplicate passes through here too, and must not clear the pointer to the surviving
  // instance.
  if (instance() == this) s_instance = nullptr;
}

// The panel is closed from its first frame, not only once the library is ready: an empty list
// (its highlight, say) would otherwise stand on the screen until then.
void ExpandingMenuManager::Start() {
  if (!isOpen) {
    MeasureOpenSize();
    SetPanelSize(originalTransformValues_.x, 0);
    if (engine::GameObject* content = expansionMenu.get()) content->SetActive(false);
  }
  StartRoutine(WaitForLibrary());
}

engine::Routine ExpandingMenuManager::WaitForLibrary() {
  co_await engine::WaitUntil([] {
    HeadsetCompatibilityCore* core = HeadsetCompatibilityCore::instance();
    return core && core->dataIsReady();
  });
  Initialize();
}

engine::RectTransform* ExpandingMenuManager::panel() const { return GetComponent<engine::RectTransform>(); }

void ExpandingMenuManager::SetPanelSize(float width, float height) {
  engine::RectTransform* rect = panel();
  if (!rect) return;
  rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
  rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
}

// The open size is the panel's own size before anything has resized it: taken once, at the
// set-up or at an opening before it, whichever comes first. Measured after an early opening had
// run its course it would be whatever that opening left (nothing, before the set-up).
void ExpandingMenuManager::MeasureOpenSize() {
  if (openSizeMeasured_) return;
  openSizeMeasured_ = true;
  if (engine::RectTransform* rect = panel()) originalTransformValues_ = SizeOf(*rect);
  engine::Transform* list = headsetLayoutHandler.get();
  engine::RectTransform* listRect = list ? list->GetComponent<engine::RectTransform>() : nullptr;
  targetTransformValues_ = listRect ? SizeOf(*listRect) : originalTransformValues_;
  targetTransformValues_.y = std::min(targetTransformValues_.y, originalTransformValues_.y);
}

void ExpandingMenuManager::Initialize() {
  MeasureOpenSize();
  // Opened before the library was ready: the panel stays open and its opening fills the list in.
  if (!isOpen) {
    SetPanelSize(originalTransformValues_.x, 0);
    if (engine::GameObject* content = expansionMenu.get()) content->SetActive(false);
  }

  if (engine::Platform* platform = engine::Platform::Current()) {
    std::string remembered = platform->prefs().GetString(kLastHeadsetKey);
    if (!remembered.empty()) lastHeadsetName_ = remembered;
  }
  HeadsetCompatibilityCore* core = HeadsetCompatibilityCore::instance();
  if (core && core->CheckConf(lastHeadsetName_)) {
    ApplyLens(lastHeadsetName_, core->GetConf(lastHeadsetName_));
  } else {
    ApplyLens(kDefaultHeadset, core ? core->GetConf(kDefaultHeadset) : std::nullopt);
  }
  initialized_ = true;
}

// Returns true only when the requested headset's own settings were applied. With empty settings an
// existing lens is kept, and otherwise the default headset's settings or a plain lens are used;
// these cases all return false, even though the last two do set a lens.
bool ExpandingMenuManager::ApplyLens(std::string_view headsetName,
                                     const std::optional<HeadsetsConfigurationData>& conf) {
  LensGenerator* lens = LensGenerator::instance();
  if (!lens) {
    engine::Log::Warning("Headset picker: no LensGenerator in the scene to take the lens of \"" +
                         std::string(headsetName) + "\"");
    return false;
  }
  if (conf) {
    lens->AdjustLens(*conf);
    return true;
  }
  const std::string name(headsetName);
  // Once the eyes exist there is a working picture, so a headset without settings must not replace
  // it.
  if (lens->hasEyes()) {
    engine::Log::Warning("Headset picker: \"" + name + "\" has no lens settings for this screen; the current lens stays");
    return false;
  }
  HeadsetCompatibilityCore* core = HeadsetCompatibilityCore::instance();
  std::optional<HeadsetsConfigurationData> fallback = core ? core->GetConf(kDefaultHeadset) : std::nullopt;
  if (fallback) {
    engine::Log::Warning("Headset picker: \"" + name + "\" has no lens settings for this screen; using the \"" +
                         std::string(kDefaultHeadset) + "\" lens");
    lens->AdjustLens(*fallback);
  } else {
    // Not even the default headset has a profile: plain, undistorted eyes beat no picture at all.
    engine::Log::Warning("Headset picker: neither \"" + name + "\" nor \"" + std::string(kDefaultHeadset) +
                         "\" has lens settings for this screen; using an undistorted lens");
    HeadsetsConfigurationData plain;
    plain.size = engine::Vector2(1, 1);
    lens->AdjustLens(plain);
  }
  return false;
}

void ExpandingMenuManager::ToggleMenu() {
  if (isOpen) {
    CollapseMenu();
  } else {
    ExpandMenu();
  }
}

void ExpandingMenuManager::ExpandMenu() {
  isOpen = true;
  StartPanelRoutine(Expand());
}

void ExpandingMenuManager::CollapseMenu() {
  isOpen = false;
  StartPanelRoutine(Collapse());
}

// One panel animation at a time: a quick second press turns the panel around from where it is,
// and the last press decides how it ends.
void ExpandingMenuManager::StartPanelRoutine(engine::Routine routine) {
  // Stopping the old routine first keeps two animations from setting the panel height in the same
  // frame. Whatever the stopped routine had left to do is dropped, including the row building at
  // the end of Expand.
  if (panelRoutine_.valid()) StopRoutine(panelRoutine_);
  panelRoutine_ = {};
  panelRoutine_ = StartRoutine(std::move(routine));
}

engine::Routine ExpandingMenuManager::Expand() {
  MeasureOpenSize();
  if (engine::GameObject* content = expansionMenu.get()) content->SetActive(true);
  float elapsed = 0;
  while (elapsed < kAnimationSeconds) {
    co_await engine::WaitForEndOfFrame{};
    SetPanelSize(originalTransformValues_.x, engine::Mathf::Lerp(0, targetTransformValues_.y, elapsed / kAnimationSeconds));
    elapsed += world()->deltaTime();
  }
  SetPanelSize(originalTransformValues_.x, originalTransformValues_.y);
  if (!headsetListIsInitialized_) {
    HeadsetCompatibilityCore* core = HeadsetCompatibilityCore::instance();
    if (!core || !core->dataIsReady()) {
      engine::Log::Error("Need to update List!");
      co_await engine::WaitUntil([] {
        HeadsetCompatibilityCore* c = HeadsetCompatibilityCore::instance();
        return c && c->dataIsReady();
      });
    }
    PopulateList();
  }
}

engine::Routine ExpandingMenuManager::Collapse() {
  float elapsed = 0;
  while (elapsed < kAnimationSeconds) {
    co_await engine::WaitForEndOfFrame{};
    SetPanelSize(originalTransformValues_.x, engine::Mathf::Lerp(originalTransformValues_.y, 0, elapsed / kAnimationSeconds));
    elapsed += world()->deltaTime();
  }
  SetPanelSize(originalTransformValues_.x, 0);
  // The content is hidden only after the panel has reached zero height, otherwise it would vanish
  // at the start of the animation.
  if (engine::GameObject* content = expansionMenu.get()) content->SetActive(false);
}

// Builds one row per headset in the library. Later calls return at once, so headsets added to the
// library afterwards get no row.
void ExpandingMenuManager::PopulateList() {
  if (headsetListIsInitialized_) return;
  HeadsetCompatibilityCore* core = HeadsetCompatibilityCore::instance();
  engine::GameObject* rowTemplate = headsetButtonPrefab ? headsetButtonPrefab->root() : nullptr;
  engine::GameObject* dividerTemplate = dividerPrefab ? dividerPrefab->root() : nullptr;
  if (!core || !rowTemplate) {
    engine::Log::Warning("Headset picker: no headset library or no row template; the list stays empty");
    // Marked as done even though no row was built, so the warning is logged once and not at each
    // opening.
    headsetListIsInitialized_ = true;
    return;
  }
  for (const FlennCube::HeadsetsButtonData& entry : core->GetHeadsets()) {
    engine::GameObject* row = world()->Instantiate(*rowTemplate, headsetLayoutHandler.get());
    if (dividerTemplate) world()->Instantiate(*dividerTemplate, dividerLayoutHandler.get());
    HeadsetListButton* button = row ? row->GetComponentInChildren<HeadsetListButton>(true) : nullptr;
    if (!button) {
      engine::Log::Warning("Headset picker: the row template has no HeadsetListButton");
      continue;
    }
    button->Initialize(entry);
    // Rows go by their headset's name, so a path names one row whatever the sort did.
    row->SetName(entry.name);
    headsetList.emplace_back(button);
    // After a restart the remembered headset is the current selection, so that choosing
    // another one lowers it again.
    if (!currentSelectedHeadset_ && button->isSupported && button->name == lastHeadsetName_)
      currentSelectedHeadset_ = button;
  }
  // The scroll content gets the list's height once per usable row: a list 120 high with 5 rows
  // makes the content 600 high. Rows skipped for lacking a button are not counted.
  engine::Transform* list = headsetLayoutHandler.get();
  engine::RectTransform* listRect = list ? list->GetComponent<engine::RectTransform>() : nullptr;
  if (engine::RectTransform* content = contentSpace.get(); content && listRect)
    content->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                       SizeOf(*listRect).y * static_cast<float>(headsetList.size()));
  SortHeadsetList();
  headsetListIsInitialized_ = true;
}

HeadsetListButton* ExpandingMenuManager::currentSelectedHeadset() const { return currentSelectedHeadset_.get(); }

// Assigns the raised priorities, orders the rows by ascending priority and copies that order to
// the scene. It can be called repeatedly, but it never lowers a row; SetCurrentHeadset does that
// for the previous selection.
void ExpandingMenuManager::SortHeadsetList() {
  if (engine::Transform* list = headsetLayoutHandler.get()) {
    list->SetAsFirstSibling();
    if (engine::GameObject* marker = highlight.get()) marker->transform()->SetSiblingIndex(list->GetSiblingIndex());
  }
  // Rows whose objects went with the scene are dropped rather than sorted.
  std::erase_if(headsetList, [](const engine::Ref<HeadsetListButton>& row) { return !row; });
  // Only supported headsets are raised: an unsupported one stays below every supported one.
  for (const auto& row : headsetList)
    if (row->isSupported && row->name.find(kDefaultHeadset) != std::string::npos) {
      row->priority = HeadsetListButton::kDefaultHeadsetPriority;
      break;
    }
  for (const auto& row : headsetList)
    if (row->isSupported && row->name == lastHeadsetName_) {
      // Runs after the default headset was raised, so when the remembered headset is also the
      // default, the selected priority is the one that stays.
      row->priority = HeadsetListButton::kSelectedPriority;
      break;
    }
  // A stable sort keeps rows of equal priority in their previous relative order, so the list does
  // not shuffle between selections.
  std::stable_sort(headsetList.begin(), headsetList.end(),
                   [](const auto& a, const auto& b) { return a->priority < b->priority; });
  for (size_t i = 0; i < headsetList.size(); ++i) {
    HeadsetListButton* row = headsetList[i].get();
    if (engine::Transform* root = row->rowRoot()) root->SetSiblingIndex(static_cast<int>(i));
    // The row at the top goes without its back panel, and a row that moved down gets it back.
    if (engine::Image* back = row->backPanel.get()) back->SetEnabled(i != 0);
  }
}

void ExpandingMenuManager::SetCurrentHeadset(HeadsetListButton* headset) {
  if (!headset) return;
  // Choosing the same headset again skips the lowering. If the previous selection was the default
  // headset, the sort below raises it again to the default priority.
  if (HeadsetListButton* previous = currentSelectedHeadset_.get(); previous && previous != headset) {
    previous->priority = HeadsetListButton::kSupportedPriority;
    if (engine::Image* back = previous->backPanel.get()) back->SetEnabled(true);
  }
  currentSelectedHeadset_ = headset;
  headset->priority = HeadsetListButton::kSelectedPriority;
  if (engine::Image* back = headset->backPanel.get()) back->SetEnabled(false);
  // Must be set before SortHeadsetList, which raises the row bearing this name; with the old name
  // the previous headset would be raised again.
  lastHeadsetName_ = headset->name;
  if (engine::Platform* platform = engine::Platform::Current()) {
    platform->prefs().SetString(kLastHeadsetKey, headset->name);
    // The choice is kept at once, not only at a clean quit.
    platform->prefs().Save();
  }
  SortHeadsetList();
  if (ToggleSprite* icon = menuButton.get()) icon->ToggleSpriteVisuals();
  CollapseMenu();
}

// Compares by pointer, so another row of the same name survives. Sorting again closes the gap in
// the sibling order and removes the back panel of whichever row is now first.
void ExpandingMenuManager::RemoveDeadButton(HeadsetListButton* button) {
  std::erase_if(headsetList, [button](const engine::Ref<HeadsetListButton>& row) { return row.get() == button; });
  SortHeadsetList();
}
