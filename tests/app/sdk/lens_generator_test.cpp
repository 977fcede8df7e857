/*
 * Checks the distortion formula on its own, then the two eye meshes a generator builds from a
 * headset record. The fixture supplies a world, a spawn point and a material; its tests pass
 * records to AdjustLens() and read positions, vertices and texture coordinates from the eyes. The
 * generator is also held by the static instance(), so a fixture must give it up before the next
 * one starts.
 */
#include "app/sdk/lens_generator.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace {

using engine::Vector2;
using FlennCube::HeadsetsConfigurationData;

HeadsetsConfigurationData Record(Vector2 size, Vector2 positions, Vector2 coefficients) {
  HeadsetsConfigurationData conf;
  conf.size = size;
  conf.positions = positions;
  conf.distortionCoefficients = coefficients;
  return conf;
}

class LensGeneratorTest : public ::testing::Test {
 protected:
  LensGeneratorTest() {
    rig = world.CreateGameObject("HeadsetViewSetup");
    spawn = world.CreateGameObject("Eyes");
    spawn->transform()->SetParent(rig->transform(), false);
    lens = world.CreateGameObject("Lens")->AddComponent<LensGenerator>();
    lens->spawnLocation = spawn->transform();
    lens->renderTextureMaterial = material;
  }
  // Destroys the generator at once: one left registered would make the next test's generator
  // remove itself, as ASecondGeneratorRemovesItsObject shows.
  ~LensGeneratorTest() override { world.DestroyImmediate(lens->gameObject()); }

  // Needs a previous AdjustLens(), and must be fetched again after each further call, which
  // replaces the eyes.
  const engine::Mesh& MeshOf(int eye) const { return *lens->eye(eye)->GetComponent<engine::MeshFilter>()->mesh; }

  engine::World world;
  engine::GameObject* rig = nullptr;
  engine::GameObject* spawn = nullptr;
  LensGenerator* lens = nullptr;
  std::shared_ptr<engine::Material> material = std::make_shared<engine::Material>();
};

// The cases fit d = p - 0.5, r^2 = |d|^2, c = 1 + k1 r^2 + k2 r^4 and the result 0.5 + c d. For
// (1, 0) with k1 = -0.2, r^2 is 0.5 and c is 0.9, giving 0.5 + 0.45 = 0.95 and 0.5 - 0.45 = 0.05.
TEST(LensDistortion, MapsGridPointsAsThePolynomialSays) {
  struct Case {
    Vector2 p;
    float k1, k2;
    Vector2 expected;
  };
  const Case cases[] = {
      {{0, 0}, 0, 0, {0, 0}},             // no coefficients: the plain grid
      {{0.25f, 0.8f}, 0, 0, {0.25f, 0.8f}},
      {{1, 1}, 0, 0, {1, 1}},
      {{0.5f, 0.5f}, 0.7f, -0.3f, {0.5f, 0.5f}},  // the centre never moves
      {{0, 0}, 0.2f, 0, {-0.05f, -0.05f}},        // r^2 = 0.5, c = 1.1
      {{1, 0.5f}, 0, 1, {1.03125f, 0.5f}},        // k2 alone: r^4 = 0.0625, c = 1.0625
      {{1, 0}, -0.2f, 0, {0.95f, 0.05f}},         // negative k1 pulls inwards
  };
  for (const Case& c : cases) {
    Vector2 got = LensGenerator::ApplyDistortion(c.p, c.k1, c.k2);
    EXPECT_NEAR(got.x, c.expected.x, 1e-6f) << c.p.x << "," << c.p.y << " k1=" << c.k1 << " k2=" << c.k2;
    EXPECT_NEAR(got.y, c.expected.y, 1e-6f) << c.p.x << "," << c.p.y << " k1=" << c.k1 << " k2=" << c.k2;
  }
}

TEST_F(LensGeneratorTest, NoEyesBeforeTheFirstAdjust) {
  EXPECT_FALSE(lens->hasEyes());
  EXPECT_EQ(spawn->transform()->childCount(), 0);
}

TEST_F(LensGeneratorTest, EyesAreGridMeshesUnderTheSpawnLocation) {
  lens->AdjustLens(Record({2, 1}, {6, 3}, {0.2f, 0}));
  ASSERT_EQ(spawn->transform()->childCount(), 2);
  for (int e = 0; e < 2; ++e) {
    engine::GameObject* eye = lens->eye(e);
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->name(), e == 0 ? "L" : "R");
    EXPECT_EQ(eye->layer(), 29);
    EXPECT_EQ(eye->transform()->parent(), spawn->transform());
    EXPECT_EQ(eye->transform()->localScale(), engine::Vector3(1, 1, 1));
    // The y of positions has no effect.
    EXPECT_EQ(eye->transform()->localPosition(), engine::Vector3(e == 0 ? -3.0f : 3.0f, 0, 0));
    EXPECT_EQ(eye->GetComponent<engine::MeshRenderer>()->sharedMaterial(), material);

    const engine::Mesh& mesh = MeshOf(e);
    // 21 by 21 points make 441 vertices, and 20 by 20 cells of two triangles make 2400 indices.
    // Asserted first, because the fixed indices below could otherwise read out of bounds.
    ASSERT_EQ(mesh.vertexCount(), 441);
    ASSERT_EQ(mesh.triangles().size(), 6u * 400u);
    ASSERT_EQ(mesh.normals().size(), 441u);
    // Row by row, centred on the eye's origin: column j, row i is index i * 21 + j.
    EXPECT_EQ(mesh.vertices()[0], engine::Vector3(-1, -0.5f, 0));
    EXPECT_EQ(mesh.vertices()[20], engine::Vector3(1, -0.5f, 0));
    EXPECT_EQ(mesh.vertices()[440], engine::Vector3(1, 0.5f, 0));
    // Index 220 is 10 * 21 + 10, the middle of the grid.
    EXPECT_NEAR(mesh.vertices()[220].x, 0, 1e-6f);
    EXPECT_NEAR(mesh.vertices()[220].y, 0, 1e-6f);
    EXPECT_NEAR(mesh.uv()[220].x, 0.5f, 1e-6f);
    EXPECT_NEAR(mesh.uv()[220].y, 0.5f, 1e-6f);
    // Distortion moves the texture coordinates alone: the corner vertex stays at (-1, -0.5), while
    // its uv becomes 0.5 - 0.5 * 1.1 = -0.05, outside the 0 to 1 range.
    EXPECT_NEAR(mesh.uv()[0].x, -0.05f, 1e-6f);
    EXPECT_NEAR(mesh.uv()[0].y, -0.05f, 1e-6f);
    // The first cell's two triangles, and faces toward the camera (-z).
    std::vector<int> firstCell(mesh.triangles().begin(), mesh.triangles().begin() + 6);
    // Up first, then right, is clockwise as seen from -z, which yields the normal checked next.
    EXPECT_EQ(firstCell, (std::vector<int>{0, 21, 1, 1, 21, 22}));
    EXPECT_NEAR(mesh.normals()[220].z, -1, 1e-5f);
  }
  EXPECT_EQ(lens->distortionCoefficient(), Vector2(0.2f, 0));
}

TEST_F(LensGeneratorTest, ZeroCoefficientsLeaveThePlainGrid) {
  lens->AdjustLens(Record({1, 1}, {0, 0}, {0, 0}));
  const engine::Mesh& mesh = MeshOf(1);
  for (int i = 0; i <= 20; ++i)
    for (int j = 0; j <= 20; ++j) {
      const Vector2& uv = mesh.uv()[i * 21 + j];
      EXPECT_FLOAT_EQ(uv.x, j / 20.0f);
      EXPECT_FLOAT_EQ(uv.y, i / 20.0f);
    }
}

TEST_F(LensGeneratorTest, EachAdjustReplacesBothEyes) {
  lens->AdjustLens(Record({1, 1}, {6, 0}, {0, 0}));
  // The Ref turns null once its object is destroyed, so the old eye is shown to be gone without
  // running the world a step.
  engine::Ref<engine::GameObject> oldLeft = lens->eye(0);
  lens->AdjustLens(Record({1, 1}, {2, 0}, {0.1f, 0}));
  EXPECT_EQ(oldLeft, nullptr);
  EXPECT_EQ(spawn->transform()->childCount(), 2);
  int eyes = 0;
  // Searches the whole world, so an old eye merely detached from the spawn point would be counted
  // too.
  world.ForEachObject([&](engine::GameObject& go) { eyes += go.name() == "L" || go.name() == "R"; });
  EXPECT_EQ(eyes, 2);
  EXPECT_EQ(lens->eye(1)->transform()->localPosition(), engine::Vector3(1, 0, 0));
}

TEST_F(LensGeneratorTest, ASecondGeneratorRemovesItsObject) {
  engine::GameObject* other = world.CreateGameObject("OtherLens");
  // Taken before AddComponent(), which destroys the object during the call; other must not be used
  // after that.
  engine::Ref<engine::GameObject> ref = other;
  other->AddComponent<LensGenerator>();
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(LensGenerator::instance(), lens);
}

}  // namespace
