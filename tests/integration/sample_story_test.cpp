// The bundled story as a user meets it: played headless to every ending, by turning the tracked
// cube in AR (scene 0, after the app's start-up brings the cube into view) and by dragging the
// page in 2D (scene 1); the moth's option only on a play after one that reached an
// ending, on the same data folder; no warning or error line in any run but the start-up's own two
// notes. Beside the plays, the assets the plays rely on: each page's narration says its own
// subtitle (its length matches the text at the narrator's rate) and each sound loop joins itself
// without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/audio_clip.h"
#include "engine/assets/decode.h"
#include "engine/content/app_config.h"
#include "engine/content/scene_files.h"
#include "engine/content/yaml_reader.h"
#include "tests/support/temp_folder.h"
#include "tools/check/story_check.h"
#include "tools/check/story_files.h"
#include "tools/headless/runner.h"

namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(CUBESTORY_SOURCE_DIR) / "content";

std::shared_ptr<engine::AudioClip> Clip(const std::string& resourcePath) {
  fs::path file = kContent / "resources" / (resourcePath + ".ogg");
  std::string bytes = test_support::ReadFileBytes(file);
  engine::AssetResult r =
      engine::DecodeAsset(resourcePath, ".ogg", std::vector<uint8_t>(bytes.begin(), bytes.end()));
  EXPECT_TRUE(r.asset) << file << ": " << r.error;
  return std::dynamic_pointer_cast<engine::AudioClip>(r.asset);
}

// Every page of the story, by name, with its subtitle: the resource pages and the start pages in
// the scenes (the same start page stands in both scenes and must say the same there).
void CollectPages(const engine::ContentValue& tree, std::map<std::string, std::string>& pages) {
  if (!tree.isMap()) return;
  if (const engine::ContentValue* components = tree.Get("components"))
    for (const engine::ContentValue& c : components->items) {
      const engine::ContentValue* type = c.Get("type");
      if (!type || type->scalar != "Page") continue;
      const std::string name = tree.Get("name")->scalar;
      const engine::ContentValue* text = c.Get("subtitleEnglish");
      const std::string subtitle = text ? text->scalar : "";
      auto [at, added] = pages.emplace(name, subtitle);
      EXPECT_TRUE(added || at->second == subtitle) << name << " says different things in two places";
    }
  if (const engine::ContentValue* children = tree.Get("children"))
    for (const engine::ContentValue& child : children->items) CollectPages(child, pages);
}

std::map<std::string, std::string> StoryPages() {
  std::map<std::string, std::string> pages;
  auto read = [&](const fs::path& file) {
    engine::YamlResult y = engine::ReadYaml(test_support::ReadFileBytes(file), file.string());
    EXPECT_TRUE(y.ok()) << y.error;
    return y.value;
  };
  for (const auto& entry : fs::directory_iterator(kContent / "resources/Pages"))
    CollectPages(read(entry.path()), pages);
  // The scenes as the app reads them: the shell's, filled in from the bundled app.yaml.
  const engine::AppConfigResult app = engine::LoadAppConfig(kContent);
  EXPECT_TRUE(app.ok());
  for (const fs::path& file : app.config.scenes) {
    engine::YamlResult y = engine::ReadSceneFile(file, file.string(), app.config.parameters.get(), kContent / "resources");
    EXPECT_TRUE(y.ok()) << y.error;
    if (const engine::ContentValue* objects = y.value.Get("objects"))
      for (const engine::ContentValue& tree : objects->items) CollectPages(tree, pages);
  }
  return pages;
}

// How long the narrator takes to say `text`. The narrator (tools/content/assets.py: espeak-ng,
// en-us+f3 at 140 words a minute) speaks about 12.2 letters a second and pauses about 0.18 s at a
// comma and 0.62 s where a sentence ends; fitted once on the story's own pages, the model is
// within 6 % on each of them, so a clip 10 % off says something else than its page.
double SpokenSeconds(const std::string& text) {
  double letters = 0, commas = 0, ends = 0;
  for (char c : text) letters += std::isalpha(static_cast<unsigned char>(c)) ? 1 : 0;
  for (char c : text) commas += (c == ',' || c == ';' || c == ':') ? 1 : 0;
  static const std::regex kEnd("[.!?]+");
  ends = static_cast<double>(std::distance(std::sregex_iterator(text.begin(), text.end(), kEnd), std::sregex_iterator()));
  return letters / 12.2 + commas * 0.18 + ends * 0.62;
}

double Rms(const engine::AudioClip& clip) {
  double sum = 0;
  for (float s : clip.samples()) sum += double(s) * s;
  return std::sqrt(sum / clip.samples().size());
}

TEST(SampleStoryTest, EveryPageIsNarratedWithItsOwnSubtitle) {
  const std::map<std::string, std::string> pages = StoryPages();
  ASSERT_GE(pages.size(), 12u);
  ASSERT_LE(pages.size(), 16u);
  for (const auto& [name, subtitle] : pages) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(subtitle.empty());
    std::shared_ptr<engine::AudioClip> clip = Clip("Audio/" + name);
    ASSERT_TRUE(clip);
    const double predicted = SpokenSeconds(subtitle);
    EXPECT_NEAR(clip->length(), predicted, predicted * 0.1) << subtitle;
    // Spoken, not silent: a voice sits well above the encoder's noise floor.
    EXPECT_GT(Rms(*clip), 0.02);
  }
}

// Nothing broken and nothing surprising: every page reached from a start page, every option able
// to show, every page narrated, every resource used.
TEST(SampleStoryTest, TheStoryCheckFindsNothing) {
  for (const tools::Finding& f : tools::CheckStory(tools::ReadStoryFiles(kContent)))
    ADD_FAILURE() << tools::FormatFinding(f);
}

// A loop played end to end: the step from its last sample back to its first is no bigger than the
// steps the sound takes anyway (a cut loop clicks with a jump far outside them). And every loop,
// even at full volume, sits at least 6 dB under the quietest narration, so the voice stays clear.
TEST(SampleStoryTest, MusicAndAmbienceLoopsJoinThemselvesUnderTheVoice) {
  double quietestVoice = 1;
  for (const auto& [name, subtitle] : StoryPages())
    if (std::shared_ptr<engine::AudioClip> voice = Clip("Audio/" + name)) quietestVoice = std::min(quietestVoice, Rms(*voice));
  for (const char* loop : {"Music/Night", "Music/Woods", "Music/River", "Music/Hill", "Music/Home",
                           "Ambience/Crickets", "Ambience/Leaves", "Ambience/Stream", "Ambience/Wind",
                           "Ambience/Waves"}) {
    SCOPED_TRACE(loop);
    std::shared_ptr<engine::AudioClip> clip = Clip(std::string("Audio/") + loop);
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->channels(), 1);
    const std::vector<float>& s = clip->samples();
    ASSERT_GT(clip->length(), 5.0f);
    std::vector<float> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
    EXPECT_LE(std::fabs(s.front() - s.back()), steps[steps.size() * 999 / 1000]);
    EXPECT_LT(Rms(*clip), quietestVoice / 2);
  }
}

// --- playthroughs ---------------------------------------------------------------------------

enum class Side { Up, Down, Left, Right };

struct Choice {
  std::string page;
  Side side;
};

struct Route {
  std::string what;
  std::vector<Choice> choices;
  std::string ending;
  std::string friendText;  // the river's option text the route is offered, when it passes there
};

// In order: the first play has never helped a star home; the plays after it have.
const std::vector<Route> kRoutes = {
    {"the snail's way to the sky",
     {{"Garden", Side::Left}, {"Woods", Side::Up}, {"Mushrooms", Side::Right}, {"Hill", Side::Left}},
     "SkyHome",
     ""},
    {"Bramble's stones to the lantern",
     {{"Garden", Side::Left}, {"Woods", Side::Left}, {"River", Side::Left}, {"FoxLeap", Side::Up}, {"Hill", Side::Right}},
     "Lantern",
     "Ask Bramble to hop the stones"},
    {"Hoot's wings to the sky",
     {{"Garden", Side::Right}, {"Owl", Side::Right}, {"River", Side::Left}, {"OwlFlight", Side::Up}, {"Hill", Side::Left}},
     "SkyHome",
     "Ask Hoot to fly you over"},
    {"the raft to the sea",
     {{"Garden", Side::Right}, {"Owl", Side::Right}, {"River", Side::Right}, {"Raft", Side::Left}},
     "Sea",
     "Ask Hoot to fly you over"},
    {"the moth to the moon", {{"Garden", Side::Down}, {"Moth", Side::Left}}, "Moon", ""},
};

enum class Mode { AR, TwoD };

// AR: the tracked cube is turned so that the side faces the camera, as a player's hand turns it
// (the script's choose; the cube keeps the tilt it is held with, so no turn leaves a page exactly
// square to the camera, where its options would stay shut).
// 2D: a drag moves the page away from the side it takes, past the threshold.
std::string Gesture(Mode mode, Side side, double at) {
  std::ostringstream e;
  e.precision(6);
  e << "  - {at: " << at << ", ";
  if (mode == Mode::AR) {
    const char* name[] = {"up", "down", "left", "right"};
    e << "choose: " << name[int(side)] << "}\n";
  } else {
    const char* drag[] = {"from: [960, 900], to: [960, 200]", "from: [960, 200], to: [960, 900]",
                          "from: [500, 540], to: [1450, 540]", "from: [1450, 540], to: [500, 540]"};
    e << "drag: {" << drag[int(side)] << ", for: 0.3}}\n";
  }
  return e.str();
}

// In AR the app's start comes first: the splash, the title (left for the fullscreen view at 4 s)
// and the cube shown to the camera; the phone has its permissions and the need-a-cube page was
// seen on an earlier start. All that is over before the garden's options could open.
const char* const kArStart =
    "prefs: {CubePagePop: \"done\"}\n"
    "permissions: {CAMERA: granted, READ_EXTERNAL_STORAGE: granted, RECORD_AUDIO: granted}\n";
// The cube stands a little tilted and turned as a hand holds it (a page square to the camera
// does not open) and trembles as a held cube does once found (a page takes a cube that never
// moves as lost).
const char* const kArStartEvents =
    "  - {at: 4.0, click: {object: IntroCanvas/TitleScreen/Buttons/FullscreenButton}}\n"
    "  - {at: 4.5, pose: {target: FlennCube, position: [0, 0, 3.5], rotation: [2, 3, 0]}}\n"
    "  - {at: 4.5, track: {target: FlennCube, status: tracked}}\n"
    "  - {at: 4.6, set: {object: CubeRoot, position: [0, 0, -31.5], jitter: 0.0001}}\n";

// The two warnings every start of the app writes: the headset store's announcement of its server
// path and the intro's note that the permission pages are done.
bool StartUpNote(const tools::LoggedLine& l) {
  return l.level == "warning" && (l.text == "Set To Run mode" || l.text == "Process Should Done");
}

// A page's options open two seconds before its narration ends; each gesture comes a margin after
// that, counted from when the previous gesture began (the change it causes comes before the
// gesture ends).
std::string Script(Mode mode, const Route& route) {
  std::string events = mode == Mode::AR ? kArStartEvents : "";
  double pageStart = 0;
  for (const Choice& c : route.choices) {
    std::shared_ptr<engine::AudioClip> narration = Clip("Audio/" + c.page);
    const double at = pageStart + (narration ? narration->length() : 0) + 0.5;
    events += Gesture(mode, c.side, at);
    pageStart = at + 2;
  }
  return std::string(mode == Mode::AR ? kArStart : "") + "stop: {page: " + route.ending + "}\nevents:\n" + events;
}

// The bundled content with the scene of `mode` first: play loads the first scene.
fs::path ContentFor(Mode mode, const test_support::TempFolder& dir) {
  if (mode == Mode::AR) return kContent;
  fs::path copy = dir.path() / "content-2d";
  fs::copy(kContent, copy, fs::copy_options::recursive);
  // The bundled app plays in the shell; its scenes listed the other way round play the 2D one first.
  const fs::path shell = fs::path(CUBESTORY_SOURCE_DIR) / "shell/scenes";
  std::string app = test_support::ReadFileBytes(copy / "app.yaml");
  app += "scenes: [" + (shell / "story2d.yaml").string() + ", " + (shell / "main.yaml").string() + "]\n";
  test_support::WriteFileBytes(copy / "app.yaml", app);
  return copy;
}

struct Played {
  std::vector<std::string> pages;  // the start page, then every page changed to
  std::set<std::string> loaded;    // every page resource preloaded
  std::vector<std::string> texts;  // option texts set from variables
};

Played Play(Mode mode, const fs::path& content, const Route& route, const test_support::TempFolder& dir) {
  const fs::path script = dir.path() / "route.yaml";
  test_support::WriteFileBytes(script, Script(mode, route));
  std::ostringstream transcript, errors;
  tools::RunOptions o;
  o.content = content.string();
  o.data = dir.Path("data");
  o.script = script.string();
  o.transcript = &transcript;
  o.errors = &errors;
  tools::HeadlessRun run(o);
  EXPECT_EQ(run.Run(), 0) << errors.str() << transcript.str();
  EXPECT_EQ(errors.str(), "");
  Played p{{"Garden"}, {}, {}};
  static const std::regex kChange("Change page to (\\w+) \\(Page\\) on frame \\d+");
  static const std::regex kLoad("Loading resource (\\w+) on \\d+");
  std::smatch m;
  for (const tools::LoggedLine& l : run.log()) {
    if (!StartUpNote(l)) {
      EXPECT_EQ(l.level, "info") << l.frame << ": " << l.text;
    }
    if (std::regex_match(l.text, m, kChange)) p.pages.push_back(m[1]);
    if (std::regex_match(l.text, m, kLoad)) p.loaded.insert(m[1]);
    if (l.text.rfind("Setting Option text to: ", 0) == 0) p.texts.push_back(l.text.substr(24));
  }
  return p;
}

class SampleStoryPlay : public testing::TestWithParam<Mode> {};

TEST_P(SampleStoryPlay, EveryEndingAndTheMothOnALaterPlay) {
  test_support::TempFolder dir;
  const fs::path content = ContentFor(GetParam(), dir);
  std::set<std::string> seen, endings;
  bool firstPlay = true;
  for (const Route& route : kRoutes) {
    SCOPED_TRACE(route.what);
    Played p = Play(GetParam(), content, route, dir);
    std::vector<std::string> expected;
    for (const Choice& c : route.choices) expected.push_back(c.page);
    expected.push_back(route.ending);
    EXPECT_EQ(p.pages, expected);
    // The garden preloads the moth only once a star has been helped home on an earlier play.
    EXPECT_EQ(p.loaded.count("Moth"), firstPlay ? 0u : 1u);
    if (!route.friendText.empty()) {
      EXPECT_EQ(p.texts, std::vector<std::string>{route.friendText});
    }
    seen.insert(p.pages.begin(), p.pages.end());
    endings.insert(route.ending);
    firstPlay = false;
  }
  EXPECT_EQ(endings.size(), 4u);
  EXPECT_EQ(seen, (std::set<std::string>{"Garden", "Woods", "Owl", "Mushrooms", "River", "FoxLeap", "OwlFlight",
                                         "Raft", "Hill", "SkyHome", "Lantern", "Sea", "Moth", "Moon"}))
      << "every page is reached on some road";
}

INSTANTIATE_TEST_SUITE_P(Modes, SampleStoryPlay, testing::Values(Mode::AR, Mode::TwoD),
                         [](const testing::TestParamInfo<Mode>& i) { return i.param == Mode::AR ? "AR" : "TwoD"; });

}  // namespace
