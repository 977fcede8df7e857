/*
 * Renders white text over bright art and judges it by counting bright and dark pixels in a screen
 * box. LabelOverArt builds a world-space label in front of a coloured sprite; a test sets the
 * label's style, draws the scene, and Block turns the text's bounds into the box that Measure
 * reads. The UI test builds its own canvas and gives Measure fixed pixel coordinates instead. A
 * style change has to come before the Draw that is to show it.
 */
#include "frontend/render/text_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/assets/font.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/frontend/render/gl_scene.h"

namespace frontend {
namespace {

using engine::Color32;
using engine::Vector3;
using testing::GlScene;

std::shared_ptr<engine::Font> BundledFont() {
  // The font is read and decoded on the first call and shared by later ones, however many scenes a
  // test builds.
  static std::shared_ptr<engine::Font> font = [] {
    std::ifstream in(std::string(CUBESTORY_SOURCE_DIR) + "/content/resources/Fonts/DejaVuSans.ttf",
                     std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return engine::DecodeFont(std::move(bytes)).asset;
  }();
  return font;
}

// Red sits in the top byte; the lowest byte is ignored. The weights add up to 1, so white gives
// 255 and the pale art {237, 219, 168} about 219.
float Luminance(uint32_t rgba) {
  return 0.2126f * static_cast<float>(rgba >> 24) + 0.7152f * static_cast<float>((rgba >> 16) & 0xFF) +
         0.0722f * static_cast<float>((rgba >> 8) & 0xFF);
}

// What the pixels of a screen box show: how many are as bright as white glyphs, how many dark, and
// their mean luminance (0..255).
struct BoxPixels {
  int bright = 0, dark = 0, count = 0;
  float mean = 0;
};
BoxPixels Measure(const Frame& f, int x0, int y0, int x1, int y1) {
  BoxPixels p;
  double sum = 0;
  // Both ends of the box are inclusive, and clipping lets callers pass boxes that reach past the
  // frame. A box wholly outside visits no pixel and yields count 0 and mean 0.
  for (int y = std::max(0, y0); y <= std::min(f.height - 1, y1); ++y)
    for (int x = std::max(0, x0); x <= std::min(f.width - 1, x1); ++x) {
      float l = Luminance(f.Pixel(x, y));
      // The limits leave a gap between them: art of luminance 219 counts as neither bright nor
      // dark, while white art counts as bright along with the glyphs.
      p.bright += l > 235;
      p.dark += l < 70;
      sum += l;
      ++p.count;
    }
  p.mean = p.count ? static_cast<float>(sum / p.count) : 0;
  return p;
}

// A white option label in front of a picture of one colour that fills the view: the worst case of
// page art for white text.
struct LabelOverArt {
  explicit LabelOverArt(Color32 art) {
    camera = s.MakeCamera({0, 0, -5});
    s.MakeSprite("Art", art, {0, 0, 1})->transform()->SetLocalScale({20, 20, 1});
    engine::GameObject* go = s.world.CreateGameObject("Label");
    text = go->AddComponent<engine::TextMesh>();
    text->text = "Carry the star";
    text->font = BundledFont();
    text->fontSize = 40;
    text->characterSize = 0.15f;
    text->anchor = engine::TextAnchor::MiddleCenter;
    go->AddComponent<engine::MeshRenderer>();
  }
  // The text's block on screen, grown by `grow` pixels.
  BoxPixels Block(const Frame& f, int grow = 0) const {
    // Local bounds serve as world positions because the label keeps its default transform; moving
    // or scaling it would misplace the box.
    engine::Bounds b = text->localBounds();
    Vector3 lo = camera->WorldToScreenPoint(b.min()), hi = camera->WorldToScreenPoint(b.max());
    return Measure(f, static_cast<int>(lo.x) - grow, static_cast<int>(lo.y) - grow, static_cast<int>(hi.x) + grow,
                   static_cast<int>(hi.y) + grow);
  }
  GlScene s;
  // Both pointers refer to objects of the scene `s` and are good only while it lives.
  engine::Camera* camera = nullptr;
  engine::TextMesh* text = nullptr;
};

TEST(TextPainterTest, AnOutlineOrABackingPlateKeepsWhiteTextReadableOverBrightArt) {
  const Color32 arts[] = {{255, 255, 255, 255}, {237, 219, 168, 255}};  // white paper, a pale flap
  const struct {
    const char* what;
    float outlineWidth;
    float plateAlpha;
  } cases[] = {{"plain", 0, 0}, {"outlined", 3, 0}, {"on a plate", 0, 0.6f}};
  for (Color32 art : arts) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " over art of luminance " +
                   std::to_string(static_cast<int>(Luminance(testing::Rgba(art.r, art.g, art.b)))));
      LabelOverArt scene(art);
      ASSERT_TRUE(scene.s.ready);
      scene.text->outlineWidth = c.outlineWidth;
      scene.text->backgroundColor = engine::Color(0, 0, 0, c.plateAlpha);
      scene.text->backgroundPadding = 6;
      Frame f = scene.s.Draw();
      const BoxPixels block = scene.Block(f, 2);
      ASSERT_GT(block.count, 400) << "a label of a useful size";
      if (c.outlineWidth == 0 && c.plateAlpha == 0) {
        // The fault: white glyphs on bright art leave nothing dark to read them by.
        EXPECT_EQ(block.dark, 0);
        continue;
      }
      if (c.outlineWidth > 0) {
        EXPECT_GT(block.dark, block.count / 10) << "a dark border around the glyphs";
        EXPECT_GT(block.bright, 100) << "the glyphs show white on top of their border";
        // Pale art itself gives only 219, so a mean above 200 leaves little room for dark pixels
        // straying into the 30 pixel margin.
        EXPECT_GT(scene.Block(f, 30).mean, 200) << "the border stays at the glyphs; the art around is untouched";
      } else {
        EXPECT_GT(block.bright, 40) << "the glyphs show white on the plate";
        // The limit follows the art: about 191 over white and 164 over the pale flap.
        EXPECT_LT(block.mean, 0.75f * Luminance(testing::Rgba(art.r, art.g, art.b)))
            << "the plate darkens the whole block";
      }
    }
  }
}

TEST(TextPainterTest, OutlineAndPlateFadeWithTheText) {
  LabelOverArt scene({255, 255, 255, 255});
  ASSERT_TRUE(scene.s.ready);
  scene.text->outlineWidth = 3;
  scene.text->backgroundColor = engine::Color(0, 0, 0, 0.8f);
  scene.text->backgroundPadding = 6;
  const struct {
    float alpha;
    bool shows;
  } cases[] = {{0, false}, {0.5f, true}, {1.04f, true}};  // the cube display drives alpha a little over 1
  float lastMean = 256;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alpha);
    scene.text->color = engine::Color(1, 1, 1, c.alpha);
    Frame f = scene.s.Draw();
    const BoxPixels block = scene.Block(f, 2);
    if (!c.shows) {
      EXPECT_EQ(block.dark, 0) << "a hidden text leaves no plate or border behind";
      EXPECT_GT(block.mean, 254);
    } else {
      // Each step must come out darker than the one before: 0.5 than the bare art, 1.04 than 0.5.
      // An alpha that wrapped in a byte instead of stopping at full (1.04 * 255 = 265, which wraps
      // to 9) would nearly vanish and fail here.
      EXPECT_LT(block.mean, lastMean);
    }
    lastMean = block.mean;
  }
}

TEST(TextPainterTest, UiTextOutlineDrawsUnderItsGlyphs) {
  for (float outline : {0.0f, 2.0f}) {
    SCOPED_TRACE(outline);
    GlScene s;
    ASSERT_TRUE(s.ready);
    engine::GameObject* canvas = s.world.CreateGameObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* panel = s.world.CreateGameObject("Panel");
    panel->transform()->SetParent(canvas->transform(), false);
    panel->AddComponent<engine::RectTransform>()->SetSizeDelta({200, 160});
    panel->AddComponent<engine::Image>()->color = engine::Color(1, 1, 1, 1);
    engine::GameObject* go = s.world.CreateGameObject("Subtitle");
    go->transform()->SetParent(panel->transform(), false);
    go->AddComponent<engine::RectTransform>()->SetSizeDelta({180, 60});
    auto* text = go->AddComponent<engine::Text>();
    text->font = BundledFont();
    text->fontSize = 20;
    text->text = "One summer night";
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->color = engine::Color(1, 1, 1, 1);
    text->outlineWidth = outline;
    Frame f = s.Draw();
    // The 180x60 text centred in the 200x160 panel starts at (200 - 180) / 2 = 10 and (160 - 60) /
    // 2 = 50, which gives this box.
    const BoxPixels box = Measure(f, 10, 50, 190, 110);
    if (outline == 0) {
      EXPECT_EQ(box.dark, 0) << "white on white: nothing to read";
    } else {
      EXPECT_GT(box.dark, 100) << "the border shows";
      EXPECT_GT(box.bright, 100) << "the glyphs show on top of it";
    }
    EXPECT_GT(Measure(f, 0, 0, 199, 20).mean, 254) << "nothing outside the text";
  }
}

}  // namespace
}  // namespace frontend
