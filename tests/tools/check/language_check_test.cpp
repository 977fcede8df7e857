// check on a story told in English and French: what is missing per language, and subtitles in
// languages the story does not have.
#include "tools/check/language_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "tools/check/story_check.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wav_writer.h"

namespace {

using L = tools::FindingLevel;

// Stands for "no such file": WriteStory leaves out a path whose whole content equals this text. An
// empty string would not do, because it could also mean an empty file that must exist.
const std::string kDelete = "\x01";

// The page End; `subtitles` is the block under `subtitles:` (line 8 on), empty for none.
std::string EndPage(const std::string& subtitles, const std::string& english = "    subtitleEnglish: \"The end.\"\n") {
  return "name: End\n"
         "tag: Ending\n"
         "components:\n"
         "  - {type: Music}\n"
         "  - type: Page\n" +
         english + (subtitles.empty() ? "" : "    subtitles:\n" + subtitles) +
         "children:\n"
         "  - name: Frame\n";
}

// Gate (scene 0) leads to End; both have an English and a French subtitle and an English narration.
std::map<std::string, std::string> BaseFiles() {
  return {{"app.yaml", "scenes: [scenes/main.yaml]\nlanguages: [en, fr]\n"},
          {"scenes/main.yaml",
           "objects:\n"
           "  - name: Main Camera\n"
           "    tag: MainCamera\n"
           "    components: [{type: Camera}]\n"
           "  - name: Gate\n"
           "    components:\n"
           "      - {type: Music}\n"
           "      - {type: Page, start: true, subtitleEnglish: \"A gate.\", subtitles: {fr: \"Un portail.\"}}\n"
           "    children:\n"
           "      - name: Frame\n"
           "      - name: ToEnd\n"
           "        components:\n"
           "          - {type: Option, text: Go on, linkedPage: End, preferredDirection: Left}\n"},
          {"resources/Cube.yaml", "name: Cube\ncomponents: [{type: Cube}]\n"},
          {"resources/Pages/End.yaml", EndPage("      fr: \"Fin.\"\n")},
          {"resources/Audio/Gate.wav", test_support::SilentWav(0.5f)},
          {"resources/Audio/End.wav", test_support::SilentWav(0.5f)}};
}

// Writes the base story with the edits laid over it, so a case states only how it differs. An edit
// gives the whole new content of a file, not a patch to it.
void WriteStory(const std::filesystem::path& dir, const std::map<std::string, std::string>& edits) {
  std::map<std::string, std::string> files = BaseFiles();
  // Assigning by path both replaces a base file and adds a new one, such as
  // resources/Audio/fr/Gate.wav.
  for (const auto& [path, text] : edits) files[path] = text;
  for (const auto& [path, text] : files) {
    // Skipped before the folder is made, so a deleted file does not leave an empty folder behind
    // on its own account.
    if (text == kDelete) continue;
    // An ofstream creates no folders, and without this the write would fail without a word.
    std::filesystem::create_directories((dir / path).parent_path());
    // Binary, because some of these files are WAV data. The unnamed stream closes at the end of
    // the statement, so the text is on disk before the story is read back.
    std::ofstream(dir / path, std::ios::binary) << text;
  }
}

// Holds the findings to the expected list in two ways: the number must agree, and each expected
// entry must be among them. An empty list thus means that the story has to check clean.
TEST(LanguageCheckTest, WhatIsMissingPerLanguageIsReportedWhereItIs) {
  // The edits start from the clean two-language story. Positions include the column, since several
  // findings point at a key or value inside a line: 8:52 is the opening quote of the gate's
  // English subtitle. The message is only a part, so a case can name the words that matter.
  const struct {
    const char* name;
    std::map<std::string, std::string> edits;
    std::vector<std::tuple<std::string, L, std::string>> expected;  // "file:line:column", level, part of the message
  } cases[] = {
      {"subtitles in both, narration in English only: clean", {}, {}},
      {"a page without its French subtitle",
       {{"resources/Pages/End.yaml", EndPage("")}},
       {{"resources/Pages/End.yaml:5:5", L::Warning,
         "the page 'End' has no subtitle in Français (subtitles: {fr: ...}); it shows the English one"}}},
      {"a language the story does not have",
       {{"resources/Pages/End.yaml", EndPage("      fr: \"Fin.\"\n      de: \"Ende.\"\n")}},
       {{"resources/Pages/End.yaml:9:7", L::Error,
         "the page 'End' has a subtitle in 'de', which is not one of the story's languages (en, fr); add it to languages: "
         "in app.yaml, or remove it"}}},
      {"a key that is no language code",
       {{"resources/Pages/End.yaml", EndPage("      fr: \"Fin.\"\n      French: \"Fin.\"\n")}},
       {{"resources/Pages/End.yaml:9:7", L::Error, "the page 'End': 'French' is not a language code"}}},
      {"French narration on some pages but not all",
       {{"resources/Audio/fr/Gate.wav", test_support::SilentWav(0.5f)}},
       {{"resources/Pages/End.yaml:5:5", L::Warning,
         "the page 'End' has no narration in Français (resources/Audio/fr/End.ogg or .wav); it plays the English one"}}},
      {"no page has French at all",
       {{"resources/Pages/End.yaml", EndPage("")},
        {"scenes/main.yaml", std::string(BaseFiles()["scenes/main.yaml"]).replace(
                                 BaseFiles()["scenes/main.yaml"].find(", subtitles: {fr: \"Un portail.\"}"),
                                 std::string(", subtitles: {fr: \"Un portail.\"}").size(), "")}},
       {{"app.yaml:2:1", L::Warning, "no page has a subtitle in Français (fr)"}}},
      {"the default language's narration in its own folder",
       {{"resources/Audio/End.wav", kDelete}, {"resources/Audio/en/End.wav", test_support::SilentWav(0.5f)}},
       {}},
      {"the English subtitle given twice",
       {{"resources/Pages/End.yaml", EndPage("      en: \"The End.\"\n      fr: \"Fin.\"\n")}},
       {{"resources/Pages/End.yaml:6:22", L::Warning,
         "gives its English subtitle twice, as subtitleEnglish and subtitles.en; subtitles.en is the one shown"}}},
      {"an option without its French text where others have one",
       {{"scenes/main.yaml", std::string(BaseFiles()["scenes/main.yaml"]) +
                                 "      - name: Back\n        components:\n"
                                 "          - {type: Option, text: Back, texts: {fr: Retour}, linkedPage: End, preferredDirection: Right}\n"}},
       {{"scenes/main.yaml:13:13", L::Warning,
         "the option 'ToEnd' of the page 'Gate' has no text in Français (texts: {fr: ...}); it shows 'Go on'"}}},
      {"an option text in a language the story does not have",
       {{"scenes/main.yaml", std::string(BaseFiles()["scenes/main.yaml"]) +
                                 "      - name: Back\n        components:\n"
                                 "          - {type: Option, text: Back, texts: {de: Zurück}, linkedPage: End, preferredDirection: Right}\n"}},
       {{"scenes/main.yaml:16:48", L::Error,
         "the option 'Back' of the page 'Gate' has a text in 'de', which is not one of the story's languages (en, fr)"}}},
      {"subtitleEnglish in a story without English",
       {{"app.yaml", "scenes: [scenes/main.yaml]\nlanguages: [fr]\n"}},
       {{"scenes/main.yaml:8:52", L::Warning,
         "the page 'Gate' has subtitleEnglish, but English is not one of the story's languages (fr); it is never shown"},
        {"resources/Pages/End.yaml:6:22", L::Warning, "the page 'End' has subtitleEnglish, but English is not one"}}},
  };
  // A new folder for each case keeps one case's files, such as a French narration, from reaching
  // the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempFolder dir;
    WriteStory(dir.path(), c.edits);
    std::vector<tools::Finding> findings = tools::CheckStory(tools::ReadStoryFiles(dir.path()));
    std::string all;
    for (const auto& f : findings) all += tools::FormatFinding(f) + "\n";
    // An expectation that does not stop the test, so the search below still tells which entry is
    // missing when the count is wrong. The full list of findings goes with the failure.
    EXPECT_EQ(findings.size(), c.expected.size()) << all;
    for (const auto& [where, level, says] : c.expected) {
      bool found = false;
      // The position is compared as a whole string, so 9:7 does not accept 9:70. Level and message
      // must fit the same finding, not two different ones.
      for (const auto& f : findings)
        found = found || (f.at.file + ":" + std::to_string(f.at.line) + ":" + std::to_string(f.at.column) == where &&
                          f.level == level && f.message.find(says) != std::string::npos);
      EXPECT_TRUE(found) << "missing at " << where << ": " << says << "\nfound:\n" << all;
    }
  }
}

TEST(LanguageCheckTest, TheCoverageListsEachLanguageDefaultFirst) {
  test_support::TempFolder dir;
  // French is left half done in both ways: only Gate has a French narration, and End loses its
  // French subtitle while Gate keeps the one in the scene. That gives 1 of 2 for both French
  // counts, with English still at 2 of 2.
  WriteStory(dir.path(), {{"resources/Audio/fr/Gate.wav", test_support::SilentWav(0.5f)},
                          {"resources/Pages/End.yaml", EndPage("")}});
  const tools::StoryFiles story = tools::ReadStoryFiles(dir.path());
  // Compares the whole list, so the order of the languages and the exact wording count too.
  EXPECT_EQ(tools::LanguageCoverage(story),
            (std::vector<std::string>{"English (en, the default): 2 of 2 pages have a subtitle, 2 of 2 a narration",
                                      "Français (fr): 1 of 2 pages have a subtitle, 1 of 2 a narration (the others play "
                                      "the English one)"}));

  test_support::TempFolder single;
  // This app.yaml has no `languages:` line. Gate still carries its French subtitle, yet the
  // coverage must stay empty.
  WriteStory(single.path(), {{"app.yaml", "scenes: [scenes/main.yaml]\n"}, {"resources/Pages/End.yaml", EndPage("")}});
  EXPECT_TRUE(tools::LanguageCoverage(tools::ReadStoryFiles(single.path())).empty()) << "one language: nothing to compare";
}

}  // namespace
