#include "app/input/register_input.h"

#include "app/input/animation_toggle.h"
#include "app/input/toggle_sprite.h"

void RegisterInputComponents(engine::Registry& r) {
  r.Add<AnimationToggle>()
      .Field("animator", &AnimationToggle::animator)
      .Field("animationOneName", &AnimationToggle::animationOneName)
      .Field("animationTwoName", &AnimationToggle::animationTwoName)
      .Method("ToggleAnimation", &AnimationToggle::ToggleAnimation)
      .Method("PlayDefaultStateAnimation", &AnimationToggle::PlayDefaultStateAnimation);
  r.Add<ToggleSprite>()
      .Field("onSprite", &ToggleSprite::onSprite)
      .Field("offSprite", &ToggleSprite::offSprite)
      .Field("isOn", &ToggleSprite::isOn)
      .Method("SetState", &ToggleSprite::SetState)
      .Method("ToggleSpriteVisuals", &ToggleSprite::ToggleSpriteVisuals);
}
