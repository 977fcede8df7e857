#pragma once
// The base of the SDK root: the view mode of this instance and the placement of the two eye
// cameras of the headset view.
#include <string_view>

#include "engine/core/engine.h"

namespace FlennCube {

class FlennCubeBase : public engine::Behaviour {
  ENGINE_COMPONENT(FlennCubeBase, engine::Behaviour)

 public:
  enum class ViewMode { HEADSET = 0, FULLSCREEN = 1 };

  static constexpr std::string_view LEFT_CAM_NAME = "L";
  static constexpr std::string_view RIGHT_CAM_NAME = "R";

  ViewMode viewMode = ViewMode::FULLSCREEN;

  // Does nothing here; the SDK root supplies its own first-frame call.
  void Start() override {}

  // Moves the eye cameras apart for this phone's screen width (iOS and Android reference screens;
  // other platforms keep the default offset). Offered to apps and scene bindings.
  void AdjustLense();
  // "L" at +pos and "R" at -pos on the local x axis.
  void SetBothCameraPosition(float pos);
  // The active object with that name gets local position (pos, 0, 0), negated for "R"; nothing
  // happens without such an object.
  void SetCameraPosition(std::string_view name, float pos);
};

}  // namespace FlennCube
