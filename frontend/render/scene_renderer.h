#pragma once
// Draws what a world's scene holds, as its models describe it, into a framebuffer of the screen's
// size (the caller shows or reads it):
//   - cameras, lower depth first, each into its target render texture or the screen, within its
//     viewport, cleared by its clear flags, drawing the objects of its culling layers;
//   - opaque meshes first (depth written), then sprites, 3D texts and see-through meshes by
//     sorting layer, order in the layer and distance (farther first), alpha blended;
//   - camera and world canvases after their camera's scene, overlay canvases over everything, by
//     sorting order;
//   - the AR background behind the AR camera's scene (camera_background.h).
// Needs a current GL 3.3 core or GLES 3.0 (WebGL 2) context for its whole life.
#include "frontend/gl/gl_api.h"

#include <memory>
#include <string>
#include <vector>

#include "frontend/gl/glyph_atlas.h"
#include "frontend/gl/gpu_textures.h"
#include "frontend/gl/quad_shader.h"
#include "frontend/render/camera_background.h"
#include "frontend/render/draw_list.h"
#include "frontend/render/text_painter.h"
#include "engine/math/matrix4x4.h"

namespace engine {
class World;
class Camera;
class Canvas;
class Graphic;
class Image;
class RawImage;
class Text;
class SpriteRenderer;
class MeshRenderer;
class Renderer;
class Transform;
}  // namespace engine

namespace frontend {

struct FrameStats {
  int drawCalls = 0;
  int cameras = 0;
  double submitSeconds = 0;  // CPU time to hand the frame to GL (not to draw it)
};

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // False with the reason when the context cannot run the renderer.
  bool Init(std::string* error);
  // One frame of `world` into `screen` (a framebuffer of width x height, the screen's size).
  FrameStats Render(const engine::World& world, const RenderTarget& screen);

  GpuTextures& textures() { return textures_; }
  // The AR background's source of camera images, asked once per frame.
  CameraBackground& background() { return background_; }

 private:
  // A renderer in the see-through queue, with its sort keys.
  struct Item {
    int layer;
    int order;
    float distance;
    const engine::Renderer* renderer;
    bool sprite;
  };
  void DrawCamera(engine::Camera& camera, const RenderTarget& screen, FrameStats& stats);
  void AddSprite(const engine::SpriteRenderer& sprite);
  void AddMesh(const engine::MeshRenderer& mesh, DepthMode depth);
  void AddCanvas(const engine::Canvas& canvas, DepthMode depth);
  void AddImage(const engine::Image& image, const engine::Matrix4x4& toWorld, DepthMode depth);
  void AddRawImage(const engine::RawImage& image, const engine::Matrix4x4& toWorld, DepthMode depth);
  void AddText(const engine::Text& text, const engine::Matrix4x4& toWorld, float pixelScale, DepthMode depth);

  QuadShader shader_;
  GpuTextures textures_;
  GlyphAtlas glyphs_;
  std::unique_ptr<DrawList> list_;
  std::unique_ptr<TextPainter> text_;
  // This frame's drawables, gathered once and filtered per camera.
  std::vector<engine::SpriteRenderer*> sprites_;
  std::vector<engine::MeshRenderer*> meshes_;
  std::vector<engine::Canvas*> canvases_;
  std::vector<Item> items_;
  std::vector<engine::Graphic*> canvasGraphics_;  // one canvas at a time, kept between frames
  int frames_ = 0;
  CameraBackground background_;
  engine::Camera* backgroundCamera_ = nullptr;  // this frame's
};

// The placement of a transform in the world, scale and all (each level's TRS, parents first).
engine::Matrix4x4 LocalToWorld(const engine::Transform& transform);

}  // namespace frontend
