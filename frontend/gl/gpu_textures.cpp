/*
 * Turns engine images and render textures into GL objects and caches them by asset address, with a
 * weak reference in each entry to tell whether the address still belongs to the same asset.
 * Sampled chooses between the image path, which uploads pixels, and the render texture path, which
 * builds a framebuffer, and falls back on a shared white texel. Sweep and the destructor delete GL
 * objects, so they need the GL context current just as creation does. Creating an entry changes
 * the GL texture binding, so callers bind what they draw with afterwards.
 */
#include "frontend/gl/gpu_textures.h"

#include <algorithm>

#include "frontend/gl/driver_allocations.h"

namespace frontend {

namespace {

GLuint Upload(int width, int height, const uint8_t* rgba) {
  DriverAllocations driver;
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows are stored bottom to top, as GL expects them: no flip.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // The minifying filter set below reads the smaller levels; without them the texture would be
  // incomplete.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return name;
}

}  // namespace

// Builds into a local and copies it out only on success, so a refusal leaves `out` as it was.
// Sizes below 1 become 1.
bool MakeRenderTarget(int width, int height, RenderTarget* out) {
  DriverAllocations driver;
  RenderTarget t;
  t.width = std::max(1, width);
  t.height = std::max(1, height);
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Only level 0 exists here, so a mipmap filter would make the texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, t.width, t.height);
  glGenFramebuffers(1, &t.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Leaves framebuffer 0 bound, not the one bound before the call, so a caller in the middle of
  // drawing must bind its own again.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    DestroyRenderTarget(&t);
    return false;
  }
  *out = t;
  return true;
}

// Names of 0 are skipped and the struct is reset, so a second call on it deletes nothing.
void DestroyRenderTarget(RenderTarget* t) {
  if (t->framebuffer) glDeleteFramebuffers(1, &t->framebuffer);
  if (t->color) glDeleteTextures(1, &t->color);
  if (t->depth) glDeleteRenderbuffers(1, &t->depth);
  *t = RenderTarget{};
}

GpuTextures::~GpuTextures() {
  for (auto& [key, e] : textures_) glDeleteTextures(1, &e.name);
  for (auto& [key, e] : targets_) DestroyRenderTarget(&e.target);
  if (white_) glDeleteTextures(1, &white_);
}

GLuint GpuTextures::white() {
  if (!white_) {
    const uint8_t texel[4] = {255, 255, 255, 255};
    white_ = Upload(1, 1, texel);
  }
  return white_;
}

// Pixels are read only at the first upload; while the asset lives, later calls return the same
// name. A null or empty image gets the white texel.
GLuint GpuTextures::Texture(const std::shared_ptr<engine::Texture2D>& texture) {
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return white();
  auto it = textures_.find(texture.get());
  if (it != textures_.end()) {
    if (it->second.asset.lock() == texture) return it->second.name;
    glDeleteTextures(1, &it->second.name);  // a gone asset's address, reused
    textures_.erase(it);
  }
  GLuint name = Upload(texture->width(), texture->height(), texture->pixels().data());
  textures_[texture.get()] = TextureEntry{texture, name};
  return name;
}

// `texture` must not be null. The reference stays good until its entry is erased, by Sweep for
// example.
const RenderTarget& GpuTextures::Target(const std::shared_ptr<engine::RenderTexture>& texture) {
  auto it = targets_.find(texture.get());
  if (it != targets_.end()) {
    if (it->second.asset.lock() == texture) return it->second.target;
    DestroyRenderTarget(&it->second.target);
    targets_.erase(it);
  }
  TargetEntry entry{texture, {}};
  // On refusal the entry is still stored, with every name 0: FindTarget then gives null and
  // Sampled gives white.
  MakeRenderTarget(texture->width(), texture->height(), &entry.target);
  return (targets_[texture.get()] = entry).target;
}

const RenderTarget* GpuTextures::FindTarget(const std::shared_ptr<engine::RenderTexture>& texture) const {
  auto it = targets_.find(texture.get());
  if (it == targets_.end() || it->second.asset.lock() != texture || !it->second.target.framebuffer) return nullptr;
  return &it->second.target;
}

GLuint GpuTextures::Sampled(const std::shared_ptr<engine::Asset>& asset) {
  if (auto image = std::dynamic_pointer_cast<engine::Texture2D>(asset)) return Texture(image);
  if (auto target = std::dynamic_pointer_cast<engine::RenderTexture>(asset)) {
    GLuint color = Target(target).color;
    return color ? color : white();
  }
  return white();
}

void GpuTextures::Sweep() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.asset.expired()) {
      glDeleteTextures(1, &it->second.name);
      // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = targets_.begin(); it != targets_.end();) {
    if (it->second.asset.expired()) {
      DestroyRenderTarget(&it->second.target);
      it = targets_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace frontend
