/*
 * Tells the engine's registry which settings and methods of the input components can be reached by
 * name. Each Add call opens one component type, and the chained Field and Method calls pair a
 * string with a member pointer. The compiler checks the pointer but not the string, so renaming a
 * C++ member leaves the registered name as it was, and changing a string breaks whatever still
 * uses the old one. Nothing is created here; the function only fills the registry it is given.
 */
#include "app/input/register_input.h"

#include "app/input/animation_toggle.h"
#include "app/input/basic_gaze_button.h"
#include "app/input/flenn_reticle.h"
#include "app/input/gaze_caster.h"
#include "app/input/gaze_sprite_button.h"
#include "app/input/gaze_toggle_sprite.h"
#include "app/input/pointer_control.h"
#include "app/input/toggle_sprite.h"

void RegisterInputComponents(engine::Registry& r) {
  r.Add<AnimationToggle>()
      .Field("animator", &AnimationToggle::animator)
      .Field("animationOneName", &AnimationToggle::animationOneName)
      .Field("animationTwoName", &AnimationToggle::animationTwoName)
      .Method("ToggleAnimation", &AnimationToggle::ToggleAnimation)
      .Method("PlayDefaultStateAnimation", &AnimationToggle::PlayDefaultStateAnimation);

  using GazeMode = GazeCaster::GazeModeEnum;
  // Pairs each mode's name with its enumerator for the caster's currMode field below. A mode added
  // to GazeModeEnum needs its own entry here to have a name.
  r.Enum<GazeMode>({{"tapFirst", GazeMode::tapFirst},
                    {"tapOnly", GazeMode::tapOnly},
                    {"gazeFirst", GazeMode::gazeFirst},
                    {"gazeOnly", GazeMode::gazeOnly},
                    {"hoverOnly", GazeMode::hoverOnly},
                    {"off", GazeMode::off}});
  // Only the settings and the parameterless calls are listed. The ray result, the gaze state and
  // the caster's four GazeEvent members are not registered, and neither are the two calls that
  // switch view or input mode.
  r.Add<GazeCaster>()
      .Field("lMask", &GazeCaster::lMask)
      .Field("currMode", &GazeCaster::currMode)
      .Field("tapInputIdentifier", &GazeCaster::tapInputIdentifier)
      .Method("TriggerPressed", &GazeCaster::TriggerPressed)
      .Method("TriggerReleased", &GazeCaster::TriggerReleased)
      .Method("DelayStart", &GazeCaster::DelayStart);
  r.Add<BasicGazeButton>()
      .Field("OnGazeStart", &BasicGazeButton::OnGazeStart)
      .Field("OnGazeEnd", &BasicGazeButton::OnGazeEnd)
      .Field("OnGazeInput", &BasicGazeButton::OnGazeInput)
      .Field("OnGazeInputEnd", &BasicGazeButton::OnGazeInputEnd);
  // image and collider may stay empty, since Start then takes them from the button's own object.
  // Each of the four looks is a sprite and colour pair, and isGazing_ is left out because it is
  // run-time state.
  r.Add<GazeSpriteButton>()
      .Field("image", &GazeSpriteButton::image)
      .Field("collider", &GazeSpriteButton::collider)
      .Field("defaultState", &GazeSpriteButton::defaultState)
      .Field("defaultColor", &GazeSpriteButton::defaultColor)
      .Field("hoverState", &GazeSpriteButton::hoverState)
      .Field("hoverColor", &GazeSpriteButton::hoverColor)
      .Field("downState", &GazeSpriteButton::downState)
      .Field("downColor", &GazeSpriteButton::downColor)
      .Field("disabledState", &GazeSpriteButton::disabledState)
      .Field("disabledColor", &GazeSpriteButton::disabledColor)
      .Field("isDisabled", &GazeSpriteButton::isDisabled)
      .Field("OnGazeStart", &GazeSpriteButton::OnGazeStart)
      .Field("OnGazeEnd", &GazeSpriteButton::OnGazeEnd)
      .Field("OnGazeInput", &GazeSpriteButton::OnGazeInput)
      .Field("OnGazeInputEnd", &GazeSpriteButton::OnGazeInputEnd)
      .Method("DisableButton", &GazeSpriteButton::DisableButton)
      .Method("EnableButton", &GazeSpriteButton::EnableButton);
  // isOn sets the state the first trigger flips from: with false, that trigger shows onSprite. The
  // component does not touch the image before then, so the image's own sprite should match the
  // flag.
  r.Add<GazeToggleSprite>()
      .Field("onSprite", &GazeToggleSprite::onSprite)
      .Field("offSprite", &GazeToggleSprite::offSprite)
      .Field("isOn", &GazeToggleSprite::isOn)
      .Field("OnGazeStart", &GazeToggleSprite::OnGazeStart)
      .Field("OnGazeEnd", &GazeToggleSprite::OnGazeEnd)
      .Field("OnGazeInput", &GazeToggleSprite::OnGazeInput)
      .Field("OnGazeInputEnd", &GazeToggleSprite::OnGazeInputEnd);
  // SetState takes the wanted state as a bool, while ToggleSpriteVisuals takes nothing and flips
  // the current one.
  r.Add<ToggleSprite>()
      .Field("onSprite", &ToggleSprite::onSprite)
      .Field("offSprite", &ToggleSprite::offSprite)
      .Field("isOn", &ToggleSprite::isOn)
      .Method("SetState", &ToggleSprite::SetState)
      .Method("ToggleSpriteVisuals", &ToggleSprite::ToggleSpriteVisuals);
  r.Add<FlennReticle>()
      .Field("reticle", &FlennReticle::reticle)
      .Field("fullScreenSprite", &FlennReticle::fullScreenSprite)
      .Field("vrScreenSprite", &FlennReticle::vrScreenSprite)
      .Field("maxScaleMult", &FlennReticle::maxScaleMult)
      .Field("minScaleMult", &FlennReticle::minScaleMult)
      .Field("scaleUpDuration", &FlennReticle::scaleUpDuration)
      .Field("scaleDownDuration", &FlennReticle::scaleDownDuration)
      .Method("EnableReticle", &FlennReticle::EnableReticle)
      .Method("OnHoverAction", &FlennReticle::OnHoverAction)
      .Method("OffHoverAction", &FlennReticle::OffHoverAction)
      .Method("OnClickAction", &FlennReticle::OnClickAction)
      .Method("OffClickAction", &FlennReticle::OffClickAction);
  // There are no fields to set: the zoom factor and rate are compile-time constants, and the
  // default size is read from the object's transform in Start.
  r.Add<PointerControl>()
      .Method("SetToZero", &PointerControl::SetToZero)
      .Method("SetToDefault", &PointerControl::SetToDefault)
      .Method("ZoomUp", &PointerControl::ZoomUp)
      .Method("ZoomToDefault", &PointerControl::ZoomToDefault)
      .Method("FadeIn", &PointerControl::FadeIn)
      .Method("FadeOut", &PointerControl::FadeOut);
}
