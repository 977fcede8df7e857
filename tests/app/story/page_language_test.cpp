// A page in a story told in several languages: which narration it plays and which subtitle it
// shows for the chosen language, and the one warning when it falls back to the default language.
#include <gtest/gtest.h>

#include <map>

#include "app/presentation/cube.h"
#include "app/story/page.h"
#include "app/story/story_language.h"
#include "engine/audio/audio_source.h"
#include "engine/render/text_mesh.h"
#include "tests/app/story/story_test_world.h"

namespace {

using story_test::StoryKey;
using story_test::StoryWorld;

// The first entry, English, is the language the tests below expect as the default. Both lists of
// clips and the warnings depend on these pairs: the code "fr" names the folder Audio/fr, while
// "Français" is the name a warning prints.
void TellInEnglishAndFrench(StoryWorld& s) { s.platform().settings().languages = {{"en", "English"}, {"fr", "Français"}}; }

// Keeps the order and any repeats, so comparing the result with an expected list fails on an extra
// or a doubled warning as well as on a missing one.
std::vector<std::string> Warnings(const engine::LogCapture& log) {
  std::vector<std::string> out;
  for (const auto& line : log.lines())
    if (line.level == engine::LogLevel::Warning) out.push_back(line.text);
  return out;
}

// Both strings are pasted into YAML unchanged, so the caller supplies the indentation and the
// closing newline: four spaces for a field of the Page component, two for a child listed after
// Frame.
std::string PageYaml(const std::string& name, const std::string& fields, const std::string& children = "") {
  return "name: " + name + "\ncomponents:\n  - type: Page\n" + fields + "children:\n  - name: Frame\n" + children;
}

TEST(PageLanguageTest, TheNarrationFollowsTheChosenLanguageAndFallsBackToTheDefaultWithOneWarning) {
  // Shared by the rows that need both subtitles. A row that tests a missing French subtitle writes
  // its own fields without the subtitles map.
  const std::string french = "    subtitleEnglish: \"A gate.\"\n    subtitles: {fr: \"Un portail.\"}\n";
  const struct {
    const char* what;
    std::map<std::string, float> clips;  // resource path -> seconds
    std::string fields;
    // Null differs from "Off": null leaves the key unwritten, while "Off" is a stored value that
    // still lets the last language decide.
    const char* subtitle;  // the stored switch, null for none
    const char* lastLanguage;
    float length;  // 0: no narration
    std::string shown;
    // The whole list is compared, in order, so an empty one demands that no warning at all is
    // logged.
    std::vector<std::string> warnings;
  } cases[] = {
      {"French chosen, French clip", {{"Audio/Gate", 1}, {"Audio/fr/Gate", 2}}, french, "fr", nullptr, 2, "Un portail.", {}},
      {"French chosen, no French clip",
       {{"Audio/Gate", 1}},
       french,
       "fr",
       nullptr,
       1,
       "Un portail.",
       {"Page 'Gate': no narration in Français (Audio/fr/Gate); it plays the English one"}},
      {"French chosen, no French subtitle",
       {{"Audio/Gate", 1}, {"Audio/fr/Gate", 2}},
       "    subtitleEnglish: \"A gate.\"\n",
       "fr",
       nullptr,
       2,
       "A gate.",
       {"Page 'Gate': no subtitle in Français (subtitles.fr); it shows the English one"}},
      {"English, as stored before stories had languages",
       {{"Audio/Gate", 1}, {"Audio/fr/Gate", 2}},
       french,
       "English",
       nullptr,
       1,
       "A gate.",
       {}},
      {"subtitles off keep the last language", {{"Audio/Gate", 1}, {"Audio/fr/Gate", 2}}, french, "Off", "fr", 2, "Un portail.", {}},
      {"a fresh install hears the default", {{"Audio/Gate", 1}, {"Audio/fr/Gate", 2}}, french, nullptr, nullptr, 1, "A gate.", {}},
      {"a value of another story counts as the default", {{"Audio/Gate", 1}, {"Audio/fr/Gate", 2}}, french, "de", "de", 1, "A gate.", {}},
      {"the default language's own folder", {{"Audio/en/Gate", 1.5f}}, french, "English", nullptr, 1.5f, "A gate.", {}},
      {"a named clip has its languages beside it",
       {{"Audio/Tales/Gate", 1}, {"Audio/Tales/fr/Gate", 2}},
       french + "    narration: Audio/Tales/Gate\n",
       "fr",
       nullptr,
       2,
       "Un portail.",
       {}},
      {"a named clip without a French one",
       {{"Audio/Tales/Gate", 1}, {"Audio/fr/Gate", 2}},
       french + "    narration: Audio/Tales/Gate\n",
       "fr",
       nullptr,
       1,
       "Un portail.",
       {"Page 'Gate': no narration in Français (Audio/Tales/fr/Gate); it plays the English one"}},
      {"no narration at all is no language fault", {}, french, "fr", nullptr, 0, "Un portail.", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StoryWorld s;
    s.AddCamera();
    TellInEnglishAndFrench(s);
    // The keys carry no extension, so ".wav" is added here. The clips are silent, and their length
    // is what tells them apart: in the first row 1 second is the default clip and 2 seconds the
    // French one.
    for (const auto& [path, seconds] : c.clips)
      story_test::WriteFile(s.resources() / (path + ".wav"), story_test::SilentWav(seconds));
    if (c.subtitle) s.prefs().SetString(StoryKey("subtitle"), c.subtitle);
    if (c.lastLanguage) s.prefs().SetString(StoryKey("storyLanguage"), c.lastLanguage);
    s.WritePage("Gate", PageYaml("Gate", "    start: true\n" + c.fields));
    // Capturing starts before the page is made, so warnings logged during creation and loading are
    // counted along with those of the later frames.
    engine::LogCapture log;
    Page* page = s.MakePage("Gate");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(s.world.RunUntil([&] { return Page::_instance.get() == page; }, 20));
    s.world.RunFrames(120);  // warned once, not every frame
    if (c.length > 0) {
      ASSERT_TRUE(page->narration);
      // The length proves which file was loaded. In the row with Audio/Tales/Gate and
      // Audio/fr/Gate it must be 1: a named clip looks for its French version in its own folder
      // and does not pick up the 2 second clip elsewhere.
      EXPECT_FLOAT_EQ(page->narration->length(), c.length);
      EXPECT_EQ(page->audioSource->clip, page->narration);
    } else {
      EXPECT_FALSE(page->narration);
    }
    // The language is worked out from the stored values rather than passed in by the row. With
    // "Off" and a last language of "fr" the answer is still the French text, and with "de", which
    // this story does not list, it is the English one.
    EXPECT_EQ(page->SubtitleFor(story::ChosenLanguage()), c.shown);
    EXPECT_EQ(Warnings(log), c.warnings);
  }
}

// The leaf loads its 1 second English clip while it waits as a neighbour. The stored language then
// changes, so activation has to notice that the loaded clip is of another language and replace it.
TEST(PageLanguageTest, ANeighbourLoadedBeforeTheSwitchActivatesWithTheNewLanguagesNarration) {
  StoryWorld s;
  s.AddCamera();
  TellInEnglishAndFrench(s);
  s.WriteNarration("Leaf", 1);
  story_test::WriteFile(s.resources() / "Audio/fr/Leaf.wav", story_test::SilentWav(2));
  s.WritePage("Leaf", PageYaml("Leaf", ""));
  s.WritePage("Hub", PageYaml("Hub", "    start: true\n",
                              "  - name: ToLeaf\n    components:\n      - {type: Option, text: Go, preferredDirection: Left, "
                              "linkedPage: Leaf}\n"));
  Page* hub = s.MakePage("Hub");
  ASSERT_NE(hub, nullptr);
  // Waits for the narration as well as the page, because a neighbour can be linked before its own
  // loading has finished.
  ASSERT_TRUE(s.world.RunUntil([&] { return hub->leftPage && hub->leftPage->narration; }, 400));
  engine::Ref<Page> leaf = hub->leftPage;
  EXPECT_FLOAT_EQ(leaf->narration->length(), 1) << "loaded while the story was in English";

  // Stored only after the English clip is in place. Set any earlier, the leaf could load the
  // French clip from the start and the switch would go untested.
  s.prefs().SetString(StoryKey("subtitle"), "fr");
  engine::LogCapture log;
  // Called directly, without turning the hub, and no frame runs before the checks, so the new clip
  // must be in place when the call returns.
  leaf->Activate();
  ASSERT_TRUE(leaf->narration);
  EXPECT_FLOAT_EQ(leaf->narration->length(), 2);
  EXPECT_EQ(leaf->narrationLanguage(), "fr");
  EXPECT_TRUE(Warnings(log).empty());
}

// Each row reads both sides of one hub: the left option has a French text and the right one does
// not, which shows that the fallback is decided per option and not per page.
TEST(PageLanguageTest, AnOptionShowsItsTextInTheChosenLanguageOrItsOwn) {
  const struct {
    const char* subtitle;
    const char* left;
    const char* right;
  } cases[] = {
      {"fr", "Entrer", "Stay"},  // Right has no French text: its own
      {"English", "Go in", "Stay"},
      {"Off", "Go in", "Stay"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtitle);
    StoryWorld s;
    s.AddCamera();
    TellInEnglishAndFrench(s);
    s.prefs().SetString(StoryKey("subtitle"), c.subtitle);
    s.WritePage("Leaf", PageYaml("Leaf", ""));
    s.WritePage("Hub", PageYaml("Hub", "    start: true\n",
                                "  - name: In\n    components:\n      - {type: Option, text: Go in, texts: {fr: Entrer}, "
                                "preferredDirection: Left, linkedPage: Leaf}\n"
                                "  - name: Out\n    components:\n      - {type: Option, text: Stay, preferredDirection: Right, "
                                "linkedPage: Leaf}\n"));
    Page* hub = s.MakePage("Hub");
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(s.world.RunUntil([&] { return Page::_instance.get() == hub; }, 20));
    // A small turn that chooses no option. The hub has to stay the current page while its options
    // unlock, since its cube is read below.
    s.Pose(*hub, engine::Quaternion::Euler(0, 5, 0));
    ASSERT_TRUE(s.RunTrackedUntil([&] { return hub->optionsUnlocked; }, 600));
    // Stops the test before the two text checks would dereference an empty reference.
    ASSERT_TRUE(hub->cube && hub->cube->leftText && hub->cube->rightText);
    EXPECT_EQ(hub->cube->leftText->text, c.left);
    EXPECT_EQ(hub->cube->rightText->text, c.right);
  }
}

}  // namespace
