#pragma once
// The tracker's dataset description: an XML file (docs/tracker-dataset.md) naming image targets
// with their printed size, and cube targets made of image-target faces at fixed offsets. A binary
// data file beside it holds the image features; only a real camera tracker reads its content.
//
//   <TrackingDataset version="1">
//     <ImageTarget name="FlennCube.Front" size="0.072 0.072"/>
//     ...
//     <CubeTarget name="FlennCube">
//       <Part name="FlennCube.Front" translation="0 0 0.036" rotation="0 0 0"/>
//       ...
//     </CubeTarget>
//   </TrackingDataset>
//
// Trackables, in document order: one per cube target, and one per image target that is not a
// part of any cube target (a face of a cube is tracked as the cube).
//
// Nothing here throws. Every refusal names the file (or the source name given), the line and
// column when there is one, and what is wrong.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

struct DatasetImageTarget {
  std::string name;
  Vector2 size;  // width, height in scene units
  int line = 0;
};

struct DatasetCubePart {
  std::string name;     // the image target on this face
  Vector3 translation;  // from the cube's centre, in the cube's own axes
  Vector3 rotation;     // Euler degrees (x, y, z), as transforms take them
  int line = 0;
};

struct DatasetCubeTarget {
  std::string name;
  std::vector<DatasetCubePart> parts;
  int line = 0;
};

enum class DatasetTargetKind { Image, Cube };

struct DatasetTrackable {
  std::string name;
  DatasetTargetKind kind = DatasetTargetKind::Cube;
};

struct DatasetDescription {
  std::vector<DatasetImageTarget> imageTargets;  // document order
  std::vector<DatasetCubeTarget> cubeTargets;    // document order
  std::vector<DatasetTrackable> trackables;      // document order

  const DatasetImageTarget* FindImageTarget(std::string_view name) const;
  const DatasetCubeTarget* FindCubeTarget(std::string_view name) const;
};

struct DatasetParseResult {
  std::optional<DatasetDescription> description;  // empty on failure
  std::string error;                              // empty on success
  explicit operator bool() const { return description.has_value(); }
};

// A description larger than this is refused before it is read (the real ones are a few KB).
inline constexpr size_t kMaxDatasetDescriptionBytes = size_t{4} * 1024 * 1024;

// `sourceName` opens every error text (usually the file's path).
DatasetParseResult ParseDatasetDescription(std::string_view xml, std::string_view sourceName);

// Reads and parses `xmlPath` and checks that `datPath` is a readable file.
DatasetParseResult ReadDatasetFiles(const std::string& xmlPath, const std::string& datPath);

// "FlennCube.xml" -> "FlennCube.dat": the data file the tracker reads beside a description.
std::string DatasetDataPathFor(const std::string& xmlPath);

}  // namespace engine
