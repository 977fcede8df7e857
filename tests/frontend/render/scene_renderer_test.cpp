/*
 * Draws small worlds through a real GL context and checks single pixels of the frame read back.
 * Each test builds a GlScene, stops if it is not ready, adds cameras, sprites, meshes or canvases,
 * then calls Draw, which steps the world before rendering it. Expected positions come from the
 * camera's own projection or from the pixels-per-unit scale of an orthographic view. Frame rows
 * count upward from the bottom, as screen points do, so a larger y is higher in the picture. Tests
 * that loop over cases make a fresh scene for each, so nothing drawn earlier can leak into the
 * next.
 */
#include "frontend/render/scene_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/assets/font.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/frontend/render/gl_scene.h"

namespace frontend {
namespace {

using engine::Color32;
using engine::Vector2;
using engine::Vector3;
using testing::GlScene;
using testing::Rgba;

const Color32 kRed{255, 0, 0, 255};
const Color32 kGreen{0, 255, 0, 255};
const Color32 kBlue{0, 0, 255, 255};
const Color32 kWhite{255, 255, 255, 255};

std::shared_ptr<engine::Font> BundledFont() {
  std::ifstream in(std::string(CUBESTORY_SOURCE_DIR) + "/content/resources/Fonts/DejaVuSans.ttf", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return engine::DecodeFont(std::move(bytes)).asset;
}

// A quad mesh filling x0..x1 by y0..y1 at z 0, uv 0..1, facing a camera on -z.
std::shared_ptr<engine::Mesh> Quad(float x0, float y0, float x1, float y1) {
  auto mesh = std::make_shared<engine::Mesh>();
  // Corners go bottom-left, top-left, top-right, bottom-right, so both triangles wind clockwise as
  // seen from -z. The uv list follows the same order and has to change with it.
  mesh->SetVertices({{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}});
  mesh->SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  return mesh;
}

engine::MeshRenderer* MakeMesh(GlScene& s, const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                               std::shared_ptr<engine::Material> material, int layer = 0) {
  engine::GameObject* go = s.world.CreateGameObject(name);
  go->SetLayer(layer);
  go->AddComponent<engine::MeshFilter>()->mesh = std::move(mesh);
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  renderer->SetSharedMaterial(std::move(material));
  return renderer;
}

TEST(SceneRendererTest, SpriteLandsWhereTheCameraPutsItsCentre) {
  GlScene s;
  ASSERT_TRUE(s.ready);
  engine::Camera* camera = s.MakeCamera({0, 0, -35});
  s.MakeSprite("Red", kRed, {4, 2, 0});
  Frame f = s.Draw();
  Vector3 centre = camera->WorldToScreenPoint({4, 2, 0});
  Vector3 edge = camera->WorldToScreenPoint({4.5f, 2, 0});  // the unit sprite's right edge
  int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
  EXPECT_EQ(f.Pixel(cx, cy), Rgba(255, 0, 0));
  // Two pixels either side of the projected edge leave room for rounding, yet still catch a sprite
  // of the wrong size or place.
  EXPECT_EQ(f.Pixel(static_cast<int>(edge.x) - 2, cy), Rgba(255, 0, 0));
  EXPECT_EQ(f.Pixel(static_cast<int>(edge.x) + 2, cy), Rgba(0, 0, 0));
  EXPECT_EQ(f.Pixel(100, 80), Rgba(0, 0, 0)) << "the screen centre shows the background";
}

TEST(SceneRendererTest, SortingDecidesOverlapsBeforeDistance) {
  struct Case {
    int redOrder, blueOrder;
    float redZ, blueZ;
    uint32_t expected;
  } cases[] = {
      {1, 0, 0, 0, Rgba(255, 0, 0)},   // the higher order draws on top
      {0, 1, 0, 0, Rgba(0, 0, 255)},
      {1, 0, 5, -5, Rgba(255, 0, 0)},  // even when it stands farther away
      {0, 0, 5, -5, Rgba(0, 0, 255)},  // same order: the nearer one last
      {0, 0, -5, 5, Rgba(255, 0, 0)},
  };
  for (const Case& c : cases) {
    GlScene s;
    ASSERT_TRUE(s.ready);
    // Half the view height is 4 units, so 160 rows give 20 pixels a unit. Red then covers x 90 to
    // 110 and blue, shifted by 0.3, covers 96 to 116; the probe at 105 lies where both overlap.
    s.MakeCamera({0, 0, -35}, true)->orthographicSize = 4;
    s.MakeSprite("Red", kRed, {0, 0, c.redZ}, c.redOrder);
    s.MakeSprite("Blue", kBlue, {0.3f, 0, c.blueZ}, c.blueOrder);
    Frame f = s.Draw();
    EXPECT_EQ(f.Pixel(100 + 5, 80), c.expected) << c.redOrder << " " << c.blueOrder << " " << c.redZ;
  }
}

TEST(SceneRendererTest, SpriteFlipsColourAndAlphaBlend) {
  GlScene s;
  ASSERT_TRUE(s.ready);
  s.MakeCamera({0, 0, -10}, true)->orthographicSize = 1;  // 80 pixels a unit
  // Left half red, right half green; flipped it shows green on the left.
  auto texture = std::make_shared<engine::Texture2D>(2, 1);
  texture->SetPixel(0, 0, kRed);
  texture->SetPixel(1, 0, kGreen);
  engine::SpriteRenderer* flipped = s.MakeSprite("Flipped", kWhite, {0, 0, 0});
  // At one texel a unit the sprite is 2 units wide; the 0.5 scale below brings it to 1 unit, x 60
  // to 140 on the screen. The probes at 80 and 120 fall in the middle of each half.
  flipped->sprite = std::make_shared<engine::Sprite>(texture, engine::Rect(0, 0, 2, 1), Vector2{0.5f, 0.5f}, 1.0f);
  flipped->flipX = true;
  flipped->transform()->SetLocalScale({0.5f, 1, 1});
  // The higher order puts the veil on top. Its white texture takes the blue tint at half alpha, so
  // a full channel beneath drops from 255 to about 128 and blue rises to about 128.
  engine::SpriteRenderer* veil = s.MakeSprite("Veil", kWhite, {0, 0, -1}, 5);
  veil->color = engine::Color(0, 0, 1, 0.5f);
  Frame f = s.Draw();
  uint32_t left = f.Pixel(100 - 20, 80), right = f.Pixel(100 + 20, 80);
  // Half-transparent blue over green and over red.
  EXPECT_NEAR(static_cast<int>((left >> 16) & 0xFF), 128, 3) << std::hex << left;
  EXPECT_NEAR(static_cast<int>((left >> 8) & 0xFF), 128, 3) << std::hex << left;
  EXPECT_NEAR(static_cast<int>(right >> 24), 128, 3) << std::hex << right;
  EXPECT_NEAR(static_cast<int>((right >> 8) & 0xFF), 128, 3) << std::hex << right;
}

TEST(SceneRendererTest, TextGlyphsStayInsideTheTextBounds) {
  GlScene s;
  ASSERT_TRUE(s.ready);
  engine::Camera* camera = s.MakeCamera({0, 0, -5});
  auto font = BundledFont();
  ASSERT_TRUE(font);
  engine::GameObject* go = s.world.CreateGameObject("Label");
  auto* text = go->AddComponent<engine::TextMesh>();
  text->text = "Hello";
  text->font = font;
  text->fontSize = 40;
  text->characterSize = 0.2f;
  text->anchor = engine::TextAnchor::MiddleCenter;
  go->AddComponent<engine::MeshRenderer>();
  Frame f = s.Draw();
  engine::Bounds b = text->localBounds();
  // The local bounds serve as world points only because the label keeps its default place at the
  // origin, unrotated and unscaled. Moving it would need a transform here first.
  Vector3 lo = camera->WorldToScreenPoint(b.min()), hi = camera->WorldToScreenPoint(b.max());
  int inside = 0, outside = 0;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      // The shift drops the alpha byte, which is opaque on the background too, so a pixel counts
      // only when it has some colour.
      if ((f.Pixel(x, y) >> 8) == 0) continue;
      // One pixel of slack on each side allows for rounding and soft glyph edges.
      bool in = x >= lo.x - 1 && x <= hi.x + 1 && y >= lo.y - 1 && y <= hi.y + 1;
      ++(in ? inside : outside);
    }
  EXPECT_GT(inside, 100) << "the glyphs draw";
  EXPECT_EQ(outside, 0) << "nothing outside the text's bounds";
  EXPECT_GT(hi.x - lo.x, 40) << "a text of a useful size";
}

// The slot is the material's main texture, or the one slot a material without one fills (the
// SDK's headset material takes its render texture as "_Texture").
TEST(SceneRendererTest, RenderTextureOfOneCameraShowsThroughAnother) {
  for (std::string_view slot : {engine::Material::kMainTexture, std::string_view("_Texture")}) {
    SCOPED_TRACE(slot);
    GlScene s;
    ASSERT_TRUE(s.ready);
    constexpr int kScreenLayer = 8;
    auto target = std::make_shared<engine::RenderTexture>(64, 64);
    engine::Camera* into = s.MakeCamera({0, 0, -10}, true, "Into");
    into->targetTexture = target;
    // The screen quad is kept out of this camera's view, since drawing it would sample the texture
    // while rendering into it, which OpenGL leaves undefined.
    into->cullingMask = ~engine::LayerMask::Bit(kScreenLayer);
    into->backgroundColor = engine::Color(0, 1, 0, 1);  // the texture is green where nothing is drawn
    // Left of the texture's view, a fifth of its width in: at x 68 + 64 / 5 on the screen.
    s.MakeSprite("Red", kRed, {-3, 0, 0})->transform()->SetLocalScale({2, 2, 1});
    engine::Camera* shown = s.MakeCamera({0, 0, -10}, true, "Shown");
    // The greater depth places this camera after the first, so the texture is filled before the
    // quad samples it.
    shown->depth = 1;
    shown->cullingMask = engine::LayerMask::Bit(kScreenLayer);
    auto material = std::make_shared<engine::Material>();
    material->SetTexture(slot, target);
    MakeMesh(s, "Screen", Quad(-2, -2, 2, 2), material, kScreenLayer);
    Frame f = s.Draw();
    EXPECT_EQ(f.Pixel(100, 80), Rgba(0, 255, 0)) << "the texture's background at the quad's centre";
    EXPECT_EQ(f.Pixel(5, 80), Rgba(0, 0, 0)) << "outside the quad, the second camera's background";
    // The sprite spans a tenth to three tenths of the texture's width, about x 74 to 87 on the
    // quad. Drawn straight to the screen it would sit at 36 to 68, so red here can only have come
    // through the texture.
    EXPECT_EQ(f.Pixel(81, 80), Rgba(255, 0, 0)) << "the first camera's sprite, in the texture";
    EXPECT_EQ(s.renderer.textures().targetCount(), 1u);
  }
}

TEST(SceneRendererTest, TexturesUploadOnceAndGoWithTheirAssets) {
  GlScene s;
  ASSERT_TRUE(s.ready);
  s.MakeCamera({0, 0, -10});
  engine::SpriteRenderer* a = s.MakeSprite("A", kRed, {0, 0, 0});
  engine::SpriteRenderer* b = s.MakeSprite("B", kRed, {1, 0, 0});
  // The texture made for B is dropped before the first Draw, so both sprites show A's and a single
  // upload is expected, even after two frames.
  b->sprite = a->sprite;  // one texture shared
  s.Draw();
  s.Draw();
  EXPECT_EQ(s.renderer.textures().textureCount(), 1u);
  engine::DestroyImmediate(a->gameObject());
  engine::DestroyImmediate(b->gameObject());
  // Destroying the objects lets go of the sprite and its texture; Sweep is what then removes the
  // GPU copy. Both a and b dangle from here on and must not be used.
  s.renderer.textures().Sweep();
  EXPECT_EQ(s.renderer.textures().textureCount(), 0u);
}

// An overlay canvas with one image covering the screen's middle 100 x 100 pixels.
engine::Image* MakeOverlayImage(GlScene& s) {
  // No camera is needed for this canvas, and the tests that use it make none. On the default 200 x
  // 160 screen the image covers x 50 to 150 and y 30 to 130.
  engine::GameObject* canvas = s.world.CreateGameObject("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* go = s.world.CreateGameObject("Image");
  go->transform()->SetParent(canvas->transform(), false);
  auto* rect = go->AddComponent<engine::RectTransform>();
  // One canvas unit is one pixel here, which the probes in the tests below depend on.
  rect->SetSizeDelta({100, 100});
  return go->AddComponent<engine::Image>();
}

TEST(SceneRendererTest, FilledImageShowsItsFillAmount) {
  struct Case {
    engine::FillMethod method;
    int origin;
    // An offset of 25 is the middle of a half that is 50 pixels wide, well away from the fill's
    // edge through the centre.
    Vector2 filledPoint, emptyPoint;  // offsets from the screen centre
  } cases[] = {
      {engine::FillMethod::Horizontal, 0, {-25, 0}, {25, 0}},
      {engine::FillMethod::Horizontal, 1, {25, 0}, {-25, 0}},
      {engine::FillMethod::Vertical, 0, {0, -25}, {0, 25}},
      // Clockwise from the bottom, half a turn covers the left half.
      {engine::FillMethod::Radial360, 0, {-25, 10}, {25, 10}},
  };
  for (const Case& c : cases) {
    GlScene s;
    ASSERT_TRUE(s.ready);
    engine::Image* image = MakeOverlayImage(s);
    image->color = engine::Color(1, 0, 0, 1);
    image->type = engine::ImageType::Filled;
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillAmount = 0.5f;
    Frame f = s.Draw();
    int method = static_cast<int>(c.method);
    EXPECT_EQ(f.Pixel(100 + int(c.filledPoint.x), 80 + int(c.filledPoint.y)), Rgba(255, 0, 0)) << method;
    EXPECT_EQ(f.Pixel(100 + int(c.emptyPoint.x), 80 + int(c.emptyPoint.y)), Rgba(0, 0, 0)) << method;
    // The rectangle ends at x 150, so x 160 is just beyond it.
    EXPECT_EQ(f.Pixel(100 + 60, 80), Rgba(0, 0, 0)) << "outside the rectangle";
  }
}

TEST(SceneRendererTest, CanvasGroupAlphaAndWrappedCentredText) {
  GlScene s;
  ASSERT_TRUE(s.ready);
  engine::Image* image = MakeOverlayImage(s);
  image->color = engine::Color(1, 1, 1, 1);
  // The group sits on the canvas, the parent of both image and text, so its alpha halves the two
  // alike.
  image->transform()->parent()->gameObject()->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
  engine::GameObject* go = s.world.CreateGameObject("Text");
  // The text is a sibling added after the image, so it draws over it. Its 60 pixel width, x 70 to
  // 130, is what forces the wrapping.
  go->transform()->SetParent(image->transform()->parent(), false);
  go->AddComponent<engine::RectTransform>()->SetSizeDelta({60, 100});
  auto* text = go->AddComponent<engine::Text>();
  text->font = BundledFont();
  text->fontSize = 12;
  text->text = "one two three four";
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->color = engine::Color(0, 0, 0, 1);
  Frame f = s.Draw();
  // x 145 is inside the image but right of the text's rectangle, so no glyph can darken it.
  EXPECT_NEAR(static_cast<int>(f.Pixel(100 + 45, 80) >> 24), 128, 3) << "half of white over black";
  ASSERT_GE(text->lines().size(), 2u) << "the text wraps at its rectangle";
  // Dark glyph pixels in the image: rows taken, and nothing beyond the rectangle's sides.
  int top = -1, bottom = f.height, left = f.width, right = -1;
  for (int y = 30; y < 130; ++y)
    for (int x = 50; x < 150; ++x)
      if ((f.Pixel(x, y) >> 24) < 100) {
        top = std::max(top, y), bottom = std::min(bottom, y);
        left = std::min(left, x), right = std::max(right, x);
      }
  ASSERT_GE(top, 0) << "the glyphs draw";
  EXPECT_GT(top - bottom, 20) << "two lines or more";
  EXPECT_GE(left, 70);
  EXPECT_LE(right, 130);
  EXPECT_NEAR((top + bottom) / 2.0, 80, 4) << "centred vertically";
}

// The headset view: the scene drawn into a texture, shown through two lens meshes (layer 29) side
// by side, each bending its image as a lens would (barrel distortion of the texture coordinates).
std::shared_ptr<engine::Mesh> LensMesh(float x0, float x1, float h, float k) {
  constexpr int kSteps = 16;
  std::vector<Vector3> v;
  std::vector<Vector2> uv;
  std::vector<int> tri;
  for (int j = 0; j <= kSteps; ++j)
    for (int i = 0; i <= kSteps; ++i) {
      float a = static_cast<float>(i) / kSteps, b = static_cast<float>(j) / kSteps;
      v.push_back({x0 + (x1 - x0) * a, -h + 2 * h * b, 0});
      float dx = a - 0.5f, dy = b - 0.5f, r2 = dx * dx + dy * dy;
      // The offset from the centre grows with the square of its length. With k 1.5 the centre
      // stays at 0.5, while the middle of the top edge has r2 0.25 and a factor of 1.375, giving
      // 0.5 + 0.5 * 1.375 = 1.1875, past the texture's edge.
      uv.push_back({0.5f + dx * (1 + k * r2), 0.5f + dy * (1 + k * r2)});
    }
  for (int j = 0; j < kSteps; ++j)
    for (int i = 0; i < kSteps; ++i) {
      // Vertices are stored row by row, so p + kSteps + 1 is the one directly above p. The two
      // triangles of a cell wind the same way as those in Quad.
      int p = j * (kSteps + 1) + i;
      tri.insert(tri.end(), {p, p + kSteps + 1, p + kSteps + 2, p, p + kSteps + 2, p + 1});
    }
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetVertices(std::move(v));
  mesh->SetUV(std::move(uv));
  mesh->SetTriangles(std::move(tri));
  return mesh;
}

TEST(SceneRendererTest, HeadsetViewShowsBothEyesDistorted) {
  GlScene s(320, 160);
  ASSERT_TRUE(s.ready);
  constexpr int kLensLayer = 29;
  auto eye = std::make_shared<engine::RenderTexture>(128, 128);
  engine::Camera* scene = s.MakeCamera({0, 0, -10}, true, "Eye");
  scene->orthographicSize = 1;
  scene->targetTexture = eye;
  // The lens meshes stand in the same world as the scene, so they are masked out here to keep them
  // from being drawn into the texture they show.
  scene->cullingMask = ~engine::LayerMask::Bit(kLensLayer);
  // A straight white bar across the scene, above its middle.
  engine::SpriteRenderer* bar = s.MakeSprite("Bar", kWhite, {0, 0.5f, 0});
  // Four units wide against a view of two, so the bar reaches both sides of the texture and can be
  // found in columns near a lens's edge.
  bar->transform()->SetLocalScale({4, 0.1f, 1});
  engine::Camera* lenses = s.MakeCamera({0, 0, -10}, true, "Lenses");
  lenses->depth = 1;
  lenses->orthographicSize = 1;  // 80 pixels a unit: the screen is 4 x 2 units
  lenses->cullingMask = engine::LayerMask::Bit(kLensLayer);
  auto material = std::make_shared<engine::Material>();
  material->SetMainTexture(eye);
  // Each lens is 2 x 2 units, or 160 x 160 pixels: the left one fills x 0 to 160 and the right one
  // 160 to 320.
  MakeMesh(s, "LeftLens", LensMesh(-2, 0, 1, 1.5f), material, kLensLayer);
  MakeMesh(s, "RightLens", LensMesh(0, 2, 1, 1.5f), material, kLensLayer);
  Frame f = s.Draw();
  // The row of the bar in a column of the screen.
  auto barRow = [&](int x) {
    for (int y = f.height - 1; y >= 0; --y)
      if ((f.Pixel(x, y) >> 24) > 128) return y;
    return -1;
  };
  // Columns 80 and 240 are the lens centres; 20 and 300 lie 60 pixels out towards the outer sides,
  // mirrored, so the symmetric bend must give them equal rows.
  int leftCentre = barRow(80), leftEdge = barRow(20), rightCentre = barRow(240), rightEdge = barRow(300);
  ASSERT_GE(leftCentre, 0);
  ASSERT_GE(rightCentre, 0);
  EXPECT_EQ(leftCentre, rightCentre) << "both eyes see the same image";
  EXPECT_EQ(leftEdge, rightEdge);
  // The bar's centre line is at 0.75 of the texture's height. In the middle column that is met
  // near row 117, while 60 pixels out the stronger factor meets it near row 112, so the bar droops
  // towards the sides.
  EXPECT_GT(std::abs(leftCentre - leftEdge), 3) << "the straight bar bends through the lens";
  EXPECT_GT(leftCentre, 80) << "the bar stays above the middle";
}

}  // namespace
}  // namespace frontend
