/*
 * Turns a cube target of the dataset description into a metric model of the printed cube, and
 * turns solved poses back into engine terms. Loading reads and parses the XML, then hands its
 * first cube target to the model builder, which scales, mirrors and axis-aligns each part into a
 * face with four marker corners. Failures travel back as an empty optional plus a message. The
 * marker dictionary is shared, and its size bounds the face count.
 */
#include "frontend/tracker/cube_model.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <opencv2/calib3d.hpp>

namespace tracker {
namespace {

// The tracker's frame is the engine's with y mirrored.
cv::Vec3d Mirror(const engine::Vector3& v) { return {v.x, -v.y, v.z}; }

// Picks the component of largest magnitude and keeps only its sign. For a unit vector, a largest
// component within 0.001 of 1 allows a tilt of about 2.5 degrees: (0.02, -0.9998, 0) becomes (0,
// -1, 0). An axis is returned even when ok is false, so callers must check ok.
cv::Vec3d SnapToAxis(const cv::Vec3d& v, bool& ok) {
  int best = 0;
  for (int i = 1; i < 3; ++i)
    if (std::abs(v[i]) > std::abs(v[best])) best = i;
  cv::Vec3d axis(0, 0, 0);
  axis[best] = v[best] > 0 ? 1 : -1;
  ok = std::abs(std::abs(v[best]) - 1.0) < 1e-3;
  return axis;
}

}  // namespace

// The pointer refers into faces, so it lasts only while that vector is unchanged; an unknown id
// gives null.
const CubeFace* CubeModel::FaceWithMarker(int id) const {
  for (const auto& f : faces)
    if (f.markerId == id) return &f;
  return nullptr;
}

std::optional<CubeModel> MakeCubeModel(const engine::DatasetDescription& dataset,
                                       const engine::DatasetCubeTarget& cube, double edgeMetres,
                                       std::string& error) {
  const auto& dict = MarkerDictionary();
  // Part indexes become marker ids, so the dictionary must have a row for each; the empty test
  // also protects front() below.
  if (cube.parts.empty() || static_cast<int>(cube.parts.size()) > dict.bytesList.rows) {
    error = "cube target '" + cube.name + "' has " + std::to_string(cube.parts.size()) +
            " faces; the camera tracker prints one to " + std::to_string(dict.bytesList.rows);
    return std::nullopt;
  }
  const engine::DatasetImageTarget* first = dataset.FindImageTarget(cube.parts.front().name);
  // Written as a negated comparison so that a NaN width is refused along with zero and negative
  // ones, before it becomes a divisor.
  if (!first || !(first->size.x > 0)) {
    error = "cube target '" + cube.name + "': its first face has no size";
    return std::nullopt;
  }
  // The dataset may be in any unit (the app rescales it); the print is in metres.
  const double scale = edgeMetres / first->size.x;
  CubeModel model;
  model.name = cube.name;
  model.edge = edgeMetres;
  model.datasetEdge = first->size.x;
  // Half the marker's side: an edge of 0.072 m gives 0.027.
  const double a = model.markerSide() / 2;
  for (size_t k = 0; k < cube.parts.size(); ++k) {
    const auto& part = cube.parts[k];
    engine::Quaternion q = engine::Quaternion::Euler(part.rotation);
    bool normalOk = false, upOk = false;
    CubeFace face;
    face.name = part.name;
    face.markerId = static_cast<int>(k);
    face.centre = Mirror(part.translation) * scale;
    face.normal = SnapToAxis(Mirror(q * engine::Vector3(0, 0, 1)), normalOk);
    face.up = SnapToAxis(Mirror(q * engine::Vector3(0, 1, 0)), upOk);
    if (!normalOk || !upOk) {
      error = "cube target '" + cube.name + "': face '" + part.name +
              "' is not turned by whole quarter turns, so it cannot be printed on a cube";
      return std::nullopt;
    }
    // Derived in the mirrored frame, where up (0, -1, 0) and normal (0, 0, 1) give right (-1, 0,
    // 0).
    face.right = face.up.cross(face.normal);
    const cv::Vec3d& c = face.centre;
    const cv::Vec3d& r = face.right;
    const cv::Vec3d& u = face.up;
    auto point = [&](double sx, double sy) {
      cv::Vec3d p = c + a * (sx * r + sy * u);
      return cv::Point3d(p[0], p[1], p[2]);
    };
    face.corners = {point(-1, 1), point(1, 1), point(1, -1), point(-1, -1)};
    model.faces.push_back(face);
  }
  return model;
}

std::optional<CubeModel> LoadCubeModel(const std::string& xmlPath, double edgeMetres,
                                       std::string& error) {
  std::ifstream in(xmlPath, std::ios::binary);
  if (!in) {
    error = xmlPath + ": cannot be read";
    return std::nullopt;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto parsed = engine::ParseDatasetDescription(text, xmlPath);
  if (!parsed) {
    error = parsed.error;
    return std::nullopt;
  }
  if (parsed.description->cubeTargets.empty()) {
    error = xmlPath + ": no cube target to print";
    return std::nullopt;
  }
  std::string why;
  auto model = MakeCubeModel(*parsed.description, parsed.description->cubeTargets.front(),
                             edgeMetres, why);
  if (!model) error = xmlPath + ": " + why;
  return model;
}

// Created on the first call and kept until the program ends, so callers may hold the reference.
const cv::aruco::Dictionary& MarkerDictionary() {
  static const cv::Ptr<cv::aruco::Dictionary> dict =
      cv::aruco::getPredefinedDictionary(kMarkerDictionary);
  return *dict;
}

EnginePose ToEnginePose(const cv::Vec3d& rvec, const cv::Vec3d& tvec) {
  cv::Matx33d r;
  cv::Rodrigues(rvec, r);
  // Mirroring y on both sides keeps a proper rotation: S R S.
  const cv::Matx33d s(1, 0, 0, 0, -1, 0, 0, 0, 1);
  cv::Matx33d e = s * r * s;
  // Columns 2 and 1 are the images of the cube's z and y axes.
  engine::Vector3 forward(float(e(0, 2)), float(e(1, 2)), float(e(2, 2)));
  engine::Vector3 up(float(e(0, 1)), float(e(1, 1)), float(e(2, 1)));
  return {engine::Vector3(float(tvec[0]), float(-tvec[1]), float(tvec[2])),
          engine::Quaternion::LookRotation(forward, up)};
}

}  // namespace tracker
