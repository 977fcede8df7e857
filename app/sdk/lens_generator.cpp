/*
 * Turns a headset record into two textured grid meshes. AdjustLens first copies the record into
 * members, because GenerateEyes and GenerateMesh read their measurements from there and take no
 * arguments. It then swaps the eye pair and lets the SDK root fit its main camera. Awake and
 * OnDestroy keep the single shared instance.
 */
#include "app/sdk/lens_generator.h"

#include <string>

#include "app/sdk/flenn_cube_sdk.h"

#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

void LensGenerator::Awake() {
  // A second generator removes its whole game object and returns before touching s_instance, so
  // the first one stays registered.
  if (instance() && instance() != this) {
    world()->DestroyImmediate(gameObject());
    return;
  }
  s_instance = this;
}

void LensGenerator::OnDestroy() {
  // The check keeps a destroyed duplicate from clearing the pointer to the live generator.
  if (instance() == this) s_instance = nullptr;
}

// Scales the offset from the centre (0.5, 0.5), which itself stays fixed. With p = (1, 0.5), k1 =
// 0.2 and k2 = 0.1, r2 is 0.25 and c is 1.05625, giving x = 1.028125, so results can leave 0..1.
engine::Vector2 LensGenerator::ApplyDistortion(engine::Vector2 p, float k1, float k2) {
  engine::Vector2 d(p.x - 0.5f, p.y - 0.5f);
  float r2 = d.x * d.x + d.y * d.y;
  float c = 1 + k1 * r2 + k2 * r2 * r2;
  return engine::Vector2(d.x * c + 0.5f, d.y * c + 0.5f);
}

void LensGenerator::AdjustLens(const FlennCube::HeadsetsConfigurationData& confData) {
  for (engine::Ref<engine::GameObject>& eye : activeEyes_) {
    if (engine::GameObject* go = eye.get()) world()->DestroyImmediate(go);
    eye = nullptr;
  }
  dimensions_ = confData.size;
  position_ = confData.positions;
  distortionCoefficient_ = confData.distortionCoefficients;
  k1Co_ = distortionCoefficient_.x;
  k2Co_ = distortionCoefficient_.y;
  activeEyes_ = GenerateEyes();
  // Runs last, once activeEyes_ holds the new pair.
  if (FlennCube::FlennCubeSDK* sdk = FlennCube::FlennCubeSDK::instance()) sdk->FitMainCameraToEyes();
}

std::array<engine::Ref<engine::GameObject>, 2> LensGenerator::GenerateEyes() {
  std::array<engine::Ref<engine::GameObject>, 2> eyes;
  for (int index = 0; index < 2; ++index) {
    engine::GameObject* go = world()->CreateGameObject(std::string(index == 0 ? kLeftEyeName : kRightEyeName));
    go->AddComponent<engine::MeshFilter>()->mesh = GenerateMesh();
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    engine::Transform* t = go->transform();
    t->SetParent(spawnLocation.get(), false);
    t->SetLocalPosition(engine::Vector3(0, 0, 0));
    t->SetLocalScale(engine::Vector3(1, 1, 1));
    t->SetLocalRotation(engine::Quaternion::identity());
    // A distance of 0.06 puts the eyes at -0.03 and 0.03.
    float half = 0.5f * position_.x;
    t->SetLocalPosition(engine::Vector3(index == 0 ? -half : half, 0, 0));
    renderer->SetSharedMaterial(EyeMaterial());
    go->SetLayer(kEyeLayer);
    eyes[index] = go;
  }
  return eyes;
}

std::shared_ptr<engine::Material> LensGenerator::EyeMaterial() const {
  // An assigned material wins; without one and without an SDK root the result is null.
  if (renderTextureMaterial) return renderTextureMaterial;
  FlennCube::FlennCubeSDK* sdk = FlennCube::FlennCubeSDK::instance();
  return sdk ? sdk->videoTexture : nullptr;
}

std::shared_ptr<engine::Mesh> LensGenerator::GenerateMesh() {
  // Points outnumber cells by one per axis: 20 by 20 divisions give 21 by 21 points.
  const int columns = xDivisions_ + 1;
  const int rows = yDivisions_ + 1;
  vertices_.clear();
  vertices_.reserve(static_cast<size_t>(columns) * rows);
  std::vector<engine::Vector2> uv;
  uv.reserve(vertices_.capacity());
  const float xd = static_cast<float>(xDivisions_);
  const float yd = static_cast<float>(yDivisions_);
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      vertices_.emplace_back(dimensions_.x * j / xd - dimensions_.x * 0.5f, dimensions_.y * i / yd - dimensions_.y * 0.5f,
                             0.0f);
      uv.push_back(ApplyDistortion(engine::Vector2(j / xd, i / yd), k1Co_, k2Co_));
    }
  }
  std::vector<int> triangles;
  triangles.reserve(6 * static_cast<size_t>(xDivisions_) * yDivisions_);
  for (int i = 0; i < yDivisions_; ++i) {
    for (int j = 0; j < xDivisions_; ++j) {
      // Relies on the row-by-row vertex order above, where adding `columns` moves up one row. For
      // i = 1, j = 2 and 21 columns, a is 23 and the cell becomes triangles 23, 44, 24 and 24, 44,
      // 45.
      int a = i * columns + j;
      triangles.insert(triangles.end(), {a, a + columns, a + 1, a + 1, a + columns, a + columns + 1});
    }
  }
  auto mesh = std::make_shared<engine::Mesh>();
  // Not moved, unlike the other two lists, since vertices() still hands this one out.
  mesh->SetVertices(vertices_);
  mesh->SetUV(std::move(uv));
  mesh->SetTriangles(std::move(triangles));
  mesh->RecalculateNormals();
  return mesh;
}
