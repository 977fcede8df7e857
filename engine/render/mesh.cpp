/*
 * Changes a mesh's lists while keeping them consistent with each other. Each setter checks its
 * input before moving it in, and returns an empty string on success. Texture coordinates, normals
 * and triangles are checked against the current vertices, so a new mesh needs SetVertices first.
 */
#include "engine/render/mesh.h"

#include <cmath>

namespace engine {

// Tests the current triangles against the new count: with index 3 in use, a list of 3 vertices is
// refused. To shrink a mesh, replace the triangles first or call Clear.
std::string Mesh::SetVertices(std::vector<Vector3> vertices) {
  for (int index : triangles_)
    if (index >= static_cast<int>(vertices.size()))
      return "Mesh '" + name() + "': the triangles use vertex " + std::to_string(index) + " but only " +
             std::to_string(vertices.size()) + " vertices are given";
  vertices_ = std::move(vertices);
  // Lists of matching length are kept though the positions moved, so normals may need
  // RecalculateNormals afterwards.
  if (uv_.size() != vertices_.size()) uv_.clear();
  if (normals_.size() != vertices_.size()) normals_.clear();
  RecalculateBounds();
  ++revision_;
  return {};
}

std::string Mesh::SetUV(std::vector<Vector2> uv) {
  if (!uv.empty() && uv.size() != vertices_.size())
    return "Mesh '" + name() + "': " + std::to_string(uv.size()) + " texture coordinates for " +
           std::to_string(vertices_.size()) + " vertices";
  uv_ = std::move(uv);
  ++revision_;
  return {};
}

std::string Mesh::SetNormals(std::vector<Vector3> normals) {
  if (!normals.empty() && normals.size() != vertices_.size())
    return "Mesh '" + name() + "': " + std::to_string(normals.size()) + " normals for " +
           std::to_string(vertices_.size()) + " vertices";
  normals_ = std::move(normals);
  ++revision_;
  return {};
}

std::string Mesh::SetTriangles(std::vector<int> triangles) {
  if (triangles.size() % 3 != 0)
    return "Mesh '" + name() + "': " + std::to_string(triangles.size()) +
           " triangle indices is not a multiple of three";
  for (size_t i = 0; i < triangles.size(); ++i)
    if (triangles[i] < 0 || triangles[i] >= static_cast<int>(vertices_.size()))
      return "Mesh '" + name() + "': triangle index " + std::to_string(i) + " is " +
             std::to_string(triangles[i]) + ", outside 0.." +
             std::to_string(static_cast<int>(vertices_.size()) - 1);
  triangles_ = std::move(triangles);
  ++revision_;
  return {};
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> sums(vertices_.size());
  // Written as t + 2 < size because size() - 2 would wrap round to a huge unsigned value on an
  // empty list.
  for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
    int a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
    // Clockwise corners in a left-handed space: (b - a) x (c - a) points out of the front face,
    // with a length of twice the area, which weights larger faces more.
    Vector3 face = Vector3::Cross(vertices_[size_t(b)] - vertices_[size_t(a)],
                                  vertices_[size_t(c)] - vertices_[size_t(a)]);
    sums[size_t(a)] += face;
    sums[size_t(b)] += face;
    sums[size_t(c)] += face;
  }
  // Not Vector3::Normalize: its cut-off would zero the normals of finely divided small meshes.
  for (Vector3& n : sums) {
    float length = n.magnitude();
    // Unused vertices and those touched only by zero-area triangles have a zero sum, which must
    // not be divided.
    n = length > 0.0f ? n / length : Vector3::zero();
  }
  normals_ = std::move(sums);
  ++revision_;
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Starts from a real vertex, not the origin: x values 5 and 7 give 5..7, not 0..7.
  Vector3 lo = vertices_.front(), hi = vertices_.front();
  for (const Vector3& v : vertices_) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  bounds_.SetMinMax(lo, hi);
}

void Mesh::Clear() {
  vertices_.clear();
  uv_.clear();
  normals_.clear();
  triangles_.clear();
  bounds_ = Bounds();
  // Counted up, not reset, so a reader remembering an older number still notices the change.
  ++revision_;
}

}  // namespace engine
