#pragma once
// A loaded object tree: the template root lives in the world as a template object (never live)
// and goes away with the asset.
#include "engine/assets/asset.h"
#include "engine/core/game_object.h"

namespace engine {

class TemplateAsset final : public Asset {
 public:
  explicit TemplateAsset(GameObject* root) : root_(root) {}
  ~TemplateAsset() override {
    if (GameObject* r = root_.get()) r->world()->DestroyImmediate(r);
  }
  TemplateAsset(const TemplateAsset&) = delete;
  TemplateAsset& operator=(const TemplateAsset&) = delete;

  GameObject* root() const { return root_.get(); }
  std::string_view TypeName() const override { return "GameObject"; }

 private:
  Ref<GameObject> root_;
};

}  // namespace engine
