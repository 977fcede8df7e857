#pragma once
// The printed cube as the camera tracker sees it: one ArUco marker per face, taken from a cube
// target of the dataset description (docs/tracker-dataset.md).
//
// Face k of the cube target (the k-th Part, in document order) carries marker id k of the
// 4×4 dictionary (50 ids). The marker is centred on the face, kMarkerFraction of the edge wide,
// the rest a white quiet border; it reads upright seen from outside the cube, its top edge toward
// the face's own +y.
//
// Coordinates here are the camera tracker's: right-handed, metres, the cube frame being the
// dataset's cube frame with y mirrored (the engine is left-handed). ToEnginePose turns a pose of
// the cube in the camera's frame (x right, y down, z ahead) back into the engine's terms.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <opencv2/aruco.hpp>
#include <opencv2/core.hpp>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/platform/ar/dataset_description.h"

namespace tracker {

inline constexpr double kMarkerFraction = 0.75;
inline constexpr int kMarkerDictionary = cv::aruco::DICT_4X4_50;
inline constexpr double kDefaultEdgeMetres = 0.072;

struct CubeFace {
  std::string name;  // the image target's name ("FlennCube.Front")
  int markerId = 0;
  cv::Vec3d centre;  // cube frame
  cv::Vec3d normal;  // outward
  cv::Vec3d up;      // the marker's top direction
  cv::Vec3d right;   // the marker's right, seen from outside (right × up = normal)
  // Top-left, top-right, bottom-right, bottom-left: the detector's corner order.
  std::array<cv::Point3d, 4> corners;
};

struct CubeModel {
  std::string name;  // the cube target's name
  double edge = kDefaultEdgeMetres;
  double datasetEdge = 1;  // the first face's width in the description's (the scene's) unit
  std::vector<CubeFace> faces;

  double markerSide() const { return edge * kMarkerFraction; }
  const CubeFace* FaceWithMarker(int id) const;
};

// The model of `cube` scaled so that its faces are `edgeMetres` wide. Empty with `error` set when
// the cube has more faces than the dictionary has ids, or a face is not square to the cube axes.
std::optional<CubeModel> MakeCubeModel(const engine::DatasetDescription& dataset,
                                       const engine::DatasetCubeTarget& cube, double edgeMetres,
                                       std::string& error);

// The dataset file's first cube target, read and checked (the data file is not needed).
std::optional<CubeModel> LoadCubeModel(const std::string& xmlPath, double edgeMetres,
                                       std::string& error);

const cv::aruco::Dictionary& MarkerDictionary();

struct EnginePose {
  engine::Vector3 position;
  engine::Quaternion rotation;
};
// rvec/tvec: the cube frame to the camera frame, as the pose solvers give it.
EnginePose ToEnginePose(const cv::Vec3d& rvec, const cv::Vec3d& tvec);

}  // namespace tracker
