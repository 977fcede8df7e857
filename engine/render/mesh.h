#pragma once
// Triangle meshes: vertex positions, optional texture coordinates and normals (one per vertex), and
// a triangle index list (three indices per triangle). Meshes are shared (MeshFilter holds a
// std::shared_ptr) and may be changed at run time.
//
// Invariants: uv() and normals() are empty or exactly as long as vertices(); every triangle index
// is below the vertex count; bounds() encloses the vertices. Setters refuse input that would break
// them, returning an error text and leaving the mesh unchanged.
//
// Winding: seen from the side a triangle faces, its corners run clockwise (left-handed space), so a
// quad in the z = 0 plane wound (bottom-left, top-left, bottom-right) faces -z, toward a camera
// looking along +z.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/math/bounds.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

class Mesh : public Asset {
 public:
  Mesh() = default;

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<int>& triangles() const { return triangles_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  // Local-space box around the vertices; zero-sized at the origin for an empty mesh.
  const Bounds& bounds() const { return bounds_; }

  // Replaces the positions and recomputes the bounds. Refused when the triangles use an index
  // the new list lacks. uv or normals of another length than the new list are dropped.
  std::string SetVertices(std::vector<Vector3> vertices);
  // Empty, or one per vertex.
  std::string SetUV(std::vector<Vector2> uv);
  std::string SetNormals(std::vector<Vector3> normals);
  // A multiple of three indices, each in 0..vertexCount-1.
  std::string SetTriangles(std::vector<int> triangles);

  // Per-vertex normals from the triangles: each triangle adds its area-weighted face normal to its
  // three corners, then each sum is normalised. A vertex no triangle uses gets (0, 0, 0).
  void RecalculateNormals();
  void RecalculateBounds();
  // Empties every list.
  void Clear();

  // Bumped by every change, so a front end can tell when to upload the mesh again.
  uint64_t revision() const { return revision_; }

  std::string_view TypeName() const override { return "Mesh"; }

 private:
  std::vector<Vector3> vertices_;
  std::vector<Vector2> uv_;
  std::vector<Vector3> normals_;
  std::vector<int> triangles_;
  Bounds bounds_;
  uint64_t revision_ = 0;
};

}  // namespace engine
