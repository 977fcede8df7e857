#include "app/input/register_input.h"

#include "app/input/animation_toggle.h"

void RegisterInputComponents(engine::Registry& r) {
  r.Add<AnimationToggle>()
      .Field("animator", &AnimationToggle::animator)
      .Field("animationOneName", &AnimationToggle::animationOneName)
      .Field("animationTwoName", &AnimationToggle::animationTwoName)
      .Method("ToggleAnimation", &AnimationToggle::ToggleAnimation)
      .Method("PlayDefaultStateAnimation", &AnimationToggle::PlayDefaultStateAnimation);
}
