// Reading Twine's two files: Twee 3 source and a published HTML file's story data.
#include "tools/import/twine_story.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(CUBESTORY_SOURCE_DIR) + "/tests/fixtures/twine/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const tools::TwinePassage* Find(const tools::TwineStory& s, const std::string& name) {
  for (const auto& p : s.passages)
    if (p.name == name) return &p;
  return nullptr;
}

TEST(TwineStoryTest, TweeGivesPassagesTheirNamesTagsTextLinesAndTheStart) {
  tools::TwineStory s = tools::ParseTwine(Fixture("lantern.twee"));
  ASSERT_TRUE(s.ok()) << s.error;
  EXPECT_EQ(s.title, "The Lantern at the Crossing");
  EXPECT_EQ(s.start, "Crossing");  // from StoryData, not the first passage or a tag
  // The title, the story data and the stylesheet are not story passages.
  EXPECT_EQ(s.passages.size(), 9u);
  EXPECT_EQ(Find(s, "StoryData"), nullptr);
  EXPECT_EQ(Find(s, "Story Stylesheet"), nullptr);
  ASSERT_FALSE(s.notes.empty());
  EXPECT_NE(s.notes.front().find("Story Stylesheet"), std::string::npos);
  const tools::TwinePassage* crossing = Find(s, "Crossing");
  ASSERT_NE(crossing, nullptr);
  EXPECT_EQ(crossing->line, 14);
  EXPECT_EQ(crossing->tags, std::vector<std::string>{"start"});
  EXPECT_EQ(crossing->text.rfind("Fog sits", 0), 0u);
  EXPECT_EQ(crossing->text.back(), ']');  // trimmed: the blank line before the next header goes
  EXPECT_NE(Find(s, "../Cellar Door"), nullptr);  // names are kept as written; pages make them safe
}

TEST(TwineStoryTest, TweeHeadersUndoEscapesAndTheStartFallsBackToStartThenTheFirst) {
  struct Case {
    const char* text;
    const char* firstName;
    const char* start;
  };
  const Case cases[] = {
      {":: A \\[B\\] \\{C\\} \\\\ D [t1 t2] {\"position\":\"1,1\"}\nx\n", "A [B] {C} \\ D", "A [B] {C} \\ D"},
      {":: One\nx\n:: Start\ny\n", "One", "Start"},
      {":: One\nx\n:: Two\ny\n", "One", "One"},
      {":: StoryData\n{\"start\": \"Two\"}\n:: One\nx\n:: Two\ny\n", "One", "Two"},
      // Windows line ends are line ends.
      {":: One\r\nx\r\n:: Two\r\ny\r\n", "One", "One"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    tools::TwineStory s = tools::ParseTwee(c.text);
    ASSERT_TRUE(s.ok()) << s.error;
    EXPECT_EQ(s.passages.front().name, c.firstName);
    EXPECT_EQ(s.start, c.start);
    for (const auto& p : s.passages) EXPECT_EQ(p.text.find('\r'), std::string::npos);
  }
  EXPECT_EQ(tools::ParseTwee(":: A [x y]\n").passages.front().tags, (std::vector<std::string>{"x", "y"}));
  // A start the story data names that is no passage is said, and the fallback taken.
  tools::TwineStory missing = tools::ParseTwee(":: StoryData\n{\"start\": \"Nope\"}\n:: One\nx\n");
  EXPECT_EQ(missing.start, "One");
  ASSERT_EQ(missing.notes.size(), 1u);
  EXPECT_NE(missing.notes[0].find("'Nope'"), std::string::npos);
}

TEST(TwineStoryTest, PublishedHtmlGivesItsStoryDataWithEntitiesDecoded) {
  tools::TwineStory s = tools::ParseTwine(Fixture("lantern.html"));
  ASSERT_TRUE(s.ok()) << s.error;
  EXPECT_EQ(s.title, "The Lantern & the Fog");
  EXPECT_EQ(s.start, "Gate");  // startnode names a pid
  ASSERT_EQ(s.passages.size(), 2u);
  const tools::TwinePassage* gate = Find(s, "Gate");
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->line, 8);
  EXPECT_NE(gate->text.find("A gate \"creaks\" & opens."), std::string::npos);
  EXPECT_NE(gate->text.find("[[Climb the hill->Hill]]"), std::string::npos);
  tools::TwineStory numeric = tools::ParseTwineHtml(
      "<tw-storydata startnode=1><tw-passagedata pid=1 name='N&#233;'>&#72;&#x49; &eacute;</tw-passagedata></tw-storydata>");
  ASSERT_EQ(numeric.passages.size(), 1u);
  EXPECT_EQ(numeric.passages[0].name, "N\xc3\xa9");
  EXPECT_EQ(numeric.passages[0].text, "HI &eacute;");  // an unknown entity stays as written
}

TEST(TwineStoryTest, InputWithoutAStoryIsAnError) {
  for (const char* text : {"", "just some words\n", "<html><body>no story here</body></html>", "<tw-storydata name='x'"}) {
    SCOPED_TRACE(text);
    tools::TwineStory s = tools::ParseTwine(text);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.passages.empty());
  }
}

}  // namespace
