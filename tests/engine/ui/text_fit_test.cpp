/*
 * Checks SetTextWithinWidth against a real font, by measuring instead of by stored strings. The
 * fixture decodes the font into a one-line label, and the test takes its width limit from that
 * label, so expectations follow the font's own metrics. Measuring and fitting share the label's
 * text, so each result has to be copied out before the next measurement.
 */
#include "engine/ui/text_fit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/engine/ui/ui_scene.h"

namespace engine {
namespace {

using testing::UiScene;

// One character but three bytes in UTF-8; the size arithmetic below counts bytes.
const std::string kEllipsis = "\xE2\x80\xA6";

class TextFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Decoded<Font> decoded = DecodeFont(std::move(bytes));
    // A fatal failure here, such as when the font file can't be read, keeps the test body from
    // running.
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    Canvas* canvas = ui.MakeCanvas();
    RectTransform* rect = ui.MakeElement(canvas->gameObject(), "Name", {{0, 0}, {0, 0}, {0, 0}, {200, 40}, {0, 0}});
    label = rect->gameObject()->AddComponent<Text>();
    label->font = decoded.asset;
    label->fontSize = 32;
    label->horizontalOverflow = HorizontalWrapMode::Overflow;
  }
  // The width `s` takes as one line at the label's font and size.
  float WidthOf(const std::string& s) {
    label->text = s;
    return label->preferredWidth();
  }

  UiScene ui;
  Text* label = nullptr;
};

// For each text, at the width of "Voyager": a text that fits is shown whole; a longer one as the
// longest beginning that fits with the ellipsis, cut between characters and without a space
// before the ellipsis.
TEST_F(TextFitTest, AWholeTextThatFitsStaysAndALongerOneEndsInAnEllipsisWithinTheWidth) {
  const float width = WidthOf("Voyager");
  const std::string texts[] = {"Voyager", "Vo", "", "Voyager Deluxe Edition", "Voy  ager and more",
                               "Vo\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9yager", "WWWWWWWWWWWW"};
  for (const std::string& full : texts) {
    const bool fits = WidthOf(full) <= width;
    SetTextWithinWidth(*label, full, width);
    const std::string shown = label->text;
    EXPECT_LE(label->preferredWidth(), width) << full << " shown as " << shown;
    if (fits) {
      EXPECT_EQ(shown, full);
      continue;
    }
    // At least one byte must be kept, or the kept.back() below would have nothing to read.
    ASSERT_GT(shown.size(), kEllipsis.size()) << full;
    ASSERT_EQ(shown.substr(shown.size() - kEllipsis.size()), kEllipsis) << full;
    const std::string kept = shown.substr(0, shown.size() - kEllipsis.size());
    EXPECT_EQ(full.compare(0, kept.size(), kept), 0) << "a beginning of " << full << ": " << shown;
    EXPECT_NE(kept.back(), ' ') << shown;
    // UTF-8 continuation bytes have 10 as their top bits. Keeping "Vo\xC3" would leave \xA9 as the
    // first byte dropped, and 0xA9 & 0xC0 is 0x80.
    EXPECT_NE(static_cast<unsigned char>(full[kept.size()]) & 0xC0, 0x80) << "cut inside a character: " << shown;
    size_t next = kept.size() + 1;
    while (next < full.size() && (static_cast<unsigned char>(full[next]) & 0xC0) == 0x80) ++next;
    // After "Voy" the next character is a space, which is trimmed off again, so nothing longer is
    // left to measure.
    std::string longer = full.substr(0, next);
    while (!longer.empty() && longer.back() == ' ') longer.pop_back();
    if (longer.size() > kept.size()) {
      EXPECT_GT(WidthOf(longer + kEllipsis), width) << "one more character would have fitted: " << shown;
    }
  }
  SetTextWithinWidth(*label, "Voyager Deluxe", WidthOf(kEllipsis) / 2);
  EXPECT_EQ(label->text, kEllipsis) << "too narrow for any of it";
  SetTextWithinWidth(*label, "Voyager Deluxe", 0);
  EXPECT_EQ(label->text, "Voyager Deluxe") << "no width to measure against: the whole text";
}

}  // namespace
}  // namespace engine
