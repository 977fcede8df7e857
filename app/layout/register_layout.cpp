/*
 * Ties text names to the C++ types, members and enum values of this folder's components, all
 * through the one registry passed in. The enums go in first, then the components with their
 * fields, and for the timer two methods as well. Each name is a string of its own beside a member
 * pointer, so renaming a C++ member leaves the content name as it was, while changing the string
 * changes what content has to say.
 */
#include "app/layout/register_layout.h"

#include "app/layout/android_rotation_fix.h"
#include "app/layout/anti_gyro.h"
#include "app/layout/aspect_ratio_setter.h"
#include "app/layout/dont_destroy_on_scene_change.h"
#include "app/layout/drop_shadow.h"
#include "app/layout/flenn_zub_rotate.h"
#include "app/layout/gizmo_draw_helper.h"
#include "app/layout/maintain_physical_size.h"
#include "app/layout/match_color.h"
#include "app/layout/page_helper.h"
#include "app/layout/portrait_layout.h"
#include "app/layout/scale_with_screen_size.h"
#include "app/layout/screen_rotation.h"
#include "app/layout/scroller.h"
#include "app/layout/sprite_helper.h"
#include "app/layout/sprite_mover.h"
#include "app/layout/timer_ui.h"
#include "engine/core/registry.h"

// Public settings only; what the components find or compute themselves stays out of content.
void RegisterLayoutComponents(engine::Registry& r) {
  using engine::ScreenOrientation;
  // The engine's orientation, named as in code, for scene settings of the screen.
  r.Enum<ScreenOrientation>({{"Unknown", ScreenOrientation::Unknown},
                             {"Portrait", ScreenOrientation::Portrait},
                             {"PortraitUpsideDown", ScreenOrientation::PortraitUpsideDown},
                             {"LandscapeLeft", ScreenOrientation::LandscapeLeft},
                             {"LandscapeRight", ScreenOrientation::LandscapeRight},
                             {"AutoRotation", ScreenOrientation::AutoRotation}});
  r.Enum<Utilities::DrawMode>({{"Cube", Utilities::DrawMode::Cube},
                               {"Mesh", Utilities::DrawMode::Mesh},
                               {"Line", Utilities::DrawMode::Line},
                               {"Icon", Utilities::DrawMode::Icon}});
  r.Enum<Utilities::ScaleMode>(
      {{"Transform", Utilities::ScaleMode::Transform}, {"Explicit", Utilities::ScaleMode::Explicit}});
  r.Enum<Utilities::MeasurementFeedback>({{"Distance", Utilities::MeasurementFeedback::Distance},
                                          {"Angle", Utilities::MeasurementFeedback::Angle}});

  // The sprite object and its renderer are left out because Start looks them up from the child
  // "Sprite". The portrait position and scale count only while `portraitLayout` is true and the
  // screen is taller than wide; otherwise an upright screen uses the square pair.
  r.Add<SpriteHelper>()
      .Field("sprite", &SpriteHelper::sprite)
      .Field("scale", &SpriteHelper::scale)
      .Field("mirrorSprite", &SpriteHelper::mirrorSprite)
      .Field("previewCamera", &SpriteHelper::previewCamera)
      .Field("widescreenMode", &SpriteHelper::widescreenMode)
      .Field("resetToDefault", &SpriteHelper::resetToDefault)
      .Field("deriveWidescreenFromSquare", &SpriteHelper::deriveWidescreenFromSquare)
      .Field("saveCurrent", &SpriteHelper::saveCurrent)
      .Field("widescreenPosition", &SpriteHelper::widescreenPosition)
      .Field("widescreenScale", &SpriteHelper::widescreenScale)
      .Field("squarePosition", &SpriteHelper::squarePosition)
      .Field("squareScale", &SpriteHelper::squareScale)
      .Field("portraitLayout", &SpriteHelper::portraitLayout)
      .Field("portraitPosition", &SpriteHelper::portraitPosition)
      .Field("portraitScale", &SpriteHelper::portraitScale);
  // `pageNumber` is public but not listed: Start fills it from the label child, so a value from
  // content would be replaced.
  r.Add<PageHelper>()
      .Field("widescreen", &PageHelper::widescreen)
      .Field("saveCurrentTransforms", &PageHelper::saveCurrentTransforms);
  r.Add<SpriteMover>();

  // These five have no settings: their only public data are compile-time constants, such as the
  // return rate of AntiGyro and the sorting order of DropShadow.
  r.Add<AndroidRotationFix>();
  r.Add<AntiGyro>();
  r.Add<AspectRatioSetter>();
  r.Add<DontDestroyOnSceneChange>();
  r.Add<DropShadow>();
  // The first value is a duration, so a larger one turns slower: 0.25 gives 180 / 0.25 = 720
  // degrees per second, and zero or less makes the half turn instant.
  r.Add<FlennZubRotate>()
      .Field("rotateSpeedSecPer180", &FlennZubRotate::rotateSpeedSecPer180)
      .Field("waitInBetween", &FlennZubRotate::waitInBetween);
  // With a multiplier of 0.01, 320 dpi and an offset object of x scale 2, the local scale is 0.01
  // * 320 / 2 = 1.6.
  r.Add<MaintainPhysicalSize>()
      .Field("scaleMultiplier", &MaintainPhysicalSize::scaleMultiplier)
      .Field("offsetObject", &MaintainPhysicalSize::offsetObject);
  r.Add<MatchColor>().Field("btn", &MatchColor::btn);
  // The five values are read when the layout switches to portrait, so one changed while the screen
  // is already upright shows only after the next turn into portrait.
  r.Add<PortraitLayout>()
      .Field("anchorMin", &PortraitLayout::anchorMin)
      .Field("anchorMax", &PortraitLayout::anchorMax)
      .Field("pivot", &PortraitLayout::pivot)
      .Field("anchoredPosition", &PortraitLayout::anchoredPosition)
      .Field("sizeDelta", &PortraitLayout::sizeDelta);
  r.Add<ScaleWithScreenSize>().Field("scaleMultiplier", &ScaleWithScreenSize::scaleMultiplier);
  r.Add<Scroller>().Field("speed", &Scroller::speed);
  // `screenOrientation` takes its value names from the ScreenOrientation enum registered at the
  // top.
  r.Add<ScreenRotation>()
      .Field("landscapeLeft", &ScreenRotation::landscapeLeft)
      .Field("landscapeRight", &ScreenRotation::landscapeRight)
      .Field("portrait", &ScreenRotation::portrait)
      .Field("upsideDown", &ScreenRotation::upsideDown)
      .Field("screenOrientation", &ScreenRotation::screenOrientation);
  // The cast picks the StartTimer that takes no arguments; a template parameter cannot choose from
  // an overload set by itself, so the cast has to stay.
  r.Add<TimerUI>()
      .Field("timerComponents", &TimerUI::timerComponents)
      .Field("progress", &TimerUI::progress)
      .Field("counter", &TimerUI::counter)
      .Field("timerDuration", &TimerUI::timerDuration)
      .Method("StartTimer", static_cast<void (TimerUI::*)()>(&TimerUI::StartTimer))
      .Method("StopTimer", &TimerUI::StopTimer);
  r.Add<Utilities::GizmoDrawHelper>()
      .Field("drawMode", &Utilities::GizmoDrawHelper::drawMode)
      .Field("scaleMode", &Utilities::GizmoDrawHelper::scaleMode)
      .Field("iconName", &Utilities::GizmoDrawHelper::iconName)
      .Field("color", &Utilities::GizmoDrawHelper::color)
      .Field("scale", &Utilities::GizmoDrawHelper::scale)
      .Field("measurementType", &Utilities::GizmoDrawHelper::measurementType)
      .Field("target", &Utilities::GizmoDrawHelper::target)
      .Field("radius", &Utilities::GizmoDrawHelper::radius)
      .Field("mesh", &Utilities::GizmoDrawHelper::mesh);
}
