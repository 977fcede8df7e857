// Passages into page files: links, subtitles, endings, the start, macros, and names made safe.
#include "tools/import/twine_pages.h"

#include <gtest/gtest.h>

#include "engine/content/yaml_reader.h"

namespace {

// Turns small in-memory Twine stories into page files and checks the pages by reading their YAML
// back. Story builds the input, PagesFromTwine converts it, and Page parses one result with the
// engine's own reader, so quoting and structure are tested together with the values. Component,
// Field and Options then pick out what a test compares. YAML comments are lost in parsing, so the
// macro test searches the raw text for those.
tools::TwineStory Story(std::vector<tools::TwinePassage> passages, std::string start = "") {
  tools::TwineStory s;
  s.passages = std::move(passages);
  // Without a given start the first passage is used, so the list must not be empty.
  s.start = start.empty() ? s.passages.front().name : start;
  return s;
}

// The page file read back as the content reader reads it.
engine::ContentValue Page(const tools::ImportedStory& imported, const std::string& name) {
  for (const auto& p : imported.pages)
    if (p.name == name) {
      engine::YamlResult yaml = engine::ReadYaml(p.yaml, name + ".yaml");
      EXPECT_TRUE(yaml.ok()) << yaml.error << "\n" << p.yaml;
      return yaml.value;
    }
  // The helper returns a value, so it can't use a fatal ASSERT; it records the failure and hands
  // back an empty value, on which the later lookups fail softly.
  ADD_FAILURE() << "no page " << name;
  return {};
}

// The result points into root. A temporary page is fine when Field copies the text out within the
// same expression; a pointer kept longer needs a named page, as in the macro test.
const engine::ContentValue* Component(const engine::ContentValue& root, const std::string& type, size_t nth = 0) {
  const engine::ContentValue* components = root.Get("components");
  if (!components) return nullptr;
  // The countdown runs only when the type matches, so nth counts components of that type alone:
  // with Page, SetVariable, SetVariable and nth 1, the second SetVariable is returned.
  for (const auto& c : components->items)
    if (const engine::ContentValue* t = c.Get("type"); t && t->scalar == type && nth-- == 0) return &c;
  return nullptr;
}

std::string Field(const engine::ContentValue* v, const std::string& key) {
  const engine::ContentValue* f = v ? v->Get(key) : nullptr;
  return f && f->isScalar() ? f->scalar : "<none>";
}

// The options of a page: text, link and side, in order.
std::vector<std::string> Options(const engine::ContentValue& root) {
  std::vector<std::string> out;
  if (const engine::ContentValue* kids = root.Get("children"))
    for (const auto& k : kids->items)
      if (const engine::ContentValue* o = Component(k, "Option"))
        out.push_back(Field(o, "text") + "|" + Field(o, "linkedPage") + "|" + Field(o, "preferredDirection"));
  return out;
}

TEST(TwinePagesTest, EveryLinkFormBecomesAnOptionOnTheNextSide) {
  tools::ImportedStory imported = tools::PagesFromTwine(
      Story({{"Hall", {}, "A hall.\n[[North]]\n[[Go east->East Wing]]\n[[West<-Go west]]\n[[Go down|Cellar]]", 1},
             {"North", {}, "n", 2}, {"East Wing", {}, "e", 3}, {"West", {}, "w", 4}, {"Cellar", {}, "c", 5}}),
      "t.twee");
  // Sides are dealt in link order: Left, Right, Up, Down. The option keeps the author's words,
  // while the link uses the page's file name, so 'East Wing' becomes EastWing.
  EXPECT_EQ(Options(Page(imported, "Hall")),
            (std::vector<std::string>{"North|North|Left", "Go east|EastWing|Right", "Go west|West|Up", "Go down|Cellar|Down"}));
  EXPECT_EQ(imported.startPage, "Hall");
  EXPECT_EQ(Field(Component(Page(imported, "Hall"), "Page"), "start"), "true");
  EXPECT_EQ(Field(Component(Page(imported, "North"), "Page"), "start"), "<none>");
  EXPECT_TRUE(imported.warnings.empty()) << imported.warnings.front().message;
}

TEST(TwinePagesTest, AFifthLinkIsLeftOutWithAWarningAndALinklessPassageIsAnEnding) {
  tools::ImportedStory imported =
      tools::PagesFromTwine(Story({{"Fork", {}, "[[A]] [[B]] [[C]] [[D]] [[E]] [[F]]", 7}, {"A", {}, "The end.", 8}}), "t.twee");
  engine::ContentValue fork = Page(imported, "Fork");
  // B, C and D have no passage but still take up a side; a missing target brings a warning, not a
  // dropped option.
  EXPECT_EQ(Options(fork).size(), 4u);
  EXPECT_EQ(Field(&fork, "tag"), "<none>");
  engine::ContentValue ending = Page(imported, "A");
  EXPECT_EQ(Field(&ending, "tag"), "Ending");
  bool warned = false, missing = false;
  for (const auto& w : imported.warnings) {
    // The warning carries the line given to the Fork passage, 7, so the author can find it in the
    // source.
    warned = warned || (w.line == 7 && w.message.find("6 links, but a page has four sides: 'E', 'F' left out") != std::string::npos);
    missing = missing || w.message.find("links to 'B', which is no passage") != std::string::npos;
  }
  EXPECT_TRUE(warned);
  EXPECT_TRUE(missing);
}

TEST(TwinePagesTest, TheSubtitleIsTheProseWithMenuLinesGoneAndInlineLinksKeptAsWords) {
  struct Case {
    const char* text;
    const char* subtitle;
  };
  const Case cases[] = {
      {"Rain falls.\n\n[[Run->X]]\n[[Hide->X]]", "Rain falls."},
      {"You can [[run|X]] or [[hide->X]].", "You can run or hide."},
      {"One<br>two<br/>three", "One two three"},
      // Whatever the text holds comes back exactly from the page file.
      {"She said \"go\" \\ then: # left", "She said \"go\" \\ then: # left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    tools::ImportedStory imported = tools::PagesFromTwine(Story({{"P", {}, c.text, 1}, {"X", {}, "x", 2}}), "t.twee");
    EXPECT_EQ(Field(Component(Page(imported, "P"), "Page"), "subtitleEnglish"), c.subtitle);
  }
}

TEST(TwinePagesTest, PlainVariableSettingsBecomeSetVariablesAndOtherMacrosStayAsComments) {
  tools::ImportedStory imported = tools::PagesFromTwine(
      Story({{"P", {}, "<<set $gold to 5>><<set $name to \"Ada\">><<set $steps += 2>>(set: $seen to it + 1)"
                       "(set: $mood to true)<<if $gold gt 3>>Rich.<</if>> (if: $seen > 1)[Again.] <<set $x to $y * 2>>",
              1}}),
      "t.twee");
  engine::ContentValue page = Page(imported, "P");
  struct Expected {
    const char* variable;
    const char* type;
    const char* operation;
    const char* valueField;
    const char* value;
  };
  // Each row is a setting in source order. Adding to a variable's own value, whether written as +=
  // 2 or as it + 1, becomes Add with just the amount; true is stored as the integer 1; only the
  // string setting writes a savableType.
  const Expected expected[] = {{"gold", "<none>", "<none>", "intValue", "5"},
                               {"name", "String", "<none>", "stringValue", "Ada"},
                               {"steps", "<none>", "Add", "intValue", "2"},
                               {"seen", "<none>", "Add", "intValue", "1"},
                               {"mood", "<none>", "<none>", "intValue", "1"}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].variable);
    const engine::ContentValue* w = Component(page, "SetVariable", i);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Field(w, "variableName"), expected[i].variable);
    EXPECT_EQ(Field(w, "savableType"), expected[i].type);
    EXPECT_EQ(Field(w, "variableOperation"), expected[i].operation);
    EXPECT_EQ(Field(w, expected[i].valueField), expected[i].value);
  }
  // Index 5, one past the last expected, must be empty: the setting that computes from $y may not
  // become a component.
  EXPECT_EQ(Component(page, "SetVariable", std::size(expected)), nullptr);
  // The hook's text stays in the prose; the macros it cannot map are comments and warnings.
  EXPECT_EQ(Field(Component(page, "Page"), "subtitleEnglish"), "Rich. Again.");
  const std::string& yaml = imported.pages.front().yaml;
  for (const char* kept : {"# Not imported: <<if $gold gt 3>>", "# Not imported: <</if>>", "# Not imported: (if: $seen > 1)",
                           "# Not imported: <<set $x to $y * 2>>"})
    EXPECT_NE(yaml.find(kept), std::string::npos) << kept << "\n" << yaml;
  // One warning for each of the four macros kept as comments; the closing if counts as its own.
  EXPECT_EQ(imported.warnings.size(), 4u);
}

TEST(TwinePagesTest, PassageNamesBecomeFileNamesThatCannotLeaveTheFolder) {
  struct Case {
    const char* passage;
    const char* page;
  };
  // Characters other than ASCII letters and digits are dropped, and the letter after such a gap is
  // capitalised, so '../../etc/passwd' gives EtcPasswd. When nothing is left, the name is Passage.
  const Case cases[] = {{"the old well", "TheOldWell"}, {"../../etc/passwd", "EtcPasswd"}, {"..\\up", "Up"},
                        {"/abs/path", "AbsPath"},         {"...", "Passage"},            {"", "Passage"},
                        {"-rf", "Rf"},                    {"Caf\xc3\xa9 2", "Caf2"},     {"a.b", "AB"}};
  for (const Case& c : cases) EXPECT_EQ(tools::SafePageName(c.passage), c.page) << c.passage;
  // Long names are cut to 60 characters.
  EXPECT_EQ(tools::SafePageName(std::string(500, 'a')).size(), 60u);
  // Two passages that make the same name get their own files, also where only case differs,
  // and links follow them.
  tools::ImportedStory imported =
      tools::PagesFromTwine(Story({{"Hub", {}, "[[a b]] [[A-B->ab]] [[a/b]]", 1}, {"a b", {}, "1", 2}, {"ab", {}, "2", 3}, {"a/b", {}, "3", 4}}),
                            "t.twee");
  std::vector<std::string> names;
  for (const auto& p : imported.pages) names.push_back(p.name);
  // 'a b' takes AB. 'ab' would be Ab, which is the same file where the file system ignores case,
  // so it becomes Ab2; 'a/b' is the third to clash and becomes AB3.
  EXPECT_EQ(names, (std::vector<std::string>{"Hub", "AB", "Ab2", "AB3"}));
  // Links are matched by passage name, not by the made name: 'A-B' is only the words shown, and
  // its target 'ab' leads to Ab2.
  EXPECT_EQ(Options(Page(imported, "Hub")), (std::vector<std::string>{"a b|AB|Left", "A-B|Ab2|Right", "a/b|AB3|Up"}));
}

}  // namespace
