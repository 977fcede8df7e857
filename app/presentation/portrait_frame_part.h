#pragma once
// A part of a page's 2D frame (a flap, an arrow, an iris blade, an outline) as it sits on an
// upright screen: `position` and `scale` are in the square frame's units (10 across, as on the
// cube) and are scaled with the page's square frame to the screen's width (PortraitFrameScale),
// so the frame fits the picture. On a landscape or square screen, and in AR mode, the part keeps
// what the content gave it. A value left unset (NaN, the default) keeps the content's value.
// `showIn` lets a part draw in one hold only (its renderer is switched, not its object, so it
// comes back when the screen turns again).
#include <optional>

#include "app/story/savable.h"
#include "engine/core/engine.h"
#include "engine/math/vector3.h"

enum class FrameHold { Both, LandscapeOnly, PortraitOnly };

class PortraitFramePart : public engine::Behaviour {
  ENGINE_COMPONENT(PortraitFramePart, engine::Behaviour)

 public:
  static constexpr float kUnset = __builtin_nanf("");

  engine::Vector3 position{kUnset, kUnset, kUnset};
  engine::Vector3 scale{kUnset, kUnset, kUnset};
  FrameHold showIn = FrameHold::Both;

  void Start() override;
  void Update() override;

 private:
  void Apply(bool portrait);

  std::optional<Savable> arEnabled_;
  engine::Vector3 landscapePosition_, landscapeScale_;
  float appliedAspect_ = 0;
};
