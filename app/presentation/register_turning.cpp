#include "app/presentation/register_turning.h"

#include "app/presentation/arrow.h"
#include "app/presentation/arrow_controller.h"
#include "app/presentation/camera_ray.h"
#include "app/presentation/cube_turner.h"
#include "app/presentation/subtitles.h"
#include "app/presentation/touch_turner.h"
#include "engine/core/registry.h"

// Only scene settings are registered, plus the calls made by name: the page change tells the
// turner to ignore the finger, and the subtitle button toggles the subtitles. What the components
// take or compute at run time stays out of content files.
void RegisterTurningComponents(engine::Registry& r) {
  r.Enum<ChoiceDirection>({{"Up", ChoiceDirection::Up},
                           {"Down", ChoiceDirection::Down},
                           {"Left", ChoiceDirection::Left},
                           {"Right", ChoiceDirection::Right},
                           {"None", ChoiceDirection::None}});
  r.Enum<ArrowDirection>({{"Up", ArrowDirection::Up},
                          {"Right", ArrowDirection::Right},
                          {"Down", ArrowDirection::Down},
                          {"Left", ArrowDirection::Left}});

  r.Add<TouchTurner>()
      .Field("AnimSpeed", &TouchTurner::AnimSpeed)
      .Method("IgnoreTouch", &TouchTurner::IgnoreTouch);
  r.Add<CameraRay>();
  r.Add<CubeTurner>()
      .Field("speed", &CubeTurner::speed)
      .Field("speedMultiplier2D", &CubeTurner::speedMultiplier2D);
  r.Add<Arrow>()
      .Field("Number", &Arrow::Number)
      .Field("Direction", &Arrow::Direction)
      .Field("BaseArrow", &Arrow::BaseArrow)
      .Field("ArrowPadding", &Arrow::ArrowPadding);
  r.Add<ArrowController>().Field("ArrowPadding", &ArrowController::ArrowPadding);
  r.Add<Subtitles>()
      .Field("subtitle", &Subtitles::subtitle)
      .Field("subtitleButton", &Subtitles::subtitleButton)
      .Field("subtitleLabel", &Subtitles::subtitleLabel)
      .Method("ToggleSubtitles", &Subtitles::ToggleSubtitles);
}
