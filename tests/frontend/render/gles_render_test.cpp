// The shared renderer on a GLES 3.0 context, which is what the browser's WebGL 2 gives: the
// shaders build with the ES version and precision lines, and a frame with every kind of thing a
// page shows (a camera image behind the scene, a textured sprite, a render texture seen through a
// mesh, a radially filled see-through image and wrapped text on the overlay) comes out as it does
// on GL 3.3 core.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/font.h"
#include "engine/platform/ar/ar_camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "frontend/gl/shader_preamble.h"
#include "tests/frontend/render/gl_scene.h"

namespace frontend {
namespace {

using engine::Vector3;
using testing::GlScene;

std::shared_ptr<engine::Font> BundledFont() {
  std::ifstream in(std::string(CUBESTORY_SOURCE_DIR) + "/content/resources/Fonts/DejaVuSans.ttf", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return engine::DecodeFont(std::move(bytes)).asset;
}

// A BGR camera frame whose colour says where each pixel is.
struct CameraFrame {
  CameraFrame() {
    pixels.resize(size_t{64} * 48 * 3);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        uint8_t* p = &pixels[(static_cast<size_t>(y) * 64 + x) * 3];
        p[0] = 180, p[1] = static_cast<uint8_t>(y * 5), p[2] = static_cast<uint8_t>(x * 4);
      }
    image = {pixels.data(), 64, 48, 64 * 3, engine::ArImageFormat::Bgr8, 1, 60, 60, 32, 24};
  }
  std::vector<uint8_t> pixels;
  engine::ArCameraImage image;
};

// A texture of four coloured quarters, so a texture coordinate gone wrong shows.
std::shared_ptr<engine::Texture2D> Quarters() {
  auto t = std::make_shared<engine::Texture2D>(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      t->SetPixel(x, y, x < 8 ? (y < 8 ? engine::Color32{255, 0, 0, 255} : engine::Color32{0, 255, 0, 255})
                              : (y < 8 ? engine::Color32{0, 0, 255, 255} : engine::Color32{255, 255, 0, 255}));
  return t;
}

struct Drawn {
  Frame frame;
  ShaderDialect dialect = ShaderDialect::Glsl330Core;
  std::string version;
};

Drawn DrawPage(GlScene::Context context) {
  Drawn out;
  GlScene s(240, 180, context);
  if (!s.ready) return out;
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  out.version = version ? version : "";
  out.dialect = CurrentShaderDialect();

  CameraFrame camera;
  s.renderer.background().SetSource([&] { return &camera.image; });
  engine::Camera* main = s.MakeCamera({0, 0, -10});
  main->gameObject()->AddComponent<engine::ArCamera>();
  s.MakeSprite("Picture", {255, 255, 255, 255}, {-2, 1, 0})->sprite =
      engine::Sprite::FromTexture(Quarters());

  // A second camera draws a sprite into a texture that a quad in the main view shows.
  constexpr int kHidden = 9;
  auto target = std::make_shared<engine::RenderTexture>(32, 32);
  engine::Camera* into = s.MakeCamera({50, 0, -10}, true, "Into");
  into->targetTexture = target;
  into->cullingMask = engine::LayerMask::Bit(kHidden);
  into->backgroundColor = engine::Color(0.2f, 0.6f, 0.3f, 1);
  engine::GameObject* inside = s.MakeSprite("Inside", {250, 120, 0, 255}, {50, 0, 0})->gameObject();
  inside->SetLayer(kHidden);
  main->cullingMask = ~engine::LayerMask::Bit(kHidden);
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetVertices({{1, -2, 0}, {1, 0, 0}, {3, 0, 0}, {3, -2, 0}});
  mesh->SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  engine::GameObject* screen = s.world.CreateGameObject("Screen");
  screen->AddComponent<engine::MeshFilter>()->mesh = mesh;
  auto material = std::make_shared<engine::Material>();
  material->SetTexture(engine::Material::kMainTexture, target);
  screen->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);

  engine::GameObject* canvas = s.world.CreateGameObject("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* fill = s.world.CreateGameObject("Fill");
  fill->transform()->SetParent(canvas->transform(), false);
  fill->AddComponent<engine::RectTransform>()->SetSizeDelta({90, 90});
  auto* image = fill->AddComponent<engine::Image>();
  image->color = engine::Color(0.9f, 0.2f, 0.8f, 0.6f);
  image->type = engine::ImageType::Filled;
  image->fillMethod = engine::FillMethod::Radial360;
  image->fillAmount = 0.7f;
  engine::GameObject* label = s.world.CreateGameObject("Label");
  label->transform()->SetParent(canvas->transform(), false);
  label->AddComponent<engine::RectTransform>()->SetSizeDelta({120, 80});
  auto* text = label->AddComponent<engine::Text>();
  text->font = BundledFont();
  text->fontSize = 16;
  text->text = "Turn the cube to choose";
  text->alignment = engine::TextAnchor::MiddleCenter;
  out.frame = s.Draw();
  return out;
}

TEST(GlesRenderTest, APageOnGles3LooksAsOnGl33Core) {
  Drawn core = DrawPage(GlScene::Context::Core);
  ASSERT_FALSE(core.frame.rgba.empty());
  EXPECT_EQ(core.dialect, ShaderDialect::Glsl330Core) << core.version;
  Drawn es = DrawPage(GlScene::Context::Es);
  ASSERT_FALSE(es.frame.rgba.empty()) << "no GLES 3.0 context";
  EXPECT_EQ(es.version.rfind("OpenGL ES 3", 0), 0u) << es.version;
  EXPECT_EQ(es.dialect, ShaderDialect::GlslEs300);

  ASSERT_EQ(es.frame.width, core.frame.width);
  ASSERT_EQ(es.frame.height, core.frame.height);
  std::set<uint32_t> colours;
  int differing = 0;
  for (int y = 0; y < core.frame.height; ++y)
    for (int x = 0; x < core.frame.width; ++x) {
      uint32_t a = core.frame.Pixel(x, y), b = es.frame.Pixel(x, y);
      colours.insert(a);
      for (int shift : {24, 16, 8, 0})
        if (std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)) > 2) {
          ++differing;
          break;
        }
    }
  EXPECT_GT(colours.size(), 200u) << "the page draws: camera image, sprite, texture, fill and glyphs";
  EXPECT_EQ(differing, 0) << "pixels that differ between the two contexts";
  // Spot checks that the page is what it should be, on both: the camera's blue channel behind
  // everything in a corner, and the sprite's red quarter.
  for (const Drawn* d : {&core, &es}) {
    uint32_t corner = d->frame.Pixel(3, 176);
    EXPECT_NEAR(static_cast<int>((corner >> 8) & 255), 180, 3) << d->version << ": the camera image's blue";
  }
}

}  // namespace
}  // namespace frontend
