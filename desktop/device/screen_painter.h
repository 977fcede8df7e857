#pragma once
// Draws the device plugin's front screen over the frame: the app dimmed behind a panel with the
// screen's title, its message (wrapped) and its buttons in a row at the bottom right, the focused
// one lit. Sizes follow the window's shorter side. The text is the system's DejaVu Sans, or none
// when it is not installed (the buttons still work).
#include <memory>
#include <string>
#include <vector>

#include "desktop/device/desktop_device_plugin.h"
#include "frontend/gl/glyph_atlas.h"
#include "frontend/gl/gpu_textures.h"
#include "frontend/gl/quad_shader.h"
#include "frontend/render/draw_list.h"
#include "engine/assets/font.h"
#include "engine/math/rect.h"

namespace desktop {

struct ScreenLayout {
  engine::Rect panel;
  std::vector<engine::Rect> buttons;  // pixels, origin bottom left
  float unit = 1;                     // pixels per layout unit
};

// Where the panel and the buttons go on a screen of this size.
ScreenLayout LayOutScreen(const PluginScreen& screen, int width, int height);
// The button under a pixel, or -1.
int ButtonAt(const ScreenLayout& layout, float x, float y);

class ScreenPainter {
 public:
  static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  bool Init(std::string* error);
  void Paint(const PluginScreen& screen, const frontend::RenderTarget& target);

 private:
  void Text(const std::string& text, float x, float baseline, int pixelSize, const engine::Color& color);
  float TextWidth(const std::string& text, int pixelSize) const;

  frontend::QuadShader shader_;
  frontend::GpuTextures textures_;
  frontend::GlyphAtlas glyphs_;
  std::unique_ptr<frontend::DrawList> list_;
  std::shared_ptr<engine::Font> font_;
};

}  // namespace desktop
