/*
 * Keeps a material's textures by slot and converts materials from and to their content form. Both
 * SetTexture overloads store through Put, and the typed getters narrow what GetTexture finds.
 * Reading either loads a shared material by path or fills a new one from an inline map, handing it
 * over at the end, so a refused map leaves the field as it was. Dump goes the other way,
 * preferring the path.
 */
#include "engine/render/material.h"

namespace engine {

// Null erases the slot instead of being stored, so the map holds no null pointers. Dump relies on
// this when it dereferences each texture.
void Material::Put(std::string_view slot, std::shared_ptr<Asset> texture) {
  if (!texture) {
    if (auto it = textures_.find(slot); it != textures_.end()) textures_.erase(it);
    return;
  }
  textures_.insert_or_assign(std::string(slot), std::move(texture));
}

void Material::SetTexture(std::string_view slot, std::shared_ptr<Texture2D> texture) {
  Put(slot, std::move(texture));
}
void Material::SetTexture(std::string_view slot, std::shared_ptr<RenderTexture> texture) {
  Put(slot, std::move(texture));
}

std::shared_ptr<Asset> Material::GetTexture(std::string_view slot) const {
  auto it = textures_.find(slot);
  return it == textures_.end() ? nullptr : it->second;
}

// Null for an empty slot and also for one holding a render texture; GetTexture tells the two
// apart.
std::shared_ptr<Texture2D> Material::GetTexture2D(std::string_view slot) const {
  return std::dynamic_pointer_cast<Texture2D>(GetTexture(slot));
}

std::shared_ptr<RenderTexture> Material::GetRenderTexture(std::string_view slot) const {
  return std::dynamic_pointer_cast<RenderTexture>(GetTexture(slot));
}

namespace {

// Copies the map value but moves its line and column to the key at this index, so an error points
// at the key. Without a mark for that key the map's own position stays.
ContentValue KeyPosition(const ContentValue& map, size_t index) {
  ContentValue at = map;
  if (index < map.keyMarks.size()) std::tie(at.line, at.column) = map.keyMarks[index];
  return at;
}

void ReadTextures(Material& m, const ContentValue& v, FieldContext& ctx) {
  if (v.isNull()) return;
  if (!v.isMap()) {
    ctx.Fail(v, "expected material textures as a map of slot: image path, found " + detail::DescribeValue(v));
    return;
  }
  for (const auto& [slot, path] : v.entries) {
    if (path.isNull()) continue;
    if (!path.isScalar()) {
      ctx.Fail(path, "expected an image resource path for texture slot '" + slot + "', found " +
                         detail::DescribeValue(path));
      continue;
    }
    // A load that gives no Texture2D leaves the slot unset, and the remaining slots are still
    // read.
    if (auto texture = std::dynamic_pointer_cast<Texture2D>(ctx.LoadAsset(path, typeid(Texture2D))))
      m.SetTexture(slot, std::move(texture));
  }
}

}  // namespace

void FieldTraits<std::shared_ptr<Material>>::Read(std::shared_ptr<Material>& f, const ContentValue& v,
                                                  FieldContext& ctx) {
  if (v.isNull()) {
    f.reset();
    return;
  }
  if (v.isScalar()) {
    // The result is assigned even when the load or cast gives null, so the field's former material
    // is not kept here.
    f = std::dynamic_pointer_cast<Material>(ctx.LoadAsset(v, typeid(Material)));
    return;
  }
  if (!v.isMap()) {
    ctx.Fail(v, "expected a material as a resource path or a map {name, shader, color, textures}, found " +
                    detail::DescribeValue(v));
    return;
  }
  static const std::vector<std::string> kKeys = {"name", "shader", "color", "textures"};
  auto material = std::make_shared<Material>();
  // Cleared by unknown keys alone. The loop still goes on after one, so a map with two misspelt
  // keys gets both reported.
  bool ok = true;
  for (size_t i = 0; i < v.entries.size(); ++i) {
    const auto& [key, value] = v.entries[i];
    if (key == "name") {
      std::string name;
      FieldTraits<std::string>::Read(name, value, ctx);
      material->SetName(std::move(name));
    } else if (key == "shader") {
      FieldTraits<std::string>::Read(material->shader, value, ctx);
    } else if (key == "color") {
      FieldTraits<Color>::Read(material->color, value, ctx);
    } else if (key == "textures") {
      ReadTextures(*material, value, ctx);
    } else {
      std::string near = NearestName(key, kKeys);
      ctx.Fail(KeyPosition(v, i), "unknown material key '" + key + "'" +
                                      (near.empty() ? "" : " (did you mean '" + near + "'?)") +
                                      "; keys: name, shader, color, textures");
      ok = false;
    }
  }
  if (ok) f = std::move(material);
}

std::string FieldTraits<std::shared_ptr<Material>>::Dump(const std::shared_ptr<Material>& f) {
  if (!f) return "null";
  if (!f->path().empty()) return f->path();
  std::string s =
      "{name: " + f->name() + ", shader: " + f->shader + ", color: " + FieldTraits<Color>::Dump(f->color);
  if (!f->textures().empty()) {
    s += ", textures: {";
    bool first = true;
    // The map is ordered by slot name, so equal materials list their textures in the same order.
    for (const auto& [slot, texture] : f->textures()) {
      s += (first ? "" : ", ") + slot + ": " + (texture->path().empty() ? texture->name() : texture->path());
      first = false;
    }
    s += "}";
  }
  return s + "}";
}

}  // namespace engine
