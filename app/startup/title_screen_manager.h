#pragma once
// The title screen: two start buttons, the headset view (PlayInFlennMode) and the fullscreen view
// (PlayInMobileMode). Either one enables the AR camera's tracking, hides the screen and reports
// one bool: whether the view mode must be swapped to reach the chosen one. On tablets the headset
// button is greyed out and inert.
#include <memory>

#include "engine/assets/texture.h"
#include "engine/core/engine.h"

// The end of the title sequence: true when the view mode is to be swapped.
class CallbackBoo : public engine::Callback<bool> {};

class TitleScreenManager : public engine::Behaviour {
  ENGINE_COMPONENT(TitleScreenManager, engine::Behaviour)

 public:
  static constexpr const char* kHasPlayedBeforeKey = "HasPlayedBefore";

  static TitleScreenManager* instance() { return s_instance.get(); }

  engine::Ref<engine::GameObject> titleScreen;
  engine::Ref<engine::Transform> flennModeButton;
  std::shared_ptr<engine::Sprite> flennModeDisabledSprite;
  engine::Ref<engine::Behaviour> ardexBehaviour;
  CallbackBoo OnTitleSequenceComplete;

  void Awake() override;

  void ShowTitleScreen();
  void DisableFlennMode();
  void PlayInFlennMode();
  void PlayInMobileMode();
  void OpenFlennCubeUrl();

 private:
  void LeaveTitle(bool swap);
  static void UpdateTutorialSetting();

  static inline engine::Ref<TitleScreenManager> s_instance;
};
