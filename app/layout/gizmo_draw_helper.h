#pragma once
// An authoring aid: in a scene editor it draws a wire box, a wire mesh, a measuring line or an
// icon at its object. This build has no scene editor, so the component only keeps its settings
// (scenes that carry it load unchanged) and draws nothing at run time.
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/math/color.h"
#include "engine/render/mesh.h"

namespace Utilities {

enum class DrawMode : int32_t { Cube = 0, Mesh = 1, Line = 2, Icon = 3 };
enum class ScaleMode : int32_t { Transform = 0, Explicit = 1 };
enum class MeasurementFeedback : int32_t { Distance = 0, Angle = 1 };

class GizmoDrawHelper : public engine::Component {
  ENGINE_COMPONENT(GizmoDrawHelper, engine::Component)

 public:
  DrawMode drawMode = DrawMode::Cube;
  ScaleMode scaleMode = ScaleMode::Transform;
  std::string iconName;
  engine::Color color = engine::Color::white();
  engine::Vector3 scale = engine::Vector3::one();
  MeasurementFeedback measurementType = MeasurementFeedback::Distance;
  engine::Ref<engine::Transform> target;
  float radius = 1;
  std::shared_ptr<engine::Mesh> mesh;
};

}  // namespace Utilities
