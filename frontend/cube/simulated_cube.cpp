/*
 * Reads the cube targets from a content folder's dataset description and feeds the simulated
 * tracker one shared pose for them. Show stores the tracker and the names, and until it succeeds
 * Step does nothing. Each Step then updates rotation, tremor and distance, and Place sends them
 * on. The tracker pointer is borrowed from the platform and must stay valid for later steps.
 */
#include "frontend/cube/simulated_cube.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/ar/ar_types.h"
#include "engine/platform/ar/dataset_description.h"
#include "engine/platform/ar/simulated_ar_tracker.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"

namespace frontend {

namespace {

// A printed cube's edge; a cube target's face is one such edge wide.
constexpr double kPrintedEdgeMetres = 0.072;

}  // namespace

bool SimulatedCube::Show(engine::Platform& platform, const std::string& contentFolder) {
  auto* tracker = dynamic_cast<engine::SimulatedArTracker*>(&platform.arTracker());
  if (!tracker) return false;
  const std::filesystem::path xml =
      std::filesystem::path(contentFolder.empty() ? "content" : contentFolder) / "resources" / "FlennCube.xml";
  std::ifstream in(xml, std::ios::binary);
  std::error_code ec;
  // file_size returns the largest uintmax_t value on an error, so an unreadable size is refused
  // like an oversized file.
  if (!in || std::filesystem::file_size(xml, ec) > engine::kMaxDatasetDescriptionBytes) return false;
  std::ostringstream text;
  text << in.rdbuf();
  engine::DatasetParseResult parsed = engine::ParseDatasetDescription(text.str(), xml.string());
  if (!parsed || parsed.description->cubeTargets.empty()) return false;
  float edge = 1;
  const engine::DatasetCubeTarget& first = parsed.description->cubeTargets.front();
  if (!first.parts.empty())
    if (const engine::DatasetImageTarget* face = parsed.description->FindImageTarget(first.parts.front().name))
      edge = face->size.x;
  // Counted in printed edges, 0.35 / 0.072 is about 4.86; a dataset edge of 2 therefore puts the
  // cube about 9.72 units away. The first cube's first face sets this scale for all of them.
  distance_ = static_cast<float>(kDistanceMetres / kPrintedEdgeMetres) * edge;
  tracker_ = tracker;
  cubes_.clear();
  for (const engine::DatasetCubeTarget& cube : parsed.description->cubeTargets) cubes_.push_back(cube.name);
  // Poses go in first, so no cube is marked Tracked here before it has one.
  Place();
  for (const std::string& name : cubes_) tracker_->SetStatus(name, engine::ArTrackableStatus::Tracked);
  return true;
}

float SimulatedCube::DistanceFactor(float aspect, float verticalDegrees) {
  // The negated comparisons refuse NaN as well.
  if (!(aspect > 0) || !std::isfinite(aspect) || !(verticalDegrees > 0) || !(verticalDegrees < 180)) return 1;
  constexpr float kHalfDegreeToRadians = 3.14159265f / 360;
  const float halfVertical = std::tan(verticalDegrees * kHalfDegreeToRadians);
  // With the reference angle as the vertical one, an aspect of 0.5 halves this tangent and the
  // factor comes out as 2.
  const float halfShort = aspect >= 1 ? halfVertical : halfVertical * aspect;
  const float factor = std::tan(kReferenceShortSideDegrees * kHalfDegreeToRadians) / halfShort;
  return std::isfinite(factor) && factor > 1 ? factor : 1;
}

float SimulatedCube::DistanceFactorFor(const engine::Camera* camera) {
  return camera ? DistanceFactor(camera->aspect(), camera->fieldOfView) : 1;
}

void SimulatedCube::Step(float deltaTime, bool left, bool right, bool up, bool down, float distanceFactor) {
  if (!tracker_) return;
  factor_ = std::isfinite(distanceFactor) && distanceFactor > 0 ? distanceFactor : 1;
  // As the story's keyboard turner turns a cube: right wins over left, down over up.
  const float step = kDegreesPerSecond * deltaTime;
  const float horizontal = right ? step : left ? -step : 0;
  const float vertical = down ? step : up ? -step : 0;
  // Multiplying from the left turns the cube about the camera's axes, whichever way it already
  // faces.
  rotation_ = engine::Quaternion::Euler({vertical, horizontal, 0}) * rotation_;
  tremor_ = -tremor_;
  Place();
}

void SimulatedCube::Place() {
  for (const std::string& name : cubes_) tracker_->SetPose(name, engine::Vector3(tremor_, 0, distance_ * factor_), rotation_);
}

}  // namespace frontend
