/*
 * Places the cube targets of the content's dataset in front of the simulated tracker's camera and
 * marks them tracked. Without that tracker or a dataset that parses, it returns and changes
 * nothing.
 */
#include "tools/simulated_cube.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/ar/ar_types.h"
#include "engine/platform/ar/dataset_description.h"
#include "engine/platform/ar/simulated_ar_tracker.h"
#include "engine/platform/platform.h"

namespace tools {

namespace {

// A printed cube's edge; the dataset's first face is one such edge wide.
constexpr double kPrintedEdgeMetres = 0.072;

}  // namespace

void ShowCubeToSimulatedTracker(engine::Platform& platform, const std::string& contentFolder) {
  auto* tracker = dynamic_cast<engine::SimulatedArTracker*>(&platform.arTracker());
  if (!tracker) return;
  const std::filesystem::path folder = std::filesystem::path(contentFolder.empty() ? "content" : contentFolder);
  const std::filesystem::path xml = folder / "resources" / "FlennCube.xml";
  std::ifstream in(xml, std::ios::binary);
  std::error_code ec;
  // Checked before reading, so an oversized file is never loaded. A failed size query returns the
  // largest value and is turned away as well.
  if (!in || std::filesystem::file_size(xml, ec) > engine::kMaxDatasetDescriptionBytes) return;
  std::ostringstream text;
  text << in.rdbuf();
  engine::DatasetParseResult parsed = engine::ParseDatasetDescription(text.str(), xml.string());
  if (!parsed) return;
  for (const engine::DatasetCubeTarget& cube : parsed.description->cubeTargets) {
    float edge = 1;
    if (!cube.parts.empty())
      if (const engine::DatasetImageTarget* face = parsed.description->FindImageTarget(cube.parts.front().name))
        edge = face->size.x;
    // Dataset units need not be metres, so the distance is counted in cube edges: 0.25 / 0.072 is
    // about 3.47, times the edge. With no face found, the edge stays 1.
    const float distance = static_cast<float>(kSimulatedCubeDistanceMetres / kPrintedEdgeMetres) * edge;
    tracker->SetPose(cube.name, engine::Vector3(0, 0, distance), engine::Quaternion::identity());
    tracker->SetStatus(cube.name, engine::ArTrackableStatus::Tracked);
  }
}

}  // namespace tools
