/*
 * Checks text layout against measurements taken straight from a font: line widths, splitting and
 * wrapping, alignment, anchoring, and the bounds that renderers and colliders pick up. Each test
 * builds its text through the fixture at font size 40 and character size 0.5, changes a few
 * fields, and reads localBounds() or Layout(). At those settings one font pixel is 0.05 local
 * units, a factor that several expectations write as a literal.
 */
#include "engine/render/text_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/utf8.h"

namespace engine {
namespace {

// Decoded once: the face is checked in full on load, which is slow under the sanitizers.
std::shared_ptr<Font> DejaVuSans() {
  // The lambda runs on the first call and the static keeps its result, so a failed decode is
  // reported in whichever test comes first and not again in later ones.
  static std::shared_ptr<Font> font = [] {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto decoded = DecodeFont(std::move(bytes));
    EXPECT_TRUE(decoded.ok()) << decoded.error;
    return decoded.asset;
  }();
  return font;
}

// Adds up one advance per character, in font pixels, so callers multiply by the units per pixel.
// It skips nothing itself: pass only the characters that are expected to take up width.
float Advances(const Font& font, std::u32string_view text, int size, FontStyle style = FontStyle::Normal) {
  float sum = 0;
  for (char32_t ch : text) sum += font.GetCharacterAdvance(ch, size, style);
  return sum;
}

// Gives each test a fresh World and the shared font. The raw pointer that MakeText returns refers
// to a component in that World, so it must not be kept beyond the test.
class TextMeshTest : public ::testing::Test {
 protected:
  TextMesh* MakeText(const std::string& text) {
    GameObject* go = world.CreateGameObject("LeftOptionText");
    auto* mesh = go->AddComponent<TextMesh>();
    mesh->font = font;
    mesh->text = text;
    mesh->fontSize = 40;
    mesh->characterSize = 0.5f;
    return mesh;
  }
  std::shared_ptr<Font> font = DejaVuSans();
  World world;
};

TEST_F(TextMeshTest, LineWidthIsTheSumOfTheFontsAdvancesScaledByCharacterSize) {
  TextMesh* text = MakeText("Follow the river");
  const float units = 0.5f / TextMesh::kPixelsPerUnit;
  const float width = Advances(*font, U"Follow the river", 40) * units;
  const FontMetrics m = font->GetMetrics(40);
  Bounds b = text->localBounds();
  EXPECT_NEAR(b.size().x, width, 1e-4f);
  // A single line reaches from ascent to descent, without the extra gap of lineHeight. Subtracting
  // descent adds to the height because it is measured as a negative offset below the baseline.
  EXPECT_NEAR(b.size().y, (m.ascent - m.descent) * units, 1e-4f);
  EXPECT_EQ(b.size().z, 0);
  // Upper left anchor: the block hangs right and down from the origin.
  EXPECT_NEAR(b.min().x, 0, 1e-6f);
  EXPECT_NEAR(b.max().y, 0, 1e-6f);

  // Bold measures wider (its own face or the synthetic widening), and a larger size scales all.
  text->fontStyle = FontStyle::Bold;
  EXPECT_NEAR(text->localBounds().size().x, Advances(*font, U"Follow the river", 40, FontStyle::Bold) * units,
              1e-4f);
  EXPECT_GT(text->localBounds().size().x, width);
  text->fontStyle = FontStyle::Normal;
  text->characterSize = 1.0f;
  // Character size went from 0.5 to 1, so the same text doubles in width.
  EXPECT_NEAR(text->localBounds().size().x, 2 * width, 1e-4f);
  text->fontSize = 0;  // the font's default size
  // With character size now 1, a font pixel is a tenth of a unit, hence the division by 10.
  EXPECT_NEAR(text->localBounds().size().x, Advances(*font, U"Follow the river", Font::kDefaultSize) / 10,
              1e-4f);
}

TEST_F(TextMeshTest, LinesSplitAtLineFeedsAndTheWidestSetsTheWidth) {
  TextMesh* text = MakeText("Go\nacross the bridge\nnow");
  text->lineSpacing = 1.5f;
  const float units = 0.05f;
  const FontMetrics m = font->GetMetrics(40);
  TextLayout layout = text->Layout();
  ASSERT_EQ(layout.lines.size(), 3u);
  EXPECT_EQ(layout.lines[1].text, "across the bridge");
  EXPECT_NEAR(layout.bounds.size().x, Advances(*font, U"across the bridge", 40) * units, 1e-4f);
  // The distance between baselines is lineHeight times lineSpacing. Three lines have two such
  // steps between them, so spacing adds nothing above the first line or below the last.
  const float step = m.lineHeight * 1.5f * units;
  EXPECT_NEAR(layout.lines[0].baselineStart.y - layout.lines[1].baselineStart.y, step, 1e-4f);
  EXPECT_NEAR(layout.bounds.size().y, (m.ascent - m.descent) * units + 2 * step, 1e-4f);

  // Alignment moves lines within the block, never the block.
  const Bounds block = layout.bounds;
  text->alignment = TextAlignment::Right;
  layout = text->Layout();
  EXPECT_EQ(layout.bounds, block);
  // baselineStart.x is the left end of a line, so adding the line's width gives its right end,
  // which must meet the edge of the block. The centred check below adds half the width for the
  // same reason.
  EXPECT_NEAR(layout.lines[0].baselineStart.x + layout.lines[0].width, block.max().x, 1e-4f);
  text->alignment = TextAlignment::Center;
  layout = text->Layout();
  EXPECT_NEAR(layout.lines[2].baselineStart.x + layout.lines[2].width * 0.5f, block.center.x, 1e-4f);
}

TEST_F(TextMeshTest, AWrapWidthBreaksLongLinesAtSpacesAndKeepsLongWordsWhole) {
  // Widths in font pixels at size 40.
  auto px = [&](std::u32string_view s) { return Advances(*font, s, 40); };
  const struct {
    const char* what;
    std::string text;
    // Given in font pixels, while the laid-out line.width is in local units, so the check below
    // converts it with 0.05. A value of 0 turns wrapping off.
    float wrapWidth;
    std::vector<std::string> lines;
  } cases[] = {
      {"no wrap width", "Carry the star into the woods", 0, {"Carry the star into the woods"}},
      {"a line that fits stays as it is", " Carry  the star ", px(U" Carry  the star ") + 1,
       {" Carry  the star "}},
      {"breaks after the last space that fits", "Carry the star into the woods", std::max(px(U"Carry the star"), px(U"into the woods")) + 1,
       {"Carry the star", "into the woods"}},
      {"a run of spaces at a break belongs to neither line", "Carry   the star", std::max(px(U"Carry"), px(U"the star")) + 1,
       {"Carry", "the star"}},
      {"a word wider than the width stands alone", "Ask the extraordinarily wise owl",
       std::max(px(U"Ask the"), px(U"wise owl")) + 1,
       {"Ask the", "extraordinarily", "wise owl"}},
      {"line feeds still break", "Go\nacross the bridge", px(U"across the") + 1, {"Go", "across the", "bridge"}},
      {"an empty line stays", "Go\n\nnow", px(U"Go"), {"Go", "", "now"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TextMesh* text = MakeText(c.text);
    text->wrapWidth = c.wrapWidth;
    const TextLayout layout = text->Layout();
    std::vector<std::string> lines;
    for (const auto& line : layout.lines) lines.push_back(line.text);
    EXPECT_EQ(lines, c.lines);
    const FontMetrics m = font->GetMetrics(40);
    // Each line after the first adds one lineHeight, blank ones included: "Go", "" and "now" make
    // the block two steps taller than a single line.
    EXPECT_NEAR(layout.bounds.size().y, (m.ascent - m.descent + m.lineHeight * (lines.size() - 1)) * 0.05f, 1e-4f)
        << "the block holds every line";
    for (const auto& line : layout.lines) {
      // A line without a space is exempt, because a single word is never split and may be wider
      // than the limit, as "extraordinarily" is here.
      if (c.wrapWidth > 0 && line.text.find(' ') != std::string::npos) {
        EXPECT_LE(line.width, c.wrapWidth * 0.05f + 1e-4f) << line.text;
      }
    }
  }
}

TEST_F(TextMeshTest, AnchorPutsThatPointOfTheBlockAtTheOrigin) {
  TextMesh* text = MakeText("Up\nthe hill");
  const Vector3 size = text->localBounds().size();
  struct Case {
    TextAnchor anchor;
    // The lower left corner of the block relative to the origin. With UpperRight the origin sits
    // at the top right corner, so the block starts one full width to the left and one full height
    // below, giving -1 and -1.
    float minX, minY;  // as fractions of the size
  };
  for (Case c : {Case{TextAnchor::UpperLeft, 0, -1}, Case{TextAnchor::UpperCenter, -0.5f, -1},
                 Case{TextAnchor::UpperRight, -1, -1}, Case{TextAnchor::MiddleLeft, 0, -0.5f},
                 Case{TextAnchor::MiddleCenter, -0.5f, -0.5f}, Case{TextAnchor::MiddleRight, -1, -0.5f},
                 Case{TextAnchor::LowerLeft, 0, 0}, Case{TextAnchor::LowerCenter, -0.5f, 0},
                 Case{TextAnchor::LowerRight, -1, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    text->anchor = c.anchor;
    Bounds b = text->localBounds();
    EXPECT_NEAR(b.min().x, c.minX * size.x, 1e-4f);
    EXPECT_NEAR(b.min().y, c.minY * size.y, 1e-4f);
    // An anchor shifts the block and must not resize it.
    EXPECT_NEAR(b.size().x, size.x, 1e-4f);
  }
}

TEST_F(TextMeshTest, CharactersTheFontLacksAndControlCharactersAddNothing) {
  // The tab and the \x01 byte take no width, so the result must equal that of plain "ab".
  TextMesh* text = MakeText("a\tb\x01");
  const float ab = Advances(*font, U"ab", 40) * 0.05f;
  EXPECT_NEAR(text->localBounds().size().x, ab, 1e-4f);
  // The next expectation holds only if the font has no glyph for this character, so the test stops
  // here when a font that has one is installed.
  ASSERT_FALSE(font->HasCharacter(U'\u4E2D'));
  // The literal is split in two because "b" is a hex digit: written in one piece, the escape would
  // run on as \xADb.
  text->text =
      "a\xE4\xB8\xAD"
      "b";  // a CJK character DejaVu Sans does not have
  EXPECT_NEAR(text->localBounds().size().x, ab, 1e-4f);
  text->text =
      "a\xFF"
      "b";  // a broken byte lays out as U+FFFD
  // The replacement character follows the same rule as other characters: it adds its advance if
  // the font has it and nothing if it does not, so the test holds for either font.
  const float replacement = font->HasCharacter(kReplacementCharacter)
                                ? font->GetCharacterAdvance(kReplacementCharacter, 40) * 0.05f
                                : 0.0f;
  EXPECT_NEAR(text->localBounds().size().x, ab + replacement, 1e-4f);
}

TEST_F(TextMeshTest, NothingToShowIsAZeroBoxAtTheOrigin) {
  TextMesh* text = MakeText("");
  EXPECT_EQ(text->localBounds(), Bounds());
  // Empty text gives no lines at all, unlike a blank line between two line feeds, which is kept as
  // an empty line.
  EXPECT_TRUE(text->Layout().lines.empty());
  text->text = "Hello";
  // This releases the component's pointer only; the fixture and the static still hold the font for
  // other tests.
  text->font.reset();
  EXPECT_EQ(text->localBounds(), Bounds());
}

TEST_F(TextMeshTest, MeshRendererAndAddedColliderTakeTheTextBounds) {
  TextMesh* text = MakeText("Follow the river");
  text->anchor = TextAnchor::MiddleCenter;
  auto* renderer = text->gameObject()->AddComponent<MeshRenderer>();
  const Bounds textBounds = text->localBounds();
  // There is no MeshFilter on this object, so the renderer's bounds come from the text beside it.
  // The anchor is set before the collider is added, as the collider takes the bounds at that
  // moment.
  EXPECT_EQ(renderer->localBounds(), textBounds);
  auto* box = text->gameObject()->AddComponent<BoxCollider>();
  EXPECT_EQ(box->center, textBounds.center);
  EXPECT_EQ(box->size, textBounds.size());
}

}  // namespace
}  // namespace engine
