#include "app/sdk/headset_list_button.h"

#include "app/sdk/expanding_menu_manager.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_fit.h"

void HeadsetListButton::Initialize(const FlennCube::HeadsetsButtonData& headsetData) {
  engine::Decoded<engine::Texture2D> picture = engine::DecodeImage(headsetData.thumb);
  if (picture.ok()) {
    thumbnail = picture.asset;
  } else {
    // A damaged picture leaves the row without one; the headset itself is still listed.
    engine::Log::Warning("Headset picker: the thumbnail of \"" + headsetData.name + "\" is not usable: " + picture.error);
    thumbnail = nullptr;
  }
  name = headsetData.name;
  isSupported = headsetData.isSupported;
  if (!isSupported) priority = kUnsupportedPriority;
}

void HeadsetListButton::Start() {
  engine::RawImage* picture = GetComponent<engine::RawImage>();
  if (!picture)
    if (engine::Transform* root = rowRoot()) picture = root->gameObject()->GetComponentInChildren<engine::RawImage>(true);
  if (picture) picture->texture = thumbnail;
  if (nameLabel)
    if (auto* rect = nameLabel->GetComponent<engine::RectTransform>())
      engine::SetTextWithinWidth(*nameLabel, name, rect->rect().width);
}

engine::Transform* HeadsetListButton::rowRoot() const {
  engine::Transform* own = transform();
  engine::Transform* parent = own->parent();
  ExpandingMenuManager* picker = ExpandingMenuManager::instance();
  engine::Transform* list = picker ? picker->headsetLayoutHandler.get() : nullptr;
  // The button sits below the row's root object; a button made the root itself moves itself.
  if (!parent || parent == list) return own;
  return parent;
}

void HeadsetListButton::SelectHeadset() {
  if (!isSupported) {
    engine::Log::Error("Selected Headset is not supported!");
    return;
  }
  engine::Log::Info("Fetching headset data and adjusting lens");
  ExpandingMenuManager* picker = ExpandingMenuManager::instance();
  if (!configDataIsReady) {
    FlennCube::HeadsetCompatibilityCore* core = FlennCube::HeadsetCompatibilityCore::instance();
    if (!core || !core->CheckConf(name)) {
      if (picker) picker->RemoveDeadButton(this);
      return;
    }
    configurationData = core->GetConf(name);
    configDataIsReady = true;
  }
  if (!configurationData) {
    engine::Log::Error("CONFIG NOT FOUND: " + engine::ToText(configDataIsReady) + " : none");
    // The lens is kept as it is (with a warning naming the headset); the row is not selected.
    if (picker) picker->ApplyLens(name, std::nullopt);
    return;
  }
  if (picker && picker->ApplyLens(name, configurationData)) picker->SetCurrentHeadset(this);
}
