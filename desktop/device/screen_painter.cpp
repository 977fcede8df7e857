/*
 * Works out the panel and button rectangles of a plugin screen and draws them, with their text, as
 * quads in one draw list. Init has to succeed before Paint, because it builds the shader and
 * creates list_. Paint takes its rectangles from LayOutScreen; hit testing with ButtonAt needs the
 * same layout and size to agree with the picture. Coordinates are pixels with y pointing up, as
 * the projection in the last step of Paint expects.
 */
#include "desktop/device/screen_painter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/render/utf8.h"

namespace desktop {

namespace {

constexpr float kButtonWidth = 150, kButtonHeight = 44, kGap = 16, kPadding = 24;
constexpr int kTitleSize = 26, kMessageSize = 20, kButtonTextSize = 20;

// Corners run bottom left, top left, top right, bottom right, the order Text uses too. The white
// texture leaves the colour to c alone.
void Box(frontend::DrawList& list, GLuint white, const engine::Rect& r, const engine::Color& c) {
  engine::Vector3 corners[4] = {{r.x, r.y, 0}, {r.x, r.y + r.height, 0}, {r.x + r.width, r.y + r.height, 0},
                                {r.x + r.width, r.y, 0}};
  engine::Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  list.Use(white, frontend::DepthMode::Off);
  list.Quad(corners, uv, c);
}

}  // namespace

ScreenLayout LayOutScreen(const PluginScreen& screen, int width, int height) {
  ScreenLayout l;
  // A shorter side of 720 pixels gives 1 and 1080 gives 1.5; below 360 the unit stays at 0.5 to
  // keep text legible.
  l.unit = std::max(0.5f, static_cast<float>(std::min(width, height)) / 720.0f);
  const float u = l.unit;
  float buttons = static_cast<float>(screen.buttons.size());
  // At unit 1, three buttons need 3 * 166 + 24 = 522, so the minimum of 560 holds; four need 688.
  float w = std::min(static_cast<float>(width) * 0.9f, std::max(560 * u, buttons * (kButtonWidth + kGap) * u + kPadding * u));
  float h = std::min(static_cast<float>(height) * 0.9f, 260 * u);
  l.panel = {(static_cast<float>(width) - w) / 2, (static_cast<float>(height) - h) / 2, w, h};
  float x = l.panel.x + l.panel.width - kPadding * u;
  // Places buttons from the right edge leftwards, inserting each at the front so that indices
  // still match screen.buttons. With the panel's right edge at 640 and unit 1, two buttons start
  // at 466 and 300.
  for (size_t i = screen.buttons.size(); i-- > 0;) {
    x -= kButtonWidth * u;
    l.buttons.insert(l.buttons.begin(), engine::Rect(x, l.panel.y + kPadding * u, kButtonWidth * u, kButtonHeight * u));
    x -= kGap * u;
  }
  return l;
}

int ButtonAt(const ScreenLayout& layout, float x, float y) {
  for (size_t i = 0; i < layout.buttons.size(); ++i) {
    const engine::Rect& r = layout.buttons[i];
    if (x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height) return static_cast<int>(i);
  }
  return -1;
}

bool ScreenPainter::Init(std::string* error) {
  if (!shader_.Build(error)) return false;
  list_ = std::make_unique<frontend::DrawList>();
  std::ifstream in(kFontPath, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A missing font file is no error: font_ stays null, and TextWidth and Text then do nothing.
  if (!bytes.empty()) font_ = engine::DecodeFont(std::move(bytes)).asset;
  return true;
}

float ScreenPainter::TextWidth(const std::string& text, int pixelSize) const {
  if (!font_) return 0;
  float w = 0;
  for (char32_t ch : engine::DecodeUtf8(text)) w += font_->GetCharacterAdvance(ch, pixelSize);
  return w;
}

void ScreenPainter::Text(const std::string& text, float x, float baseline, int pixelSize, const engine::Color& color) {
  if (!font_) return;
  for (char32_t ch : engine::DecodeUtf8(text)) {
    const frontend::GlyphImage& g = glyphs_.Glyph(font_, engine::FontStyle::Normal, pixelSize, ch);
    if (g.texture) {
      // Only the drawn position is rounded to whole pixels; x itself keeps its fraction, so
      // rounding errors do not add up along the line.
      float x0 = std::round(x + g.left), y1 = std::round(baseline) + g.top;
      engine::Vector3 corners[4] = {{x0, y1 - g.height, 0}, {x0, y1, 0}, {x0 + g.width, y1, 0}, {x0 + g.width, y1 - g.height, 0}};
      engine::Vector2 uv[4] = {{g.u0, g.v0}, {g.u0, g.v1}, {g.u1, g.v1}, {g.u1, g.v0}};
      list_->Use(g.texture, frontend::DepthMode::Off);
      list_->Quad(corners, uv, color);
    }
    // Stands outside the texture test so that characters without an image, such as spaces, still
    // move the pen.
    x += font_->GetCharacterAdvance(ch, pixelSize);
  }
}

void ScreenPainter::Paint(const PluginScreen& screen, const frontend::RenderTarget& target) {
  ScreenLayout l = LayOutScreen(screen, target.width, target.height);
  const float u = l.unit;
  GLuint white = textures_.white();
  Box(*list_, white, {0, 0, static_cast<float>(target.width), static_cast<float>(target.height)}, {0, 0, 0, 0.55f});
  Box(*list_, white, l.panel, {0.13f, 0.14f, 0.16f, 1});
  const engine::Color text{0.95f, 0.95f, 0.95f, 1};
  float left = l.panel.x + kPadding * u, top = l.panel.y + l.panel.height - kPadding * u;
  int title = static_cast<int>(kTitleSize * u), message = static_cast<int>(kMessageSize * u);
  Text(screen.title, left, top - title, title, text);
  // The message wraps at spaces within the panel.
  float maxWidth = l.panel.width - 2 * kPadding * u, baseline = top - title * 2.2f;
  std::string line, word;
  auto flush = [&] {
    Text(line, left, baseline, message, {0.8f, 0.8f, 0.82f, 1});
    baseline -= message * 1.4f;
    line.clear();
  };
  // Runs one step past the end, where a made-up space finishes the last word. Splitting by bytes
  // is fine in UTF-8, whose longer sequences contain neither space nor newline bytes.
  for (size_t i = 0; i <= screen.message.size(); ++i) {
    char c = i < screen.message.size() ? screen.message[i] : ' ';
    if (c != ' ' && c != '\n') {
      word += c;
      continue;
    }
    std::string candidate = line.empty() ? word : line + " " + word;
    // The word that does not fit starts the next line. A single word wider than the panel is not
    // broken, since an empty line accepts anything.
    if (!line.empty() && TextWidth(candidate, message) > maxWidth) flush(), candidate = word;
    line = candidate;
    word.clear();
    // Flushes even an empty line, so two newlines in a row leave a blank one.
    if (c == '\n') flush();
  }
  if (!line.empty()) flush();
  int label = static_cast<int>(kButtonTextSize * u);
  for (size_t i = 0; i < l.buttons.size(); ++i) {
    const engine::Rect& r = l.buttons[i];
    bool focused = static_cast<int>(i) == screen.focused;
    Box(*list_, white, r, focused ? engine::Color(0.25f, 0.5f, 0.9f, 1) : engine::Color(0.25f, 0.26f, 0.3f, 1));
    float w = TextWidth(screen.buttons[i], label);
    // Centres the label as if it were 0.7 of its size tall: at unit 1, (44 - 14) / 2 puts the
    // baseline 15 pixels above the button's bottom.
    Text(screen.buttons[i], r.x + (r.width - w) / 2, r.y + (r.height - label * 0.7f) / 2, label, text);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glViewport(0, 0, target.width, target.height);
  // Blending lets the dimmed app show through the 0.55 black.
  glEnable(GL_BLEND);
  list_->Flush(shader_, engine::Matrix4x4::Ortho(0, static_cast<float>(target.width), 0,
                                                  static_cast<float>(target.height), -1, 1));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace desktop
