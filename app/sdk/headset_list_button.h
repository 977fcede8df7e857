#pragma once
// One row of the headset picker: a headset of the local library with its thumbnail. Selecting a
// supported row fetches its lens record once (cached on the row until the scene ends), rebuilds
// the lens and makes the row the picker's current headset. A row whose profile has vanished since
// the list was built takes itself out of the list.
//
// Priorities (lower sorts first): -2 the selected or remembered headset, -1 the default headset,
// 0 other supported headsets, 1 unsupported ones.
#include <memory>
#include <optional>
#include <string>

#include "app/sdk/headset_compatibility_core.h"
#include "engine/assets/texture.h"
#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class HeadsetListButton : public engine::Behaviour {
  ENGINE_COMPONENT(HeadsetListButton, engine::Behaviour)

 public:
  static constexpr int kSelectedPriority = -2;
  static constexpr int kDefaultHeadsetPriority = -1;
  static constexpr int kSupportedPriority = 0;
  static constexpr int kUnsupportedPriority = 1;

  std::string name;
  engine::Ref<engine::Image> backPanel;  // row background; hidden on the top row
  // Shows the headset's name beside its picture (a name too long for it ends in an ellipsis); a
  // row without one shows the picture alone.
  engine::Ref<engine::Text> nameLabel;
  std::shared_ptr<engine::Texture2D> thumbnail;
  bool isSupported = false;
  std::optional<FlennCube::HeadsetsConfigurationData> configurationData;
  bool configDataIsReady = false;
  int priority = kSupportedPriority;

  void Start() override;

  // Fills the row from a library entry, right after the row is made.
  void Initialize(const FlennCube::HeadsetsButtonData& headsetData);
  // Bound to the row's click.
  void SelectHeadset();

  // The row's own top object under the list (what the sort moves).
  engine::Transform* rowRoot() const;
};
