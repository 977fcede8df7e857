#pragma once
// The GPU side of the scene's textures: images uploaded once, on first use, and render textures
// as framebuffers. Entries follow their assets: an entry whose asset has gone is released at the
// next Sweep (the scene's "release unused assets" frees GPU memory too). A new asset at the
// address of a gone one is never mistaken for it, as each entry keeps a weak reference.
#include "frontend/gl/gl_api.h"

#include <memory>
#include <unordered_map>

#include "engine/assets/texture.h"
#include "engine/render/render_texture.h"

namespace frontend {

struct RenderTarget {
  GLuint framebuffer = 0;
  GLuint color = 0;
  GLuint depth = 0;
  int width = 0;
  int height = 0;
};

class GpuTextures {
 public:
  GpuTextures() = default;
  ~GpuTextures();
  GpuTextures(const GpuTextures&) = delete;
  GpuTextures& operator=(const GpuTextures&) = delete;

  // A 1 x 1 white texel for untextured drawing.
  GLuint white();
  GLuint Texture(const std::shared_ptr<engine::Texture2D>& texture);
  const RenderTarget& Target(const std::shared_ptr<engine::RenderTexture>& texture);
  // The target made for `texture`, or null when none has been (nothing is made here).
  const RenderTarget* FindTarget(const std::shared_ptr<engine::RenderTexture>& texture) const;
  // The texture to sample for a material slot's asset (an image or a render texture); white for
  // none or another kind.
  GLuint Sampled(const std::shared_ptr<engine::Asset>& asset);
  // Releases entries whose assets are gone.
  void Sweep();

  size_t textureCount() const { return textures_.size(); }
  size_t targetCount() const { return targets_.size(); }

 private:
  struct TextureEntry {
    std::weak_ptr<engine::Texture2D> asset;
    GLuint name = 0;
  };
  struct TargetEntry {
    std::weak_ptr<engine::RenderTexture> asset;
    RenderTarget target;
  };
  static void Release(RenderTarget& target);

  GLuint white_ = 0;
  std::unordered_map<const engine::Texture2D*, TextureEntry> textures_;
  std::unordered_map<const engine::RenderTexture*, TargetEntry> targets_;
};

// A framebuffer with a colour texture and a depth buffer of the size given; false when the driver
// refuses it.
bool MakeRenderTarget(int width, int height, RenderTarget* out);
void DestroyRenderTarget(RenderTarget* target);

}  // namespace frontend
