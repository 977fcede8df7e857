/*
 * Checks how Text breaks its string into lines and what preferred width and height follow. The
 * tests set the string and the rectangle's width, then read the lines back. Expected widths are
 * summed from the font's own character advances, so no pixel sizes of glyphs are written down.
 */
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/engine/ui/ui_scene.h"

namespace engine {
namespace {

using testing::ElementSpec;
using testing::UiScene;

// Needs the font installed at this path. The check inside is an EXPECT because gtest's ASSERT
// macros can only return from void functions; SetUp stops on a null font instead.
std::shared_ptr<Font> DejaVuSans() {
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Decoded<Font> decoded = DecodeFont(std::move(bytes));
  EXPECT_TRUE(decoded.ok()) << decoded.error;
  return decoded.asset;
}

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = DejaVuSans();
    ASSERT_NE(font, nullptr);
    Canvas* canvas = ui.MakeCanvas();
    rect = ui.MakeElement(canvas->gameObject(), "Subtitle", {{0, 0}, {0, 0}, {0, 0}, {1000, 40}, {0, 0}});
    label = rect->gameObject()->AddComponent<Text>();
    label->font = font;
    label->fontSize = 32;
  }

  // Adds up advances byte by byte at size 32, the label's font size, so it is meant for ASCII
  // strings. The cast keeps a byte above 127 from turning negative where char is signed.
  float Width(const std::string& s) const {
    float w = 0;
    for (char c : s) w += font->GetCharacterAdvance(static_cast<unsigned char>(c), 32);
    return w;
  }
  std::vector<std::string> LineTexts() const {
    std::vector<std::string> out;
    for (const auto& line : label->lines()) out.push_back(line.text);
    return out;
  }

  UiScene ui;
  std::shared_ptr<Font> font;
  RectTransform* rect = nullptr;
  Text* label = nullptr;
};

TEST_F(TextTest, PreferredHeightCountsWrappedLinesAtTheFontsLineHeight) {
  const float line = font->LineHeight(32);
  ASSERT_GT(line, 32.0f);  // DejaVu Sans: ascent + descent is about 1.16 em

  const std::string first = "The forest is dark and full";
  label->text = first;
  // One unit of slack absorbs rounding in the sum yet leaves no room for another word.
  rect->SetSizeDelta({Width(first) + 1, 40});
  EXPECT_EQ(LineTexts(), std::vector<std::string>{first});
  EXPECT_FLOAT_EQ(label->preferredHeight(), line);

  label->text = first + " of whispers";
  EXPECT_EQ(LineTexts(), (std::vector<std::string>{first, "of whispers"}));
  EXPECT_FLOAT_EQ(label->preferredHeight(), 2 * line);
  EXPECT_FLOAT_EQ(label->lines()[0].width, Width(first));  // the break's space not counted

  label->lineSpacing = 1.5f;
  // Two lines at a spacing of 1.5 make three line heights.
  EXPECT_FLOAT_EQ(label->preferredHeight(), 3 * line);

  label->text = "";
  EXPECT_EQ(label->preferredHeight(), 0.0f);
}

TEST_F(TextTest, LineBreaksAndOverflow) {
  label->text = "one\r\ntwo\n\nfour";
  // A carriage return before a line feed leaves no trace in the text, and two line feeds in a row
  // keep an empty line.
  EXPECT_EQ(LineTexts(), (std::vector<std::string>{"one", "two", "", "four"}));
  EXPECT_FLOAT_EQ(label->preferredWidth(), Width("four"));

  // A word wider than the rectangle breaks inside; a line keeps at least one character.
  label->text = "abcdefgh";
  // Room for three letters but not a fourth.
  rect->SetSizeDelta({Width("abc") + 0.5f, 40});
  EXPECT_EQ(LineTexts(), (std::vector<std::string>{"abc", "def", "gh"}));
  rect->SetSizeDelta({1, 40});
  EXPECT_EQ(label->lines().size(), 8u);

  // Without wrapping only line feeds break.
  label->horizontalOverflow = HorizontalWrapMode::Overflow;
  EXPECT_EQ(LineTexts(), std::vector<std::string>{"abcdefgh"});
  EXPECT_FLOAT_EQ(label->preferredWidth(), Width("abcdefgh"));
  EXPECT_FLOAT_EQ(label->preferredHeight(), font->LineHeight(32));
}

TEST_F(TextTest, WrapsAtTheRectOfStretchedAnchors) {
  // A label stretched across a 1920-wide canvas with 20 px margins wraps at 1880.
  RectTransform* wide = ui.MakeElement(rect->transform()->parent()->gameObject(), "Wide",
                                       {{0, 0}, {1, 0}, {0.5f, 0}, {-40, 40}, {0, 0}});
  auto* text = wide->gameObject()->AddComponent<Text>();
  text->font = font;
  text->fontSize = 32;
  // Grows until one more "word" would pass 1880, so the string set below overflows by exactly one
  // word.
  std::string words;
  while (Width(words + "word") <= 1880) words += "word ";
  text->text = words + "word";
  ASSERT_EQ(text->lines().size(), 2u);
  // The line drops the space it breaks at, while words still ends with it.
  EXPECT_EQ(text->lines()[0].text + " ", words);
  EXPECT_EQ(text->lines()[1].text, "word");
}

TEST_F(TextTest, NoFontMeansNoLines) {
  label->font = nullptr;
  label->text = "hidden";
  EXPECT_TRUE(label->lines().empty());
  EXPECT_EQ(label->preferredHeight(), 0.0f);
  EXPECT_EQ(label->preferredWidth(), 0.0f);
}

TEST_F(TextTest, MultiByteTextKeepsItsCharacters) {
  label->text = "caf\xC3\xA9 na\xC3\xAFve";
  // Wide enough for either word but not both. The plain spelling is measured because Width would
  // count the two bytes of an accented letter separately.
  rect->SetSizeDelta({Width("naive") + 10, 40});
  EXPECT_EQ(LineTexts(), (std::vector<std::string>{"caf\xC3\xA9", "na\xC3\xAFve"}));
}

}  // namespace
}  // namespace engine
