/*
 * Turns a world into GL draws by collecting world-space triangles in one shared DrawList and
 * flushing it once per camera, then once more for the overlay canvases. Render gathers the frame's
 * sprites, meshes and canvases, and DrawCamera filters them by layer and feeds them to the Add
 * methods in the order they must appear. Since the list keeps that order, whatever is added later
 * is drawn later. Init has to succeed before Render, because it creates the list and the text
 * painter.
 */
#include "frontend/render/scene_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "frontend/render/image_fill.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace frontend {

using engine::Color;
using engine::Matrix4x4;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr int kSweepEveryFrames = 60;

// Shaders whose names say so draw see-through; so does any material colour below full alpha.
bool SeeThrough(const engine::Material* m) {
  // A mesh without a material counts as opaque. The word search below is case-sensitive and
  // matches anywhere in the shader's name.
  if (!m) return false;
  if (m->color.a < 1.0f) return true;
  for (const char* word : {"Transparent", "Sprite", "UI", "Text", "Fade", "Particle"})
    if (m->shader.find(word) != std::string::npos) return true;
  return false;
}

// The main texture; a material without one shows the one slot it fills (a shader's own slot name,
// as the SDK's headset material takes its render texture as "_Texture").
std::shared_ptr<engine::Asset> DrawnTexture(const engine::Material& m) {
  if (auto main = m.mainTexture()) return main;
  std::shared_ptr<engine::Asset> only;
  for (const auto& [slot, texture] : m.textures()) {
    if (!texture) continue;
    // A second filled slot ends the search with null, so the result does not depend on the order
    // of the slots.
    if (only) return nullptr;  // several and none of them main: nothing says which
    only = texture;
  }
  return only;
}

// White is the neutral factor, so a renderer without a material keeps its own colour unchanged.
Color MaterialColor(const engine::Renderer& r) {
  auto m = r.sharedMaterial();
  return m ? m->color : Color::white();
}

// Pixel rect of a camera clamped to its target, in whole pixels.
void Viewport(const engine::Camera& camera, int width, int height, int* x, int* y, int* w, int* h) {
  engine::Rect r = camera.pixelRect();
  // Both edges are rounded and the size is their difference, so cameras that share an edge meet
  // without a gap or overlap. On a target 101 wide, halves split at 50.5 both round to 51, giving
  // widths 51 and 50.
  int x0 = std::clamp(static_cast<int>(std::lround(r.x)), 0, width);
  int y0 = std::clamp(static_cast<int>(std::lround(r.y)), 0, height);
  int x1 = std::clamp(static_cast<int>(std::lround(r.x + r.width)), 0, width);
  int y1 = std::clamp(static_cast<int>(std::lround(r.y + r.height)), 0, height);
  *x = x0;
  *y = y0;
  *w = x1 - x0;
  *h = y1 - y0;
}

}  // namespace

// Walks from the transform up to its root, putting each parent's matrix on the left so that the
// child's placement applies first. Nothing is cached: the cost grows with the depth of the
// hierarchy on each call.
Matrix4x4 LocalToWorld(const engine::Transform& transform) {
  Matrix4x4 m = Matrix4x4::TRS(transform.localPosition(), transform.localRotation(), transform.localScale());
  for (const engine::Transform* p = transform.parent(); p; p = p->parent())
    m = Matrix4x4::TRS(p->localPosition(), p->localRotation(), p->localScale()) * m;
  return m;
}

SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::Init(std::string* error) {
  // On failure list_ and text_ stay null, and Render would dereference them.
  if (!shader_.Build(error)) return false;
  list_ = std::make_unique<DrawList>();
  // The painter adds its quads to this same list, which is what keeps text in order with sprites
  // and images. The list must therefore exist first and outlive the painter, as the members'
  // declaration order ensures.
  text_ = std::make_unique<TextPainter>(glyphs_, *list_, textures_.white());
  return true;
}

FrameStats SceneRenderer::Render(const engine::World& world, const RenderTarget& screen) {
  FrameStats stats;
  const auto started = std::chrono::steady_clock::now();
  // The counter is raised before the test, so the first sweep comes on frame 60 rather than on the
  // first frame.
  if (++frames_ % kSweepEveryFrames == 0) {
    textures_.Sweep();
    glyphs_.Sweep();
  }
  // These are raw pointers into the world, fetched again each frame before anything reads them.
  sprites_ = world.FindObjectsOfType<engine::SpriteRenderer>();
  meshes_ = world.FindObjectsOfType<engine::MeshRenderer>();
  canvases_ = world.FindObjectsOfType<engine::Canvas>();
  // Dropping canvases here spares both later users, DrawCamera and the overlay pass, from checking
  // again. The stable sort leaves canvases of equal sorting order in the order they were found.
  std::erase_if(canvases_, [](engine::Canvas* c) { return !c->isRootCanvas() || !c->isActiveAndEnabled(); });
  std::stable_sort(canvases_.begin(), canvases_.end(),
                   [](engine::Canvas* a, engine::Canvas* b) { return a->sortingOrder < b->sortingOrder; });

  glEnable(GL_BLEND);
  // Alpha has its own factors so that blending over an opaque pixel leaves it opaque: a source
  // alpha of 0.5 over 1 gives 0.5 + 1 * 0.5 = 1. With the colour factors it would give 0.25 + 0.5
  // = 0.75, and a render texture would turn partly see-through.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // A negative scale reverses a triangle's winding, and flat quads can be seen from behind;
  // culling would drop such faces.
  glDisable(GL_CULL_FACE);

  // The screen starts black: where no camera draws (or one clears nothing) nothing old shows.
  glBindFramebuffer(GL_FRAMEBUFFER, screen.framebuffer);
  // glClear obeys the scissor box and the depth mask, so both are reset first; otherwise leftover
  // state could keep part of the old colour or depth.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, screen.width, screen.height);
  glClearColor(0, 0, 0, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Must come before the camera loop, as DrawCamera compares each camera with this pointer to
  // decide who gets the background.
  backgroundCamera_ = background_.BeginFrame(world);
  std::vector<engine::Camera*> cameras = engine::Camera::allCameras();
  // Stable, so cameras of equal depth keep the order of allCameras.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](engine::Camera* a, engine::Camera* b) { return a->depth < b->depth; });
  for (engine::Camera* camera : cameras) DrawCamera(*camera, screen, stats);
  background_.EndFrame();
  backgroundCamera_ = nullptr;

  // Overlay canvases: world coordinates are screen pixels.
  glBindFramebuffer(GL_FRAMEBUFFER, screen.framebuffer);
  // The last camera may have left its own viewport and a render texture bound, so the screen's
  // state is set again.
  glViewport(0, 0, screen.width, screen.height);
  glDisable(GL_SCISSOR_TEST);
  for (engine::Canvas* canvas : canvases_)
    if (canvas->effectiveRenderMode() == engine::RenderMode::ScreenSpaceOverlay) AddCanvas(*canvas, DepthMode::Off);
  // One unit is one pixel with the origin at the bottom left. The wide depth range keeps graphics
  // with a z offset from being clipped.
  Matrix4x4 pixels = Matrix4x4::Ortho(0, static_cast<float>(screen.width), 0, static_cast<float>(screen.height),
                                      -100000.0f, 100000.0f);
  stats.drawCalls += list_->Flush(shader_, pixels);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  stats.submitSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return stats;
}

void SceneRenderer::DrawCamera(engine::Camera& camera, const RenderTarget& screen, FrameStats& stats) {
  // A camera with a target texture takes its size from that texture, not from the screen, and the
  // viewport below is clamped to it.
  const RenderTarget& target = camera.targetTexture ? textures_.Target(camera.targetTexture) : screen;
  if (!target.framebuffer) return;
  int x, y, w, h;
  Viewport(camera, target.width, target.height, &x, &y, &w, &h);
  // An empty viewport returns before the camera is counted or any GL state changes.
  if (w <= 0 || h <= 0) return;
  ++stats.cameras;
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glViewport(x, y, w, h);
  // glViewport does not limit glClear; the scissor box does. Without it, a camera covering half
  // the screen would wipe the other half too.
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  GLbitfield clear = 0;
  switch (camera.clearFlags) {
    // Skybox is cleared to the background colour, just as SolidColor is.
    case engine::CameraClearFlags::Skybox:
    case engine::CameraClearFlags::SolidColor:
      glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b,
                   camera.backgroundColor.a);
      clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
      break;
    case engine::CameraClearFlags::Depth:
      clear = GL_DEPTH_BUFFER_BIT;
      break;
    // Colour and depth both stay, so this camera's objects are depth-tested against what earlier
    // cameras drew into the target.
    case engine::CameraClearFlags::Nothing:
      break;
  }
  if (clear) {
    glDepthMask(GL_TRUE);
    glClear(clear);
  }
  // Drawn after the clear and before the scene is gathered, since it borrows the same list and
  // shader.
  if (&camera == backgroundCamera_) stats.drawCalls += background_.Draw(camera, w, h, *list_, shader_);

  const engine::LayerMask mask(camera.cullingMask);
  const Matrix4x4 view = camera.worldToCameraMatrix();
  // The sort key is the view-space z of the bounds' centre, so a large object is ordered by that
  // single point.
  auto distance = [&](const engine::Renderer& r) { return view.MultiplyPoint3x4(r.bounds().center).z; };

  // Opaque meshes, then the see-through queue back to front within each sorting slot.
  items_.clear();
  for (engine::MeshRenderer* m : meshes_) {
    if (!m->enabled() || !mask.Contains(m->gameObject()->layer())) continue;
    bool text = m->gameObject()->GetComponent<engine::TextMesh>() != nullptr;
    // Opaque meshes go straight into the list and so come before the whole queue, writing the
    // depth that later items are tested against. A 3D text is queued whatever its material says.
    if (!text && !SeeThrough(m->sharedMaterial().get())) AddMesh(*m, DepthMode::TestAndWrite);
    else items_.push_back({m->sortingLayerValue(), m->sortingOrder, distance(*m), m, false});
  }
  for (engine::SpriteRenderer* s : sprites_) {
    // AddSprite dereferences the sprite without checking, so renderers without one must be dropped
    // here.
    if (!s->enabled() || !s->sprite || !mask.Contains(s->gameObject()->layer())) continue;
    items_.push_back({s->sortingLayerValue(), s->sortingOrder, distance(*s), s, true});
  }
  // Layer decides first, then order, then distance. Full ties keep their queue order, which puts
  // meshes before sprites.
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.distance > b.distance;
  });
  for (const Item& item : items_) {
    // The flag was set when the item was queued and tells which concrete type the base pointer
    // has, so the static casts hold.
    if (item.sprite) AddSprite(*static_cast<const engine::SpriteRenderer*>(item.renderer));
    else AddMesh(*static_cast<const engine::MeshRenderer*>(item.renderer), DepthMode::Test);
  }
  // Already in sorting order from Render. Screen-space canvases belong to their one camera and
  // ignore its culling mask; world canvases obey the mask and can be hidden by opaque meshes.
  for (engine::Canvas* canvas : canvases_) {
    auto mode = canvas->effectiveRenderMode();
    if (mode == engine::RenderMode::ScreenSpaceCamera && canvas->worldCamera.get() == &camera)
      AddCanvas(*canvas, DepthMode::Off);
    else if (mode == engine::RenderMode::WorldSpace && mask.Contains(canvas->gameObject()->layer()))
      AddCanvas(*canvas, DepthMode::Test);
  }
  // The vertices are already in world space, so one matrix serves the whole list. The scissor test
  // stays on until after this flush.
  stats.drawCalls += list_->Flush(shader_, camera.projectionMatrix() * view);
  glDisable(GL_SCISSOR_TEST);
}

void SceneRenderer::AddSprite(const engine::SpriteRenderer& r) {
  const engine::Sprite& sprite = *r.sprite;
  const auto& texture = sprite.texture();
  engine::Bounds b = sprite.bounds();
  Vector3 lo = b.min(), hi = b.max();
  // Mirrors the box about the sprite's local origin: x from -1 to 3 becomes -3 to 1. Swapping as
  // well as negating keeps lo below hi.
  if (r.flipX) std::swap(lo.x, hi.x), lo.x = -lo.x, hi.x = -hi.x;
  if (r.flipY) std::swap(lo.y, hi.y), lo.y = -lo.y, hi.y = -hi.y;
  // Mirrored corners keep their texture coordinates: the image flips with them.
  float tw = texture ? static_cast<float>(std::max(1, texture->width())) : 1.0f;
  float th = texture ? static_cast<float>(std::max(1, texture->height())) : 1.0f;
  // The sprite's rectangle is in texels, so it is divided by the texture's size: 32 texels
  // starting at 32 in a texture 128 wide give u from 0.25 to 0.5. The lower limit of 1 above
  // prevents a division by zero.
  const engine::Rect& px = sprite.rect();
  float u0 = px.x / tw, v0 = px.y / th, u1 = (px.x + px.width) / tw, v1 = (px.y + px.height) / th;
  // As lo is again the smaller side after mirroring, the coordinates must swap ends for the
  // picture itself to flip.
  if (r.flipX) std::swap(u0, u1);
  if (r.flipY) std::swap(v0, v1);
  Matrix4x4 m = LocalToWorld(*r.transform());
  Vector3 corners[4] = {m.MultiplyPoint3x4({lo.x, lo.y, 0}), m.MultiplyPoint3x4({lo.x, hi.y, 0}),
                        m.MultiplyPoint3x4({hi.x, hi.y, 0}), m.MultiplyPoint3x4({hi.x, lo.y, 0})};
  Vector2 uv[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
  list_->Use(textures_.Texture(texture), DepthMode::Test);
  list_->Quad(corners, uv, r.color * MaterialColor(r));
}

void SceneRenderer::AddMesh(const engine::MeshRenderer& r, DepthMode depth) {
  Matrix4x4 m = LocalToWorld(*r.transform());
  // A text mesh takes this path even if it also has a mesh filter, and the depth argument is not
  // used: the painter picks its own mode.
  if (const auto* text = r.gameObject()->GetComponent<engine::TextMesh>()) {
    text_->Mesh(*text, m, text->color * MaterialColor(r));
    return;
  }
  auto* filter = r.gameObject()->GetComponent<engine::MeshFilter>();
  if (!filter || !filter->mesh) return;
  const engine::Mesh& mesh = *filter->mesh;
  auto material = r.sharedMaterial();
  list_->Use(material ? textures_.Sampled(DrawnTexture(*material)) : textures_.white(), depth);
  Color color = MaterialColor(r);
  const auto& vertices = mesh.vertices();
  const auto& uv = mesh.uv();
  // Indices are expanded into plain vertices, so a shared vertex is transformed once per use. The
  // mesh must have valid indices, and its uv list must be empty or cover each index.
  for (int index : mesh.triangles()) {
    size_t i = static_cast<size_t>(index);
    list_->Vertex(m.MultiplyPoint3x4(vertices[i]), uv.empty() ? Vector2{} : uv[i], color);
  }
}

void SceneRenderer::AddCanvas(const engine::Canvas& canvas, DepthMode depth) {
  // The scale affects the pixel size text is rasterised at, not the positions, which come from the
  // transforms.
  float scale = canvas.effectiveRenderMode() == engine::RenderMode::WorldSpace ? 1.0f : canvas.effectiveScaleFactor();
  canvas.GraphicsInDrawOrder(canvasGraphics_);
  for (engine::Graphic* g : canvasGraphics_) {
    if (!g->isActiveAndEnabled()) continue;
    Matrix4x4 m = LocalToWorld(*g->transform());
    // A graphic of some other type matches none of the casts and draws nothing.
    if (auto* image = dynamic_cast<engine::Image*>(g)) AddImage(*image, m, depth);
    else if (auto* raw = dynamic_cast<engine::RawImage*>(g)) AddRawImage(*raw, m, depth);
    else if (auto* text = dynamic_cast<engine::Text*>(g)) AddText(*text, m, scale, depth);
  }
}

void SceneRenderer::AddImage(const engine::Image& image, const Matrix4x4& m, DepthMode depth) {
  engine::RectTransform* rt = image.rectTransform();
  if (!rt) return;
  engine::Rect rect = rt->rect();
  Color color = image.drawColor();
  if (color.a <= 0) return;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  engine::Rect area{0, 0, 1, 1};
  if (image.sprite && image.sprite->texture()) {
    const auto& t = *image.sprite->texture();
    const engine::Rect& px = image.sprite->rect();
    float tw = static_cast<float>(std::max(1, t.width())), th = static_cast<float>(std::max(1, t.height()));
    u0 = px.x / tw, v0 = px.y / th, u1 = (px.x + px.width) / tw, v1 = (px.y + px.height) / th;
    // Needs the sprite's size, so without a textured sprite the image fills its whole rectangle.
    if (image.preserveAspect) area = PreservedAspectRect(rect.width, rect.height, px.width, px.height);
  }
  // An image without a sprite samples the white texture and shows as a plain block of its colour.
  list_->Use(image.sprite ? textures_.Texture(image.sprite->texture()) : textures_.white(), depth);
  // Normalised point of the image to world and to texture coordinates.
  auto place = [&](Vector2 n) {
    float nx = area.x + n.x * area.width, ny = area.y + n.y * area.height;
    return m.MultiplyPoint3x4({rect.x + nx * rect.width, rect.y + ny * rect.height, 0});
  };
  // Position and texture coordinates come from the same normalised point, so a partial fill cuts
  // the picture instead of squeezing it.
  auto texel = [&](Vector2 n) { return Vector2{u0 + n.x * (u1 - u0), v0 + n.y * (v1 - v0)}; };
  // Image types other than Filled are drawn as one stretched quad, and so is a completed fill,
  // which needs no polygon.
  if (image.type != engine::ImageType::Filled || image.clampedFillAmount() >= 1.0f) {
    Vector2 n[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    Vector3 corners[4] = {place(n[0]), place(n[1]), place(n[2]), place(n[3])};
    Vector2 uv[4] = {texel(n[0]), texel(n[1]), texel(n[2]), texel(n[3])};
    list_->Quad(corners, uv, color);
    return;
  }
  std::vector<Vector2> polygon =
      FilledImagePolygon(image.fillMethod, image.fillOrigin, image.fillClockwise, image.clampedFillAmount());
  // A fan around the first point: five points give three triangles. Writing i + 1 < size also
  // copes with the empty polygon of a zero fill, where size - 1 would wrap around.
  for (size_t i = 1; i + 1 < polygon.size(); ++i)
    for (Vector2 n : {polygon[0], polygon[i], polygon[i + 1]}) list_->Vertex(place(n), texel(n), color);
}

void SceneRenderer::AddRawImage(const engine::RawImage& image, const Matrix4x4& m, DepthMode depth) {
  engine::RectTransform* rt = image.rectTransform();
  if (!rt) return;
  engine::Rect rect = rt->rect();
  Color color = image.drawColor();
  if (color.a <= 0) return;
  const engine::Rect& uvr = image.uvRect;
  Vector3 corners[4] = {m.MultiplyPoint3x4({rect.x, rect.y, 0}), m.MultiplyPoint3x4({rect.x, rect.y + rect.height, 0}),
                        m.MultiplyPoint3x4({rect.x + rect.width, rect.y + rect.height, 0}),
                        m.MultiplyPoint3x4({rect.x + rect.width, rect.y, 0})};
  // uvRect is already normalised and may be any rectangle: a width of -1 starting at x = 1 mirrors
  // the picture.
  Vector2 uv[4] = {{uvr.x, uvr.y}, {uvr.x, uvr.y + uvr.height}, {uvr.x + uvr.width, uvr.y + uvr.height},
                   {uvr.x + uvr.width, uvr.y}};
  list_->Use(textures_.Texture(image.texture), depth);
  list_->Quad(corners, uv, color);
}

void SceneRenderer::AddText(const engine::Text& text, const Matrix4x4& m, float pixelScale, DepthMode depth) {
  text_->Ui(text, m, pixelScale, depth);
}

}  // namespace frontend
