/*
 * Checks that a mesh keeps its arrays consistent and derives bounds and normals correctly. Setters
 * return an empty string on success or a message on refusal, and refused input must leave the mesh
 * and its revision as they were. Most tests start from a flat grid built here, whose size and
 * facing are easy to work out by hand.
 */
#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace engine {
namespace {

// A grid of cols x rows cells over [-0.5, 0.5]^2 in the z = 0 plane, vertices row by row, two
// triangles per cell wound (a, a + cols + 1, a + 1), (a + 1, a + cols + 1, a + cols + 2).
std::shared_ptr<Mesh> Grid(int cols, int rows) {
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;
  for (int i = 0; i <= rows; ++i)
    for (int j = 0; j <= cols; ++j) {
      vertices.push_back({float(j) / cols - 0.5f, float(i) / rows - 0.5f, 0});
      uv.push_back({float(j) / cols, float(i) / rows});
    }
  std::vector<int> triangles;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      // The cell's lower left vertex; a row holds cols + 1 vertices. With 20 columns, row 1 and
      // column 2 give a = 23, the vertex above is 44, and the triangles are 23, 44, 24 and 24, 44,
      // 45.
      int a = i * (cols + 1) + j;
      triangles.insert(triangles.end(), {a, a + cols + 1, a + 1, a + 1, a + cols + 1, a + cols + 2});
    }
  auto mesh = std::make_shared<Mesh>();
  // Vertices go first because coordinates and indices are checked against their number.
  EXPECT_EQ(mesh->SetVertices(vertices), "");
  EXPECT_EQ(mesh->SetUV(uv), "");
  EXPECT_EQ(mesh->SetTriangles(triangles), "");
  return mesh;
}

TEST(MeshTest, GridFacesTheCameraAndIsBounded) {
  auto mesh = Grid(20, 20);
  // 20 cells need 21 vertices along each side, so 21 * 21 = 441; 400 cells with two triangles each
  // give 6 * 400 indices.
  EXPECT_EQ(mesh->vertexCount(), 441);
  EXPECT_EQ(mesh->triangles().size(), 6u * 400u);
  EXPECT_EQ(mesh->bounds().center, Vector3::zero());
  EXPECT_EQ(mesh->bounds().size(), Vector3(1, 1, 0));

  mesh->RecalculateNormals();
  ASSERT_EQ(mesh->normals().size(), 441u);
  for (const Vector3& n : mesh->normals()) {
    EXPECT_NEAR(n.x, 0, 1e-6f);
    EXPECT_NEAR(n.y, 0, 1e-6f);
    EXPECT_NEAR(n.z, -1, 1e-6f) << "clockwise as seen from -z faces -z, toward a camera looking along +z";
  }
}

TEST(MeshTest, NormalsOfTinyTrianglesAreStillUnitLength) {
  auto mesh = std::make_shared<Mesh>();
  // The cross product of these edges is only 1e-8 long, so a normalize that treats short vectors
  // as zero would lose the normal.
  ASSERT_EQ(mesh->SetVertices({{0, 0, 0}, {0, 1e-4f, 0}, {1e-4f, 0, 0}}), "");
  ASSERT_EQ(mesh->SetTriangles({0, 1, 2}), "");
  mesh->RecalculateNormals();
  EXPECT_NEAR(mesh->normals()[0].z, -1, 1e-5f);
}

TEST(MeshTest, NormalsAverageTheFacesAroundAVertex) {
  // Two faces meeting at a right angle along the y axis: one facing -z, one facing -x.
  auto mesh = std::make_shared<Mesh>();
  ASSERT_EQ(mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}}), "");
  ASSERT_EQ(mesh->SetTriangles({0, 1, 2, 3, 1, 0}), "");
  mesh->RecalculateNormals();
  const float s = std::sqrt(0.5f);
  // The faces give (0, 0, -1) and (-1, 0, 0); their sum scaled to unit length has -0.707 in x and
  // z. Their areas are equal, so weighting by area would change nothing.
  EXPECT_NEAR(mesh->normals()[0].x, -s, 1e-5f);
  EXPECT_NEAR(mesh->normals()[0].z, -s, 1e-5f);
  // Vertex 4 sits at the same position as vertex 1, so normals are gathered by index and not by
  // position.
  EXPECT_EQ(mesh->normals()[4], Vector3::zero()) << "no triangle uses it";
}

TEST(MeshTest, InputThatBreaksTheInvariantsIsRefusedAndChangesNothing) {
  auto mesh = Grid(1, 1);  // 4 vertices, 2 triangles
  mesh->SetName("Eye");
  // A copy, so the comparison at the end would notice a change to the mesh's own array.
  const auto before = mesh->triangles();
  const uint64_t revision = mesh->revision();
  struct Case {
    const char* what;
    std::function<std::string()> apply;
    const char* mentions;
  };
  // Valid indices are 0 to 3, so 4 is the first one out of range. The last case shrinks the
  // vertices to one while triangles still refer to the others.
  std::vector<Case> cases = {
      {"index past the end",
       [&] {
         return mesh->SetTriangles({0, 1, 4});
       },
       "outside 0..3"},
      {"negative index",
       [&] {
         return mesh->SetTriangles({0, -1, 2});
       },
       "is -1"},
      {"not whole triangles",
       [&] {
         return mesh->SetTriangles({0, 1});
       },
       "multiple of three"},
      {"uv count",
       [&] {
         return mesh->SetUV({{0, 0}});
       },
       "1 texture coordinates for 4 vertices"},
      {"normal count",
       [&] {
         return mesh->SetNormals({{0, 0, -1}});
       },
       "1 normals"},
      {"vertices the triangles need",
       [&] {
         return mesh->SetVertices({{0, 0, 0}});
       },
       "triangles use vertex"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error = c.apply();
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    EXPECT_NE(error.find("Eye"), std::string::npos) << "names the mesh: " << error;
  }
  EXPECT_EQ(mesh->triangles(), before);
  EXPECT_EQ(mesh->vertexCount(), 4);
  EXPECT_EQ(mesh->uv().size(), 4u);
  EXPECT_EQ(mesh->revision(), revision);
}

TEST(MeshTest, NewVerticesMoveTheBoundsAndDropMismatchedAttributes) {
  auto mesh = Grid(1, 1);
  // The grid's triangles use vertex 3, and three vertices allow only 0 to 2, so the indices must
  // go before the shorter array is accepted.
  ASSERT_EQ(mesh->SetTriangles({}), "");
  ASSERT_EQ(mesh->SetVertices({{-1, 0, 2}, {3, 5, 2}, {0, -2, 4}}), "");
  EXPECT_EQ(mesh->bounds().min(), Vector3(-1, -2, 2));
  EXPECT_EQ(mesh->bounds().max(), Vector3(3, 5, 4));
  EXPECT_TRUE(mesh->uv().empty()) << "4 coordinates no longer fit 3 vertices";
  mesh->Clear();
  EXPECT_EQ(mesh->vertexCount(), 0);
  EXPECT_EQ(mesh->bounds(), Bounds());
}

}  // namespace
}  // namespace engine
