#pragma once
// A real OpenGL scene for pixel tests: SDL's offscreen video driver (no display needed), a hidden
// window's GL 3.3 core context (or a GLES 3.0 one, what the browser's WebGL 2 is), the scene renderer, and a headless platform and world whose
// screen is the small frame the renderer draws into.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "frontend/gl/gpu_textures.h"
#include "frontend/render/scene_renderer.h"
#include "frontend/render/screenshot.h"
#include "desktop/window/gl_window.h"
#include "engine/assets/texture.h"
#include "engine/core/engine.h"
#include "engine/platform/platform.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"

namespace frontend::testing {

// 0xRRGGBBAA of a colour in 0..255 steps.
inline uint32_t Rgba(int r, int g, int b, int a = 255) {
  return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | uint32_t(a);
}

// A texture of one colour, `size` pixels square.
inline std::shared_ptr<engine::Texture2D> SolidTexture(int size, engine::Color32 c) {
  auto t = std::make_shared<engine::Texture2D>(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) t->SetPixel(x, y, c);
  return t;
}

class GlScene {
 public:
  enum class Context { Core, Es };
  explicit GlScene(int width = 200, int height = 160, Context context = Context::Core) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    platform->headlessScreen()->SetSize(width, height);
    platform->Attach(world);
    desktop::WindowOptions w;
    w.width = width;
    w.height = height;
    w.hidden = true;
    w.vsync = false;
    w.gles = context == Context::Es;
    std::string error;
    ready = window.Open(w, &error) && renderer.Init(&error) && MakeRenderTarget(width, height, &screen);
    if (!ready) ADD_FAILURE() << "no GL context: " << error;
  }
  ~GlScene() { DestroyRenderTarget(&screen); }

  engine::Camera* MakeCamera(engine::Vector3 position, bool orthographic = false, const std::string& name = "Camera") {
    engine::GameObject* go = world.CreateGameObject(name);
    go->SetTag("MainCamera");
    go->transform()->SetPosition(position);
    auto* camera = go->AddComponent<engine::Camera>();
    camera->orthographic = orthographic;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = engine::Color(0, 0, 0, 1);
    return camera;
  }

  engine::SpriteRenderer* MakeSprite(const std::string& name, engine::Color32 color, engine::Vector3 position,
                                     int order = 0, int texturePixels = 100) {
    engine::GameObject* go = world.CreateGameObject(name);
    go->transform()->SetPosition(position);
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = engine::Sprite::FromTexture(SolidTexture(texturePixels, color));
    sprite->sortingOrder = order;
    return sprite;
  }

  // One frame of the world, drawn and read back.
  Frame Draw() {
    world.Step();
    last = renderer.Render(world, screen);
    return ReadFrame(screen);
  }

  std::unique_ptr<engine::Platform> platform = engine::Platform::Headless();
  engine::World world;
  desktop::GlWindow window;
  SceneRenderer renderer;
  RenderTarget screen;
  FrameStats last;
  bool ready = false;
};

}  // namespace frontend::testing
