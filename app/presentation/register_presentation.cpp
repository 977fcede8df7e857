/*
 * Pairs string names with members of three components and the values of one enum, so that content
 * can set fields and call methods by name. Each Add starts a chain whose Field and Method calls
 * take a string and a member pointer. The compiler checks the pointer but not the string, which
 * has to match what content writes.
 */
#include "app/presentation/register_presentation.h"

#include "app/presentation/anim_controller.h"
#include "app/presentation/cube.h"
#include "app/presentation/portrait_frame_part.h"
#include "engine/core/registry.h"

// Only the settings the cube resources fill in are registered; what the components find or
// compute themselves stays out of content files.
void RegisterPresentationComponents(engine::Registry& r) {
  r.Add<AnimController>().Field("value", &AnimController::value).Field("animName", &AnimController::animName);

  // RunOnUnlock and UpdateAnimations become callable by name here, so changing either string
  // breaks callers that a search for C++ calls won't find.
  r.Add<Cube>()
      .Field("upText", &Cube::upText)
      .Field("downText", &Cube::downText)
      .Field("leftText", &Cube::leftText)
      .Field("rightText", &Cube::rightText)
      .Field("upFlap", &Cube::upFlap)
      .Field("downFlap", &Cube::downFlap)
      .Field("rightFlap", &Cube::rightFlap)
      .Field("leftFlap", &Cube::leftFlap)
      .Field("upArrow", &Cube::upArrow)
      .Field("downArrow", &Cube::downArrow)
      .Field("leftArrow", &Cube::leftArrow)
      .Field("rightArrow", &Cube::rightArrow)
      .Field("lockedOpen", &Cube::lockedOpen)
      .Field("openAmount", &Cube::openAmount)
      .Field("liveSideArrowLeft", &Cube::liveSideArrowLeft)
      .Field("liveSideArrowRight", &Cube::liveSideArrowRight)
      .Field("liveSideArrowUp", &Cube::liveSideArrowUp)
      .Field("liveSideArrowDown", &Cube::liveSideArrowDown)
      .Field("cubeIrisController", &Cube::cubeIrisController)
      .Field("optionAnimController", &Cube::optionAnimController)
      .Field("optionAnimator", &Cube::optionAnimator)
      .Field("blackFade", &Cube::blackFade)
      .Method("RunOnUnlock", &Cube::RunOnUnlock)
      .Method("UpdateAnimations", &Cube::UpdateAnimations);

  // These strings are the spellings for showIn below.
  r.Enum<FrameHold>({{"Both", FrameHold::Both},
                     {"LandscapeOnly", FrameHold::LandscapeOnly},
                     {"PortraitOnly", FrameHold::PortraitOnly}});
  // Content that sets only showIn leaves position and scale at NaN on all axes, so the part is
  // switched by hold without being moved or resized.
  r.Add<PortraitFramePart>()
      .Field("position", &PortraitFramePart::position)
      .Field("scale", &PortraitFramePart::scale)
      .Field("showIn", &PortraitFramePart::showIn);
}
