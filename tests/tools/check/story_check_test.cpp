// check on small stories with one fault each, and on the bundled content.
#include "tools/check/story_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "tests/support/temp_folder.h"
#include "tests/support/wav_writer.h"

namespace {

// A two-page story that checks clean: the start page Gate (scene 0) leads to End. A case adds
// children to the gate (from line 15 of the scene on) or replaces whole files.
std::string Scene(const std::string& extraChildren = "", const std::string& pageFields = "start: true, ") {
  return "objects:\n"
         "  - name: Main Camera\n"
         "    tag: MainCamera\n"
         "    components: [{type: Camera}]\n"
         "  - name: Gate\n"
         "    components:\n"
         "      - {type: Music}\n"
         "      - {type: Page, " + pageFields + "subtitleEnglish: \"A gate.\"}\n"
         "      - {type: SetVariable, variableName: visits, intValue: 1}\n"
         "    children:\n"
         "      - name: Frame\n"
         "      - name: ToEnd\n"
         "        components:\n"
         "          - {type: Option, text: Go on, linkedPage: End, preferredDirection: Left}\n" +
         extraChildren;
}

std::string Child(const std::string& name, const std::string& components) {
  return "      - name: " + name + "\n        components:\n" + components;
}
std::string Component(const std::string& fields) { return "          - {" + fields + "}\n"; }

const char* const kPage =
    "name: End\n"
    "tag: Ending\n"
    "components:\n"
    "  - {type: Music}\n"
    "  - {type: Page, subtitleEnglish: \"The end.\"}\n"
    "children:\n"
    "  - name: Frame\n";

// Content that tells WriteStory to leave the file out. It is compared with the whole text, so it
// must differ from anything a case really wants written.
const std::string kDelete = "\x01";

// The start of an MP3 file: an ID3 tag, then a layer III frame header.
const std::string kMp3 = std::string("ID3\x03\x00\x00\x00\x00\x00\x00", 10) + "\xff\xfb\x90\x00";

// A small picture of the bundled content, whole or cut short (a download that stopped).
std::string Picture(size_t keep = std::string::npos) {
  // The path starts at the source folder, so the test does not depend on where it is run. The
  // stream iterators copy the raw bytes, whitespace included. With the default `keep` the
  // substring is the whole file; 200 keeps only its first 200 bytes.
  std::ifstream in(std::filesystem::path(CUBESTORY_SOURCE_DIR) / "content/resources/Sprites/Arrow.png", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytes.substr(0, keep);
}

// The End page with a picture in its frame.
const char* const kPageWithPicture =
    "name: End\n"
    "tag: Ending\n"
    "components:\n"
    "  - {type: Music}\n"
    "  - {type: Page, subtitleEnglish: \"The end.\"}\n"
    "children:\n"
    "  - name: Frame\n"
    "    components: [{type: SpriteRenderer, sprite: Sprites/End}]\n";

// The files a clean story needs: the start page opens in AR mode and so needs resources/Cube.yaml,
// and both pages have a narration. Half a second is short enough not to be reported as too long
// for the subtitles, while the 10 seconds of one case are.
std::map<std::string, std::string> BaseFiles() {
  return {{"app.yaml", "scenes: [scenes/main.yaml]\n"},
          {"scenes/main.yaml", Scene()},
          {"resources/Cube.yaml", "name: Cube\ncomponents: [{type: Cube}]\n"},
          {"resources/Pages/End.yaml", kPage},
          {"resources/Audio/Gate.wav", test_support::SilentWav(0.5f)},
          {"resources/Audio/End.wav", test_support::SilentWav(0.5f)}};
}

// One finding a case must produce. It is used up by the first finding that fits, so a finding that
// is to appear twice needs two entries.
struct Expected {
  // Compared as the beginning of the finding's position. A value that ends in the colon after the
  // file name, such as "resources/Pages/End.yaml:", accepts any line; the cases use it for YAML
  // and PNG data that cannot be read, where the line is not the point.
  std::string where;  // "file:line"
  tools::FindingLevel level;
  // A part of the message, matched as plain text. It usually holds the names and the hint, such as
  // "did you mean", that an author would act on.
  std::string says;
};

// A fault as the difference from the clean story, with the findings it must lead to. One fault may
// rightly give several: without a start page, the gate and End are also reported as not reached.
struct Case {
  const char* name;
  std::map<std::string, std::string> edits;  // path -> new content, or kDelete
  // Empty when the edits must not lead to any finding, warnings included.
  std::vector<Expected> expected;
};

using L = tools::FindingLevel;

// Builds the table in code, not as constants, because the edits are put together by Scene, Child,
// Component and Picture. A new case has to list the side effects of its fault as well, since the
// test rejects a finding that is not listed.
std::vector<Case> Cases() {
  const std::string toEnd = "type: Option, text: Also, linkedPage: End, preferredDirection: Right";
  // Some expectations follow from the base scene. The gate sets `visits` to 1, so the variable can
  // be 0 or 1 and "GreaterThan 5" never holds. Children A to D join ToEnd to make five options for
  // four sides, and D, with priority 0, is the one dropped. In the case of the differing page
  // name, the 9 characters replaced are "name: End" at the start of kPage.
  return {
      {"clean", {}, {}},
      {"link to a missing page",
       {{"scenes/main.yaml", Scene(Child("Away", Component("type: Option, text: Away, linkedPage: Ende, preferredDirection: Right")))}},
       {{"scenes/main.yaml:17", L::Error, "links to the page 'Ende', but there is no resources/Pages/Ende.yaml (did you mean 'End'?)"}}},
      {"a field the reader does not know",
       {{"scenes/main.yaml", Scene(Child("Away", Component("type: Option, txt: Away, linkedPage: End, preferredDirection: Right")))}},
       {{"scenes/main.yaml:17", L::Error, "unknown field 'txt' (did you mean 'text'?)"}}},
      {"a page file that is not YAML",
       {{"resources/Pages/End.yaml", "name: [End\n"}},
       {{"resources/Pages/End.yaml:", L::Error, "bad YAML"}}},
      {"no start page",
       {{"scenes/main.yaml", Scene("", "")}},
       {{"scenes/main.yaml:1", L::Error, "the scene has no start page"},
        {"scenes/main.yaml:8", L::Warning, "'Gate' is not a start page and no link leads to it"},
        {"resources/Pages/End.yaml:5", L::Warning, "no path of options leads to the page 'End'"}}},
      {"no cube display", {{"resources/Cube.yaml", kDelete}},
       {{"scenes/main.yaml:8", L::Error, "starts in AR mode, which needs the cube display resources/Cube.yaml"}}},
      {"a cube display without its Cube", {{"resources/Cube.yaml", "name: Cube\n"}},
       {{"resources/Cube.yaml:1", L::Error, "has no Cube component at its root"}}},
      {"a 2D start page without the 2D display",
       {{"scenes/main.yaml", Scene("", "start: true, force2D: true, ")}},
       {{"scenes/main.yaml:8", L::Error, "starts in 2D mode, which needs the cube display resources/2DFrame.yaml"}}},
      {"an unreachable page",
       {{"resources/Pages/Lost.yaml", "name: Lost\ntag: Ending\ncomponents:\n  - {type: Music}\n  - {type: Page}\nchildren:\n  - name: Frame\n"},
        {"resources/Audio/Lost.wav", test_support::SilentWav(0.5f)}},
       {{"resources/Pages/Lost.yaml:5", L::Warning, "no path of options leads to the page 'Lost'"}}},
      // A restart button instantiates such a page; no link needs to lead to it.
      {"a start page resource starts a story of its own",
       {{"resources/Pages/Again.yaml", "name: Again\ntag: Ending\ncomponents:\n  - {type: Music}\n  - {type: Page, start: true}\nchildren:\n  - name: Frame\n"},
        {"resources/Audio/Again.wav", test_support::SilentWav(0.5f)}},
       {}},
      {"a condition on a variable nothing sets",
       {{"scenes/main.yaml", Scene(Child("Also", Component(toEnd) + Component("type: OptionIf, variableName: vists, operation: GreaterThan")))}},
       {{"scenes/main.yaml:18", L::Warning, "nothing sets the story variable 'vists', so it stays 0 and the option 'Also' never shows"}}},
      {"a string compared as a number",
       {{"scenes/main.yaml",
         Scene(Child("Also", Component(toEnd) + Component("type: OptionIf, variableName: visits, savableType: String, operation: EqualTo, compareToInt: 1")))}},
       {{"scenes/main.yaml:18", L::Warning, "reads a String variable as a number, which is always 0, so the option 'Also' never shows"}}},
      {"a condition that never holds",
       {{"scenes/main.yaml", Scene(Child("Also", Component(toEnd) + Component("type: OptionIf, variableName: visits, operation: GreaterThan, compareToInt: 5")))}},
       {{"scenes/main.yaml:18", L::Warning, "can never show: 'visits' GreaterThan 5 never holds (the variable can be 0, 1)"}}},
      {"an EnableIf that always removes its option",
       {{"scenes/main.yaml", Scene(Child("Also", Component(toEnd) + Component("type: EnableIf, variableName: visits, compareToInt: 7")))}},
       {{"scenes/main.yaml:18", L::Warning, "the EnableIf always removes the option 'Also'"}}},
      {"five options at once",
       {{"scenes/main.yaml",
         Scene(Child("A", Component("type: Option, text: A, linkedPage: End, preferredDirection: Up")) +
               Child("B", Component("type: Option, text: B, linkedPage: End, preferredDirection: Down")) +
               Child("C", Component("type: Option, text: C, linkedPage: End, preferredDirection: Right")) +
               Child("D", Component("type: Option, text: D, linkedPage: End, preferredDirection: Right, priority: 0")))}},
       {{"scenes/main.yaml:26", L::Warning, "5 options of the page 'Gate' can show at once, but a page has four sides: 'D' (priority 0) is dropped"}}},
      {"two options that compete for one side",
       {{"scenes/main.yaml", Scene(Child("Also", Component("type: Option, text: Also, linkedPage: End, preferredDirection: Left")))}},
       {{"scenes/main.yaml:17", L::Warning, "the options 'Also' and 'ToEnd' both ask for Left and always show; 'Also' always loses and shows on Up"}}},
      {"a page with no way on that is not an ending",
       {{"resources/Pages/End.yaml", "name: End\ncomponents:\n  - {type: Page, subtitleEnglish: \"The end.\"}\n"}},
       {{"resources/Pages/End.yaml:3", L::Warning, "the page 'End' has no options and is not marked as an ending"}}},
      {"no narration", {{"resources/Audio/End.wav", kDelete}},
       {{"resources/Pages/End.yaml:5", L::Warning, "the page 'End' has no narration"}}},
      {"narration far longer than its subtitle", {{"resources/Audio/End.wav", test_support::SilentWav(10)}},
       {{"resources/Pages/End.yaml:5", L::Warning, "the narration of 'End' (10.0 s) is much longer than its subtitle suggests"}}},
      {"a page picture", {{"resources/Pages/End.yaml", kPageWithPicture}, {"resources/Sprites/End.png", Picture()}}, {}},
      {"a page picture cut short",
       {{"resources/Pages/End.yaml", kPageWithPicture}, {"resources/Sprites/End.png", Picture(200)}},
       {{"resources/Sprites/End.png:", L::Error, "corrupt PNG data"},
        {"resources/Pages/End.yaml:", L::Error, "corrupt PNG data"}}},
      {"a picture nothing uses, damaged", {{"resources/Sprites/Spare.png", Picture(200)}},
       {{"resources/Sprites/Spare.png:", L::Error, "corrupt PNG data"},
        {"resources/Sprites/Spare.png:1", L::Warning, "the resource 'Sprites/Spare' is not used"}}},
      {"a resource nothing uses", {{"resources/Notes.txt", "remember the lamp"}},
       {{"resources/Notes.txt:1", L::Warning, "the resource 'Notes' is not used"}}},
      {"an option below a child of the page",
       {{"scenes/main.yaml",
         Scene("      - name: Group\n        children:\n          - name: Deep\n            components:\n"
               "              - {type: Option, text: Deep, linkedPage: End}\n")}},
       {{"scenes/main.yaml:19", L::Error, "the Option on 'Deep' is not on a direct child of a page's object"}}},
      {"a logic node without an option",
       {{"scenes/main.yaml", Scene(Child("Lonely", Component("type: OptionIf, variableName: visits")))}},
       {{"scenes/main.yaml:17", L::Error, "the OptionIf on 'Lonely' has no Option on its object"}}},
      {"a link from a variable nothing sets",
       {{"scenes/main.yaml",
         Scene(Child("Next", Component("type: Option, text: Next, preferredDirection: Right") +
                                 Component("type: OptionVariablePageLink, variableName: next")))}},
       {{"scenes/main.yaml:18", L::Error, "takes its link from the story variable 'next', which no SetVariable sets"}}},
      {"narration in a format the app does not play",
       {{"resources/Audio/End.wav", kDelete}, {"resources/Audio/End.mp3", kMp3}},
       {{"resources/Audio/End.mp3:1", L::Error, "End.mp3 is MP3; narration must be WAV or Ogg Vorbis"}}},
      // Told by the bytes, not the name: a renamed file is still what it holds.
      {"MP3 data under a .wav name", {{"resources/Audio/End.wav", kMp3}},
       {{"resources/Audio/End.wav:1", L::Error, "End.wav is MP3; narration must be WAV or Ogg Vorbis"}}},
      {"a missing picture", {{"resources/Pages/End.yaml", kPageWithPicture}},
       {{"resources/Pages/End.yaml:8", L::Error,
         "no sprite resource 'Sprites/End': looked for resources/Sprites/End.png, .jpg or .jpeg"}}},
      {"a picture in a format the app does not read",
       {{"resources/Pages/End.yaml", kPageWithPicture}, {"resources/Sprites/End.gif", "GIF89a\x01\x00\x01\x00"}},
       {{"resources/Pages/End.yaml:8", L::Error, "looked for resources/Sprites/End.png, .jpg or .jpeg; End.gif is GIF, and pictures must be PNG or JPEG"}}},
      {"a variable one edit away from one that is set",
       {{"scenes/main.yaml", Scene(Child("Also", Component(toEnd) + Component("type: EnableIf, variableName: visit, compareToInt: 1")))}},
       {{"scenes/main.yaml:18", L::Warning, "nothing sets the story variable 'visit', so it stays 0 and the EnableIf always removes the option 'Also' (did you mean 'visits'?)"}}},
      {"a page whose name differs from its file",
       {{"resources/Pages/End.yaml", std::string(kPage).replace(0, 9, "name: Ende")}},
       {{"resources/Pages/End.yaml:1", L::Warning, "says name: 'Ende', but a page plays under its file's name ('End'"}}},
      {"a link back to the start page in the scene",
       {{"scenes/main.yaml", Scene(Child("Back", Component("type: Option, text: Back, linkedPage: Gate, preferredDirection: Right")))}},
       {{"scenes/main.yaml:17", L::Error,
         "no resources/Pages/Gate.yaml; 'Gate' is the start page in scenes/main.yaml:8, and a link loads only page files"}}},
      // The reader's words become what is wrong and how to fix it, and the findings that only
      // follow from the unreadable file (no start page, nothing reached, nothing used) stay out.
      {"a scene with a list left open",
       {{"scenes/main.yaml", "objects:\n  - name: Gate\n    components: [{type: Page, start: true}\n"}},
       {{"scenes/main.yaml:", L::Error, "bad YAML: a list opened with '[' is not closed; add the ']' that ends it"}}},
      {"a page indented with a tab",
       {{"resources/Pages/End.yaml", "name: End\ntag: Ending\ncomponents:\n\t- {type: Page}\n"}},
       {{"resources/Pages/End.yaml:", L::Error, "bad YAML: a tab in the indentation; YAML indents with spaces only"}}},
      {"an option without a link",
       {{"scenes/main.yaml", Scene(Child("Nowhere", Component("type: Option, text: Nowhere, preferredDirection: Right")))}},
       {{"scenes/main.yaml:17", L::Error, "the option 'Nowhere' has no linkedPage"}}},
  };
}

// Lays the case's edits over the clean story and writes the result. The folder should be a new
// one, because a file left from an earlier story is not removed, not even by kDelete.
void WriteStory(const std::filesystem::path& dir, const std::map<std::string, std::string>& edits) {
  std::map<std::string, std::string> files = BaseFiles();
  // Replaces a base file or adds a new path, such as resources/Pages/Lost.yaml.
  for (const auto& [path, text] : edits) files[path] = text;
  for (const auto& [path, text] : files) {
    // A deleted file is never written, which is the same as removing it in a new folder.
    if (text == kDelete) continue;
    // The stream below does not create missing folders.
    std::filesystem::create_directories((dir / path).parent_path());
    // Binary keeps the PNG, MP3 and WAV bytes as they are. The temporary stream is closed at the
    // semicolon, before the checker reads the folder.
    std::ofstream(dir / path, std::ios::binary) << text;
  }
}

// Pairs findings and expectations one to one. A finding with no partner fails as unexpected, and
// an expectation with no partner fails as missing, so a check that becomes too eager is caught as
// well as one that stops working.
TEST(StoryCheckTest, EachFaultIsReportedWhereItIsAndNothingElse) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    test_support::TempFolder dir;
    WriteStory(dir.path(), c.edits);
    std::vector<tools::Finding> findings = tools::CheckStory(tools::ReadStoryFiles(dir.path()));
    // The full list is collected first, because the report of a missing finding is most useful
    // next to what was found instead.
    std::string all;
    for (const auto& f : findings) all += tools::FormatFinding(f) + "\n";
    // One flag per expected entry, set once a finding has used it up.
    std::vector<bool> matched(c.expected.size(), false);
    for (const auto& f : findings) {
      std::string where = f.at.file + ":" + std::to_string(f.at.line);
      bool found = false;
      for (size_t i = 0; i < c.expected.size(); ++i) {
        const Expected& e = c.expected[i];
        // An entry already used is passed over, so the same finding reported twice fails the
        // second time. The file is part of the comparison: a damaged picture on a page gives
        // "corrupt PNG data" twice, once at the picture and once at the page, and each needs its
        // own entry.
        if (matched[i] || f.level != e.level || (where + ":").rfind(e.where, 0) != 0 ||
            f.message.find(e.says) == std::string::npos)
          continue;
        matched[i] = found = true;
        // Stops at the first fit. Going on would let one finding use up two entries and hide that
        // the second is missing.
        break;
      }
      // Does not end the test, so the remaining findings and the missing entries are still
      // reported in the same run.
      EXPECT_TRUE(found) << "unexpected: " << tools::FormatFinding(f);
    }
    // What is still unmatched here was expected but not reported.
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_TRUE(matched[i]) << "missing at " << c.expected[i].where << ": " << c.expected[i].says << "\nfound:\n" << all;
  }
}

// Runs the same check on the content that ships with the program, so a change to that content or a
// stricter rule shows up here.
TEST(StoryCheckTest, TheBundledContentIsClean) {
  tools::StoryFiles story = tools::ReadStoryFiles(std::filesystem::path(CUBESTORY_SOURCE_DIR) / "content");
  // Without a page there might be nothing to report, and the loop below would pass without having
  // checked a story.
  EXPECT_FALSE(story.pages.empty());
  // Warnings fail the test too, not only errors. Each finding becomes a failure of its own, so one
  // run lists them all.
  for (const auto& f : tools::CheckStory(story)) ADD_FAILURE() << tools::FormatFinding(f);
}

}  // namespace
