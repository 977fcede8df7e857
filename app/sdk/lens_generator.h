#pragma once
// Builds the two eyes of the headset view: flat grid meshes side by side under `spawnLocation`,
// each showing the whole headset render texture through texture coordinates pre-distorted with a
// two-coefficient radial polynomial, so that the headset's lens cancels the distortion out.
//
// The eyes are "L" (index 0) and "R" (index 1), on layer 29, at x = -/+ half the record's
// `positions.x`. Meshes are built only by AdjustLens (when the headset changes), never per frame;
// each call replaces both eyes, so there are never more than two.
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "app/sdk/headset_compatibility_core.h"
#include "engine/core/engine.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

class LensGenerator : public engine::Behaviour {
  ENGINE_COMPONENT(LensGenerator, engine::Behaviour)

 public:
  static constexpr int kEyeLayer = 29;
  static constexpr std::string_view kLeftEyeName = "L";
  static constexpr std::string_view kRightEyeName = "R";

  static LensGenerator* instance() { return s_instance.get(); }

  // Samples the headset render texture; left empty, the eyes share the SDK root's `videoTexture`,
  // which receives that texture.
  std::shared_ptr<engine::Material> renderTextureMaterial;
  engine::Ref<engine::Transform> spawnLocation;             // parent of the eyes, in the headset rig

  void Awake() override;
  void OnDestroy() override;

  // Replaces both eyes with ones built for this headset record.
  void AdjustLens(const FlennCube::HeadsetsConfigurationData& confData);

  // The texture coordinate a grid point p (0..1 on both axes) samples, for coefficients k1, k2.
  static engine::Vector2 ApplyDistortion(engine::Vector2 p, float k1, float k2);

  // The current eyes, "L" then "R"; none before the first AdjustLens.
  bool hasEyes() const { return activeEyes_[0] || activeEyes_[1]; }
  engine::GameObject* eye(int index) const { return activeEyes_[index].get(); }
  int xDivisions() const { return xDivisions_; }
  int yDivisions() const { return yDivisions_; }
  engine::Vector2 dimensions() const { return dimensions_; }
  engine::Vector2 position() const { return position_; }
  engine::Vector2 distortionCoefficient() const { return distortionCoefficient_; }
  // Vertex positions of the mesh built last.
  const std::vector<engine::Vector3>& vertices() const { return vertices_; }

 private:
  std::array<engine::Ref<engine::GameObject>, 2> GenerateEyes();
  std::shared_ptr<engine::Mesh> GenerateMesh();
  std::shared_ptr<engine::Material> EyeMaterial() const;

  int xDivisions_ = 20;
  int yDivisions_ = 20;
  engine::Vector2 dimensions_{1, 1};
  engine::Vector2 position_{0, 0};
  float k1Co_ = 0;
  float k2Co_ = 0;
  engine::Vector2 distortionCoefficient_{0, 0};
  std::vector<engine::Vector3> vertices_;
  std::array<engine::Ref<engine::GameObject>, 2> activeEyes_;

  static inline engine::Ref<LensGenerator> s_instance;
};
