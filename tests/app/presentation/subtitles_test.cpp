#include "app/presentation/subtitles.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/font.h"
#include "engine/audio/audio_source.h"
#include "engine/platform/platform.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "tests/app/presentation/turning_test_world.h"

namespace {

using namespace turning_test;
using story_test::StoryKey;

// The distance left shrinks by the same factor each frame. With a frame of 1/60 second the share
// is 1/15, so a rise of 60 starts with a step of 4, and after 4 seconds (14/15)^240 of the way is
// left, far below the tolerances used here.
constexpr float kRate = 4 * kFrame;  // share of the way to its target the panel moves per frame

// The subtitle UI of the story scenes: an overlay canvas at scale 2 (so its rectangle, 960 x 540,
// is not the screen's), a bottom bar, the panel on it with its text, and the switch button. Laid
// out as the bundled scenes do it, the bar spans the bottom edge, the panel hangs from it 200 high
// and the text fills the panel within a margin.
struct SubtitleUi {
  explicit SubtitleUi(StoryWorld& s, bool sceneLayout = false) {
    // The font must be in this world's resource folder before the Load below. Text height and
    // wrapping, on which the panel's target depends, are measured with it.
    story_test::WriteFile(
        s.resources() / "Fonts/DejaVuSans.ttf",
        test_support::ReadFileBytes(CUBESTORY_SOURCE_DIR "/content/resources/Fonts/DejaVuSans.ttf"));
    engine::GameObject* root = s.world.CreateGameObject("Canvas");
    canvasRect = root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>()->scaleFactor = 2;
    engine::GameObject* bar = Child(s, root, "Bottom");
    panel = Child(s, bar, "SubtitlePanel");
    engine::GameObject* textObject = Child(s, panel, "Text");
    textObject->GetComponent<engine::RectTransform>()->SetSizeDelta({800, 100});
    text = textObject->AddComponent<engine::Text>();
    text->font = s.store().Load<engine::Font>("Fonts/DejaVuSans");
    text->fontSize = 30;
    if (sceneLayout) {
      auto* barRect = bar->GetComponent<engine::RectTransform>();
      // Anchors at both bottom corners with no size delta make the bar as wide as the canvas and 0
      // high.
      barRect->SetAnchorMin({0, 0});
      barRect->SetAnchorMax({1, 0});
      barRect->SetPivot({0.5f, 0});
      barRect->SetSizeDelta({0, 0});
      auto* panelRect = panel->GetComponent<engine::RectTransform>();
      panelRect->SetAnchorMin({0, 0});
      panelRect->SetAnchorMax({1, 0});
      // With the pivot on the top edge, the panel's y is the height of its top. At y 0 it hangs
      // wholly below the bar, out of view; raising it brings in its upper part first.
      panelRect->SetPivot({0.5f, 1});
      panelRect->SetSizeDelta({0, 200});
      auto* textRect = textObject->GetComponent<engine::RectTransform>();
      textRect->SetAnchorMin({0, 0});
      textRect->SetAnchorMax({1, 1});
      // The margins leave the text 960 - 80 = 880 wide and, at the starting height, 200 - 20 = 180
      // high.
      textRect->SetOffsetMin({40, 10});
      textRect->SetOffsetMax({-40, -10});
    }
    button = Child(s, root, "SubtitleButton")->AddComponent<engine::Button>();
    subtitles = panel->AddComponent<Subtitles>();
    subtitles->subtitle = text;
    subtitles->subtitleButton = button;
  }
  static engine::GameObject* Child(StoryWorld& s, engine::GameObject* parent, const char* name) {
    engine::GameObject* go = s.world.CreateGameObject(name);
    go->transform()->SetParent(parent->transform(), false);
    go->AddComponent<engine::RectTransform>();
    return go;
  }
  // In canvas units, not pixels: the canvas is 540 high at scale 2.
  float panelY() const { return panel->transform()->localPosition().y; }
  // The expected resting place of a raised panel. It is measured from the current text, so it
  // changes as the narration writes more; compare against it only once the text stands. The 20
  // matches the text's upper and lower margins of 10 in the scene layout.
  float raisedY() const { return text->preferredHeight() + 20; }

  engine::RectTransform* canvasRect = nullptr;
  engine::GameObject* panel = nullptr;
  engine::Text* text = nullptr;
  engine::Button* button = nullptr;
  Subtitles* subtitles = nullptr;
};

// A start page with this subtitle and, unless `narration` is 0, a narration that long.
Page* StartPage(StoryWorld& s, const std::string& subtitle, float narration) {
  Registry();
  if (narration > 0) s.WriteNarration("Hub", narration);
  // The subtitle goes into a double-quoted YAML string unescaped, so it must not contain quotes or
  // backslashes.
  s.WritePage("Hub", "name: Hub\ncomponents:\n  - type: Page\n    start: true\n    subtitleEnglish: \"" +
                         subtitle + "\"\nchildren:\n  - name: Frame\n");
  Page* page = s.MakePage("Hub");
  // ASSERT needs a function returning void, so a page that does not become active is recorded as a
  // failure but still returned.
  EXPECT_TRUE(s.world.RunUntil([&] { return Page::_instance.get() == page; }, 20));
  return page;
}

struct SubtitlesTest : ::testing::Test {
  void SetUp() override { s.AddCamera({0, 0, kCameraZ}); }
  void TearDown() override { Subtitles::subtitleScreenPercentage = 0; }
  StoryWorld s;
};

TEST_F(SubtitlesTest, TheTextIsWrittenOnInStepWithTheNarrationCharacterByCharacter) {
  SubtitleUi ui(s);
  // Tells characters from bytes: the three umlauts take two bytes each. Half of 43 bytes would end
  // at "führ", while half of 40 characters ends after "führt".
  const std::string line = "Über den Fluss führt eine schmale Brücke";  // 40 characters, 43 bytes
  Page* page = StartPage(s, line, 10);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->narration);
  // Each character stands for 10 / 40 = 0.25 seconds, so stopping a frame past 5 seconds still
  // shows 20 of them.
  ASSERT_TRUE(s.world.RunUntil([&] { return page->audioSource->time() >= 5; }, 400));
  EXPECT_EQ(ui.text->text, "Über den Fluss führt") << "halfway: the first 20 characters";

  ASSERT_TRUE(s.world.RunUntil([&] { return !page->audioSource->isPlaying(); }, 400));
  // One more frame, so that the panel has surely run after the sound stopped.
  s.world.Step();
  EXPECT_EQ(ui.text->text, line) << "after the narration the whole text stands";

  // A page without narration leaves what is there.
  page->narration.reset();
  ui.text->text = "earlier text";
  s.world.RunFrames(3);
  EXPECT_EQ(ui.text->text, "earlier text");
}

TEST_F(SubtitlesTest, ThePanelRisesOnlyWhileSubtitlesAreOnAndPublishesItsShareOfTheCanvas) {
  const struct {
    const char* stored;  // null: a fresh install
    bool on;
  } cases[] = {{nullptr, false}, {"Off", false}, {"English", true}, {"Spanish", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "fresh install");
    // Hides the fixture's world: each case gets fresh preferences, so the null case really has
    // nothing stored.
    StoryWorld s;
    s.AddCamera({0, 0, kCameraZ});
    if (c.stored) s.prefs().SetString(StoryKey("subtitle"), c.stored);
    SubtitleUi ui(s);
    ASSERT_NE(StartPage(s, "A meadow, flat as a page.", 0.5f), nullptr);
    s.world.RunSeconds(4);
    // Holds in each case: the text is written whether or not the panel is up.
    ASSERT_EQ(ui.text->text, "A meadow, flat as a page.");
    ASSERT_GT(ui.raisedY(), 20);
    ASSERT_EQ(ui.canvasRect->rect().height, 540);

    auto expectSettled = [&](bool on) {
      EXPECT_NEAR(ui.panelY(), on ? ui.raisedY() : 0, 0.05f);
      // The share follows where the panel is, not where it is heading.
      EXPECT_NEAR(Subtitles::subtitleScreenPercentage, ui.panelY() / 540, 1e-6f);
      EXPECT_EQ(ui.button->interactable, !on) << "the button only switches subtitles on";
    };
    expectSettled(c.on);

    // The switch flips the stored value at once; the panel eases toward its new place.
    const float from = ui.panelY();
    ui.subtitles->ToggleSubtitles();
    // Turning subtitles off forgets which language was stored, and turning them on always stores
    // "English".
    EXPECT_EQ(s.prefs().GetString(StoryKey("subtitle")), c.on ? "Off" : "English");
    s.world.Step();
    const float target = c.on ? 0 : ui.raisedY();
    EXPECT_NEAR(ui.panelY(), from + (target - from) * kRate, 1e-3f);
    s.world.RunSeconds(4);
    expectSettled(!c.on);
  }
}

TEST_F(SubtitlesTest, APageWithoutSubtitleLowersThePanelAndDisablesTheButton) {
  s.prefs().SetString(StoryKey("subtitle"), "English");
  SubtitleUi ui(s);
  ui.text->text = "left from before";
  s.world.RunSeconds(3);
  // Without a page the panel keeps its text and stays up, since only the preference counts then;
  // the button is disabled all the same.
  EXPECT_NEAR(ui.panelY(), ui.raisedY(), 0.05f);
  EXPECT_FALSE(ui.button->interactable) << "no active page";

  ASSERT_NE(StartPage(s, "", 0.5f), nullptr);
  s.world.RunSeconds(4);
  EXPECT_EQ(ui.text->text, "");
  EXPECT_NEAR(ui.panelY(), 0, 1e-3f);
  // A panel within 1e-3 of the bottom gives a share below 1e-3 / 540, about 2e-6.
  EXPECT_LT(Subtitles::subtitleScreenPercentage, 1e-5f);
  EXPECT_FALSE(ui.button->interactable) << "nothing to show, even with subtitles off";
}

TEST(SubtitlesPanelTest, ALongSubtitleGrowsThePanelSoThatNoLineIsCutOff) {
  std::string longLine;
  for (int i = 0; i < 12; ++i) longLine += "The river runs on under the bridge and past the mill. ";
  // Drops the trailing space, leaving 12 x 54 - 1 = 647 characters, too many for the starting
  // height.
  longLine.pop_back();
  const struct {
    const char* what;
    std::string subtitle;
    bool grows;
  } cases[] = {{"a line that fits", "A meadow, flat as a page.", false}, {"a long subtitle", longLine, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StoryWorld s;
    s.AddCamera({0, 0, kCameraZ});
    s.prefs().SetString(StoryKey("subtitle"), "English");
    // The scene layout is needed here because the text's rectangle then follows the panel's
    // height, which decides how many lines fit.
    SubtitleUi ui(s, /*sceneLayout=*/true);
    ASSERT_NE(StartPage(s, c.subtitle, 0.5f), nullptr);
    s.world.RunSeconds(4);
    ASSERT_EQ(ui.text->text, c.subtitle);
    auto* panelRect = ui.panel->GetComponent<engine::RectTransform>();
    const float height = panelRect->rect().height;
    // Compares the lines shown with those that wrapping at the same width gives; fewer shown lines
    // would mean the height cut some off.
    EXPECT_EQ(ui.text->lines().size(), ui.text->LayoutLines(ui.text->rectTransform()->rect().width).size())
        << "every wrapped line is shown";
    if (c.grows) {
      EXPECT_GT(height, 200);
    } else {
      EXPECT_EQ(height, 200) << "the panel keeps the height it was made with";
    }
    EXPECT_NEAR(ui.panelY(), ui.raisedY(), 0.05f);
    // The top edge minus the height is the panel's bottom edge. Above 0 it would leave a gap under
    // the panel.
    EXPECT_LE(ui.panelY() - height, 0.05f) << "the backing reaches down to the bottom edge";
    // This test has no fixture to do it, so the static share is reset by hand.
    Subtitles::subtitleScreenPercentage = 0;
  }
}

// Pixels of an element on the overlay canvas: its world corners are screen pixels.
engine::Rect PixelsOf(const engine::RectTransform& rect) {
  const auto corners = rect.GetWorldCorners();
  return engine::Rect::MinMaxRect(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
}

// A phone's notch and gesture bar: lowered, the panel is wholly below the screen's own edge (not
// resting on the gesture bar); raised, its backing spans the whole screen's width down to the
// edge while its words stand above the gesture bar and inside a notch at either side.
TEST(SubtitlesPanelTest, ThePanelKeepsItsTextInTheSafeAreaAndHidesPastTheScreensEdge) {
  const struct {
    const char* what;
    int width, height;
    engine::SafeAreaInsets insets;
  } cases[] = {
      {"no insets", 1920, 1080, {}},
      {"a notch and a gesture bar, upright", 1080, 2340, {0, 130, 0, 60}},
      {"a notch and a gesture bar, sideways", 2340, 1080, {130, 0, 0, 60}},
      {"rounded corners on both sides", 2340, 1080, {100, 0, 90, 45}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StoryWorld s;
    s.AddCamera({0, 0, kCameraZ});
    ASSERT_TRUE(s.platform().headlessScreen()->SetSize(c.width, c.height));
    ASSERT_TRUE(s.platform().headlessScreen()->SetSafeAreaInsets(c.insets));
    SubtitleUi ui(s, /*sceneLayout=*/true);
    ASSERT_NE(StartPage(s, "A meadow, flat as a page.", 0.5f), nullptr);
    s.world.RunSeconds(4);
    auto* panelRect = ui.panel->GetComponent<engine::RectTransform>();
    const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    auto expectHidden = [&](const char* when) {
      EXPECT_LE(PixelsOf(*panelRect).yMax(), 0.05f) << when << ": the lowered panel shows above the screen's edge";
      EXPECT_LT(Subtitles::subtitleScreenPercentage, 1e-4f) << when;
    };
    expectHidden("subtitles off");

    ui.subtitles->ToggleSubtitles();
    s.world.RunSeconds(4);
    const engine::Rect panel = PixelsOf(*panelRect), box = PixelsOf(*ui.text->rectTransform());
    const float scale = box.height / ui.text->rectTransform()->rect().height;
    // The text is aligned to its box's top; its lines take preferredHeight from there down.
    const float wordsBottom = box.yMax() - ui.text->preferredHeight() * scale;
    EXPECT_GE(wordsBottom, c.insets.bottom - 0.05f) << "the words sit on the gesture bar";
    EXPECT_GE(box.xMin(), c.insets.left) << "the text runs under a notch on the left";
    EXPECT_LE(box.xMax(), w - c.insets.right) << "the text runs under a notch on the right";
    EXPECT_EQ(ui.text->lines().size(), 1u) << "the short line still fits on one line";
    EXPECT_LE(panel.yMin(), 0.05f) << "the backing stops short of the screen's edge";
    EXPECT_NEAR(panel.xMin(), 0, 0.05f);
    EXPECT_NEAR(panel.xMax(), w, 0.05f);
    EXPECT_NEAR(Subtitles::subtitleScreenPercentage, panel.yMax() / h, 1e-4f) << "the share counts the gesture bar";

    ui.subtitles->ToggleSubtitles();
    s.world.RunSeconds(4);
    expectHidden("switched off again");
    Subtitles::subtitleScreenPercentage = 0;
  }
}

// A story in English and French: the switch cycles Off, English, Français, Off; the stored values
// of a one-language story keep their meaning, and the label names the choice.
TEST(SubtitlesLanguagesTest, TheSwitchCyclesOffAndTheStorysLanguagesAndKeepsOldStoredValues) {
  const struct {
    const char* stored;  // null: a fresh install
    const char* shown;   // the text written on ("" while nothing is shown yet)
    const char* label;
    bool raised;
    const char* next;  // stored after one press
    const char* nextLabel;
  } cases[] = {
      {nullptr, "A meadow.", "Off", false, "English", "English"},
      {"Off", "A meadow.", "Off", false, "English", "English"},
      {"English", "A meadow.", "English", true, "fr", "Français"},
      {"fr", "Un pré.", "Français", true, "Off", "Off"},
      // A value no language of the story has (another story's) is on, in the default language.
      {"Spanish", "A meadow.", "English", true, "fr", "Français"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "fresh install");
    StoryWorld s;
    s.AddCamera({0, 0, kCameraZ});
    s.platform().settings().languages = {{"en", "English"}, {"fr", "Français"}};
    if (c.stored) s.prefs().SetString(StoryKey("subtitle"), c.stored);
    SubtitleUi ui(s);
    engine::GameObject* label = SubtitleUi::Child(s, ui.button->gameObject(), "Label");
    ui.subtitles->subtitleLabel = label->AddComponent<engine::Text>();
    Registry();
    s.WriteNarration("Hub", 0.5f);
    s.WritePage("Hub", "name: Hub\ncomponents:\n  - type: Page\n    start: true\n    subtitleEnglish: \"A meadow.\"\n"
                       "    subtitles: {fr: \"Un pré.\"}\nchildren:\n  - name: Frame\n");
    Page* page = s.MakePage("Hub");
    ASSERT_TRUE(s.world.RunUntil([&] { return Page::_instance.get() == page; }, 20));
    s.world.RunSeconds(4);
    EXPECT_EQ(ui.text->text, c.shown);
    EXPECT_EQ(ui.subtitles->subtitleLabel->text, c.label);
    EXPECT_NEAR(ui.panelY(), c.raised ? ui.raisedY() : 0, 0.05f);
    EXPECT_TRUE(ui.button->interactable) << "the switch goes on cycling while subtitles are on";

    ui.subtitles->ToggleSubtitles();
    s.world.Step();
    EXPECT_EQ(s.prefs().GetString(StoryKey("subtitle")), c.next);
    EXPECT_EQ(ui.subtitles->subtitleLabel->text, c.nextLabel);
  }
}

TEST(SubtitlesLanguagesTest, AFullCycleRemembersTheLastLanguageAndAStoryOfOneLanguageNeedsNoLabel) {
  {
    StoryWorld s;
    s.AddCamera({0, 0, kCameraZ});
    s.platform().settings().languages = {{"en", "English"}, {"fr", "Français"}, {"de", "Deutsch"}};
    SubtitleUi ui(s);
    ASSERT_NE(StartPage(s, "A meadow.", 0.5f), nullptr);
    std::vector<std::string> stored, remembered;
    for (int press = 0; press < 5; ++press) {
      ui.subtitles->ToggleSubtitles();
      stored.push_back(s.prefs().GetString(StoryKey("subtitle")));
      remembered.push_back(s.prefs().GetString(StoryKey("storyLanguage")));
    }
    EXPECT_EQ(stored, (std::vector<std::string>{"English", "fr", "de", "Off", "English"}));
    EXPECT_EQ(remembered, (std::vector<std::string>{"en", "fr", "de", "de", "en"})) << "Off keeps the last language";
  }
  {
    StoryWorld s;  // English alone, as every story was before it had languages
    s.AddCamera({0, 0, kCameraZ});
    SubtitleUi ui(s);
    engine::GameObject* label = SubtitleUi::Child(s, ui.button->gameObject(), "Label");
    ui.subtitles->subtitleLabel = label->AddComponent<engine::Text>();
    ui.subtitles->subtitleLabel->text = "placeholder";
    ASSERT_NE(StartPage(s, "A meadow.", 0.5f), nullptr);
    s.world.Step();
    EXPECT_EQ(ui.subtitles->subtitleLabel->text, "");
    ui.subtitles->ToggleSubtitles();
    EXPECT_EQ(s.prefs().GetString(StoryKey("subtitle")), "English");
    s.world.Step();
    EXPECT_FALSE(ui.button->interactable) << "one language: the button only switches subtitles on";
  }
}

}  // namespace
