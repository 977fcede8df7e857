#pragma once
// How a renderer draws: a colour, a shader name and named texture slots ("_MainTex" is the main
// texture), each holding an image (Texture2D) or a render texture. Materials are shared through
// std::shared_ptr: every renderer (or component field) holding the same pointer sees every change,
// which is how a render texture set on one material shows wherever that material is used.
// Unlike loaded images, a material is meant to be changed at run time.
//
// In content files a material field takes either a resource path, or an inline map:
//   material: {name: Paper, shader: Unlit/Texture, color: [1, 1, 1, 1], textures: {_MainTex: Images/paper}}
// where every key is optional and each texture value is an image resource path (or null).
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/asset.h"
#include "engine/assets/texture.h"
#include "engine/core/registry.h"
#include "engine/math/color.h"
#include "engine/render/render_texture.h"

namespace engine {

class Material : public Asset {
 public:
  static constexpr std::string_view kMainTexture = "_MainTex";
  static constexpr std::string_view kDefaultShader = "Standard";

  Material() = default;
  explicit Material(std::string shaderName) : shader(std::move(shaderName)) {}
  // A copy: same settings and textures (the texture objects themselves are shared), same name.
  Material(const Material& other) = default;
  Material& operator=(const Material&) = default;

  Color color = Color::white();
  std::string shader = std::string(kDefaultShader);

  // Slots hold Texture2D or RenderTexture; null clears the slot.
  void SetTexture(std::string_view slot, std::shared_ptr<Texture2D> texture);
  void SetTexture(std::string_view slot, std::shared_ptr<RenderTexture> texture);
  // Whatever the slot holds, or null.
  std::shared_ptr<Asset> GetTexture(std::string_view slot) const;
  std::shared_ptr<Texture2D> GetTexture2D(std::string_view slot) const;
  std::shared_ptr<RenderTexture> GetRenderTexture(std::string_view slot) const;
  bool HasTexture(std::string_view slot) const { return GetTexture(slot) != nullptr; }
  const std::map<std::string, std::shared_ptr<Asset>, std::less<>>& textures() const { return textures_; }

  std::shared_ptr<Asset> mainTexture() const { return GetTexture(kMainTexture); }
  void SetMainTexture(std::shared_ptr<Texture2D> texture) { SetTexture(kMainTexture, std::move(texture)); }
  void SetMainTexture(std::shared_ptr<RenderTexture> texture) {
    SetTexture(kMainTexture, std::move(texture));
  }

  std::string_view TypeName() const override { return "Material"; }

 private:
  void Put(std::string_view slot, std::shared_ptr<Asset> texture);
  std::map<std::string, std::shared_ptr<Asset>, std::less<>> textures_;
};

// Content form of a material field (see the top of this file). This specialisation replaces the
// generic asset reader, which would take resource paths only.
template <>
struct FieldTraits<std::shared_ptr<Material>> {
  static std::string Kind() { return "Material"; }
  static void Read(std::shared_ptr<Material>& f, const ContentValue& v, FieldContext& ctx);
  static std::string Dump(const std::shared_ptr<Material>& f);
};

}  // namespace engine
