// The fixture story played presented (scenes 2 and 3 of its app.yaml) by headless scripts, as
// `cubestory play --headless --script` runs it: in 2D by drags, by taps on the option texts and by
// the arrow keys, in AR by the arrow keys turning the cube root. The page changes are checked by
// their exact log lines; the sound bed, the subtitle text, the subtitle panel and the arrow trails
// by the lines of a probe the test adds to the scene; the start pages' art and the sound bed at
// the end from the world the run leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/presentation/arrow.h"
#include "app/presentation/audio_manager.h"
#include "app/presentation/music.h"
#include "app/presentation/subtitles.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/platform/platform.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/temp_folder.h"
#include "tools/headless/runner.h"

namespace {

using engine::ToText;
using engine::Vector2;
using engine::Vector3;

const std::filesystem::path kFixture = std::filesystem::path(CUBESTORY_SOURCE_DIR) / "tests/fixtures/story";
// The preference key of the subtitle switch on a fresh install (no player name set).
const char* const kSubtitleKey = "Please Enter Player Namesubtitle";

// Logs what the checks below need to see during a run. Every frame, after all updates: the
// subtitle text whenever it changes. Every `every` frames: the manager's music and ambience sources
// (clip name and volume, oldest first, the current one last) with the number of audio sources on
// the manager's object, the subtitle panel, and the number of arrows in the scene.
class PresentationProbe : public engine::Behaviour {
  ENGINE_COMPONENT(PresentationProbe, engine::Behaviour)

 public:
  int every = 30;

  void LateUpdate() override {
    engine::World& w = *world();
    std::vector<Subtitles*> subtitles = w.FindObjectsOfType<Subtitles>();
    Subtitles* panel = subtitles.empty() ? nullptr : subtitles.front();
    if (panel && panel->subtitle && panel->subtitle->text != lastSubtitle_) {
      lastSubtitle_ = panel->subtitle->text;
      engine::Log::Info("Probe subtitle: " + lastSubtitle_);
    }
    if (every <= 0 || w.frameCount() % every != 0) return;

    if (engine::GameObject* holder = w.Find(Music::kAudioManagerName)) {
      if (AudioManager* manager = holder->GetComponent<AudioManager>()) {
        engine::Log::Info("Probe music: " + Sources(manager->musicSources));
        engine::Log::Info("Probe ambience: " + Sources(manager->ambienceSources));
        size_t sources = holder->GetComponents<engine::AudioSource>().size();
        engine::Log::Info("Probe sources: " + std::to_string(sources));
      }
    }
    if (panel) {
      engine::PreferenceStore& prefs = engine::Platform::Current()->prefs();
      std::string stored = prefs.HasKey(kSubtitleKey) ? prefs.GetString(kSubtitleKey) : "(none)";
      bool interactable = panel->subtitleButton && panel->subtitleButton->interactable;
      engine::Log::Info("Probe panel: " + ToText(panel->transform()->localPosition().y) + " " +
                        ToText(Subtitles::subtitleScreenPercentage) + " " + ToText(interactable) + " " +
                        stored);
    }
    engine::Log::Info("Probe arrows: " + std::to_string(w.FindObjectsOfType<Arrow>().size()));
  }

 private:
  static std::string Sources(const std::vector<engine::Ref<engine::AudioSource>>& sources) {
    std::string out;
    for (const auto& ref : sources) {
      const engine::AudioSource* s = ref.get();
      if (!s) continue;
      const std::string clip = s->clip ? s->clip->name() : "-";
      out += (out.empty() ? "" : " ") + clip + "@" + ToText(s->volume);
    }
    return out;
  }

  std::string lastSubtitle_;
};

// Once per test program: the probe joins the registry every run registers its components in.
void RegisterProbe() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::Registry::Global().Add<PresentationProbe>().Field("every", &PresentationProbe::every);
}

// A copy of the fixture whose only scene is `scene`, with the probe added to it.
std::filesystem::path PresentedContent(const test_support::TempFolder& dir, const std::string& tag,
                                       const std::string& scene) {
  RegisterProbe();
  std::filesystem::path content = dir.path() / ("content-" + tag);
  std::filesystem::copy(kFixture, content, std::filesystem::copy_options::recursive);
  std::ofstream(content / "app.yaml") << "scenes: [scenes/" << scene << "]\n";
  // The scene file ends inside its `objects:` list, so one more list entry can follow.
  std::ofstream(content / "scenes" / scene, std::ios::app)
      << "  - name: Probe\n    components:\n      - {type: PresentationProbe, every: 30}\n";
  return content;
}

struct Played {
  int status;
  std::vector<tools::LoggedLine> log;
};

// A run together with what it writes to, so that its world can be read after it has run
// (World::Current() is the run's world until the run is destroyed). The run goes first.
struct Session {
  std::ostringstream transcript, errors;
  std::optional<tools::HeadlessRun> run;
};

Played Play(Session& session, const std::filesystem::path& content, const std::string& script,
            const test_support::TempFolder& dir, const std::string& tag) {
  std::filesystem::path scriptFile = dir.path() / (tag + ".yaml");
  std::ofstream(scriptFile) << script;
  tools::RunOptions o;
  o.content = content.string();
  o.data = (dir.path() / ("data-" + tag)).string();
  o.script = scriptFile.string();
  o.log = (dir.path() / (tag + ".log")).string();
  o.transcript = &session.transcript;
  o.errors = &session.errors;
  session.run.emplace(o);
  Played r{session.run->Run(), session.run->log()};
  EXPECT_EQ(session.errors.str(), "");
  for (const auto& l : r.log) EXPECT_EQ(l.level, "info") << tag << " frame " << l.frame << ": " << l.text;
  return r;
}

Played Play(const std::filesystem::path& content, const std::string& script,
            const test_support::TempFolder& dir, const std::string& tag) {
  Session session;
  return Play(session, content, script, dir, tag);
}

// The lines of a log that start with `prefix`, without it, with their frames.
std::vector<std::pair<int, std::string>> Lines(const Played& run, const std::string& prefix) {
  std::vector<std::pair<int, std::string>> out;
  for (const auto& l : run.log)
    if (l.text.rfind(prefix, 0) == 0) out.emplace_back(l.frame, l.text.substr(prefix.size()));
  return out;
}

// "Change page to X (Page)" and "Unlock Options called on X", without the frame number the change
// line ends with.
std::vector<std::string> PageLines(const Played& run) {
  std::vector<std::string> out;
  for (const auto& l : run.log) {
    if (l.text.rfind("Change page", 0) != 0 && l.text.rfind("Unlock Options", 0) != 0) continue;
    std::string text = l.text;
    if (auto on = text.find(" on frame "); on != std::string::npos) text.resize(on);
    out.push_back(text);
  }
  return out;
}

// The frame of the first line that is exactly `text` (ignoring a trailing " on frame N"); -1 if none.
int FrameOf(const Played& run, const std::string& text) {
  for (const auto& l : run.log)
    if (l.text == text || l.text.rfind(text + " on frame ", 0) == 0) return l.frame;
  return -1;
}

// The probe's value for `prefix` as it stood at `frame`: the last such line at or before it.
std::string At(const Played& run, const std::string& prefix, int frame) {
  std::string value = "(no line)";
  for (const auto& [f, text] : Lines(run, prefix))
    if (f <= frame) value = text;
  return value;
}

struct Source {
  std::string clip;
  float volume;
};

std::vector<Source> ParseSources(const std::string& line) {
  std::vector<Source> out;
  std::istringstream in(line);
  std::string entry;
  while (in >> entry) {
    size_t at = entry.find('@');
    out.push_back({entry.substr(0, at), std::stof(entry.substr(at + 1))});
  }
  return out;
}

// The probe lines of one kind in the frames [from, to).
std::vector<std::string> Between(const Played& run, const std::string& prefix, int from, int to) {
  std::vector<std::string> out;
  for (const auto& [f, text] : Lines(run, prefix))
    if (f >= from && f < to) out.push_back(text);
  return out;
}

// Where a tap lands on an option text of the 2D cube display. The display pins each side's text
// anchor to its screen edge (left and right halfway up while the subtitle panel is down) at 10
// units in front of the camera; the tap goes `inward` world units from the anchor into the screen,
// seen through the scene's camera (z = -15, the default field of view, the 1920 x 1080 screen).
Vector2 TapPoint(Vector2 anchorPixel, Vector3 inward) {
  std::unique_ptr<engine::Platform> platform = engine::Platform::Headless();
  engine::World world;
  platform->Attach(world);
  engine::GameObject* go = world.CreateGameObject("Camera");
  go->transform()->SetPosition({0, 0, -15});
  engine::Camera* cam = go->AddComponent<engine::Camera>();
  Vector3 anchor = cam->ScreenToWorldPoint({anchorPixel.x, anchorPixel.y, 10});
  Vector3 tap = cam->WorldToScreenPoint(anchor + inward);
  return {std::round(tap.x), std::round(tap.y)};
}

std::string Pixel(Vector2 p) { return "[" + ToText(p.x) + ", " + ToText(p.y) + "]"; }

// The sound bed the probe saw at `frame`, one list for music and one for ambience.
struct Bed {
  std::vector<Source> music, ambience;
};
Bed BedAt(const Played& run, int frame) {
  return {ParseSources(At(run, "Probe music: ", frame)), ParseSources(At(run, "Probe ambience: ", frame))};
}

// A settled bed holds the current sources only, at their target volumes exactly.
void ExpectSettled(const Played& run, int frame, const std::string& music, float musicVolume,
                   const std::string& ambience, float ambienceVolume, const std::string& where) {
  Bed bed = BedAt(run, frame);
  ASSERT_EQ(bed.music.size(), 1u) << where << ": " << At(run, "Probe music: ", frame);
  ASSERT_EQ(bed.ambience.size(), 1u) << where << ": " << At(run, "Probe ambience: ", frame);
  EXPECT_EQ(bed.music[0].clip, music) << where;
  EXPECT_EQ(bed.music[0].volume, musicVolume) << where;
  EXPECT_EQ(bed.ambience[0].clip, ambience) << where;
  EXPECT_EQ(bed.ambience[0].volume, ambienceVolume) << where;
  // Music, ambience and the spare source the manager keeps: faded sources are gone.
  EXPECT_EQ(At(run, "Probe sources: ", frame), "3") << where;
}

const std::string kMeadowText = "A meadow, flat as a page.";
// The page lines of the two roads the runs take.
const std::vector<std::string> kTwoDRoad = {"Unlock Options called on Meadow", "Change page to Hill (Page)",
                                            "Unlock Options called on Hill", "Change page to End (Page)",
                                            "Unlock Options called on End"};
const std::vector<std::string> kARRoad = {"Unlock Options called on Gate",   "Change page to Forest (Page)",
                                          "Unlock Options called on Forest", "Change page to River (Page)",
                                          "Unlock Options called on River",  "Change page to End (Page)",
                                          "Unlock Options called on End"};

TEST(StoryPresentationTest, StartPagesAreDrawnFromTheirLayers) {
  test_support::TempFolder dir;
  {
    // AR: the centred back layer at half size is framed by its eight mirrored, darkened copies; the
    // offset gate in front keeps the square layout alone.
    Session session;
    Played ar = Play(session, PresentedContent(dir, "art-ar", "presented_main.yaml"), "stop: {seconds: 0.5}\n", dir,
                     "art-ar");
    ASSERT_EQ(ar.status, 0);
    engine::World* world = engine::World::Current();
    ASSERT_NE(world, nullptr);
    engine::GameObject* sky = world->Find("CubeRoot/Gate/SkyLayer/Sprite");
    engine::GameObject* gate = world->Find("CubeRoot/Gate/GateLayer/Sprite");
    ASSERT_TRUE(sky && gate);
    ASSERT_EQ(sky->transform()->childCount(), 8);
    int corners = 0, edges = 0;
    for (int i = 0; i < 8; ++i) {
      auto* r = sky->transform()->GetChild(i)->GetComponent<engine::SpriteRenderer>();
      ASSERT_NE(r, nullptr);
      if (r->flipX && r->flipY && r->color.r == 0.6f) ++corners;
      if (r->flipX != r->flipY && r->color.r == 0.8f) ++edges;
    }
    EXPECT_EQ(corners, 4);
    EXPECT_EQ(edges, 4);
    EXPECT_EQ(gate->transform()->childCount(), 0);
    EXPECT_EQ(gate->transform()->localPosition(), Vector3(0, -1.5f, 0.2f));
    EXPECT_EQ(world->Find("CubeRoot/Gate")->transform()->Find("New Text")->gameObject()->activeSelf(), false)
        << "the page helper hides the authors' page label";
  }
  {
    // 2D: no mirrored copies; on the 16:9 screen the layers land on their widescreen layouts, and
    // a layer's own scale is squared.
    Session session;
    Played twoD = Play(session, PresentedContent(dir, "art-2d", "presented_story2d.yaml"), "stop: {seconds: 0.5}\n",
                       dir, "art-2d");
    ASSERT_EQ(twoD.status, 0);
    engine::World* world = engine::World::Current();
    ASSERT_NE(world, nullptr);
    engine::GameObject* sky = world->Find("PageHolder/Meadow/SkyLayer/Sprite");
    engine::GameObject* flowers = world->Find("PageHolder/Meadow/FlowersLayer");
    ASSERT_TRUE(sky && flowers);
    EXPECT_EQ(sky->transform()->childCount(), 0);
    EXPECT_NEAR(flowers->transform()->localScale().x, 0.81f, 1e-6f);
    Vector3 p = flowers->transform()->Find("Sprite")->localPosition();
    Vector3 s = flowers->transform()->Find("Sprite")->localScale();
    EXPECT_LT(Vector3::Distance(p, Vector3(0, -5, 0.2f)), 1e-3f) << p.y;
    EXPECT_LT(Vector3::Distance(s, Vector3(0.9f, 0.9f, 0.9f)), 1e-3f) << s.x;
  }
}

// Meadow -> Hill -> End by two drags across the screen. Along the way: the sound bed of each page,
// the same track playing on from the meadow to the hill, the subtitles (the hill has no narration,
// so the meadow's text stays), and the arrow trails of each page's display.
TEST(StoryPresentationTest, TwoDPlaythroughByDrags) {
  test_support::TempFolder dir;
  Session session;
  Played run = Play(session, PresentedContent(dir, "drag", "presented_story2d.yaml"), R"(stop: {seconds: 14}
events:
  - {at: 4, drag: {from: [500, 540], to: [1450, 540], for: 0.3}}
  - {at: 9, drag: {from: [1450, 540], to: [500, 540], for: 0.3}}
)",
                    dir, "drag");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(PageLines(run), kTwoDRoad);
  const int hill = FrameOf(run, "Change page to Hill (Page)");
  const int end = FrameOf(run, "Change page to End (Page)");
  ASSERT_GT(hill, 240) << "the first drag starts at 4 s";
  ASSERT_GT(end, 540) << "the second drag starts at 9 s";

  ExpectSettled(run, hill - 1, "Wood", 0.8f, "Wind", 0.5f, "meadow");
  // The hill names the meadow's clips: they play on in their own sources and fade to its volumes.
  for (const char* kind : {"Probe music: ", "Probe ambience: "})
    for (const std::string& line : Between(run, kind, hill, end)) EXPECT_EQ(ParseSources(line).size(), 1u) << line;
  ExpectSettled(run, end - 1, "Wood", 0.7f, "Wind", 0.4f, "hill");
  // At the end the coda takes over within its 2 s fade; the wind keeps playing, quieter.
  Bed fading = BedAt(run, end + 30);
  ASSERT_EQ(fading.music.size(), 2u) << At(run, "Probe music: ", end + 30);
  EXPECT_EQ(fading.music[0].clip, "Wood");
  EXPECT_EQ(fading.music[1].clip, "Coda");
  EXPECT_GT(fading.music[0].volume, 0);
  EXPECT_LT(fading.music[0].volume, 0.7f);
  EXPECT_GT(fading.music[1].volume, 0);
  EXPECT_LT(fading.music[1].volume, 1);
  ExpectSettled(run, 14 * 60, "Coda", 1, "Wind", 0.3f, "end");

  EXPECT_EQ(At(run, "Probe subtitle: ", hill - 1), kMeadowText);
  EXPECT_EQ(At(run, "Probe subtitle: ", end - 1), kMeadowText) << "no narration on the hill: the text stays";
  EXPECT_EQ(At(run, "Probe subtitle: ", 14 * 60), "The end.");
  // Subtitles are off on a fresh install: the panel stays down and its switch is offered.
  EXPECT_EQ(At(run, "Probe panel: ", 14 * 60), "0 0 True Off");

  // Each display's two side arrows get five copies each once its options unlock; they go with
  // the display when its page is destroyed.
  const int meadowUnlock = FrameOf(run, "Unlock Options called on Meadow");
  const int hillUnlock = FrameOf(run, "Unlock Options called on Hill");
  EXPECT_EQ(At(run, "Probe arrows: ", meadowUnlock - 1), "0");
  EXPECT_EQ(At(run, "Probe arrows: ", hill - 1), "12");
  EXPECT_EQ(At(run, "Probe arrows: ", hillUnlock - 1), "0");
  EXPECT_EQ(At(run, "Probe arrows: ", end - 1), "12");
}

// Meadow -> Hill -> End by taps on the option texts. Taps that reach no offered option do nothing:
// one on the meadow's left text before its options unlock (no tap target yet) and one where the
// meadow's empty up side would show its text.
TEST(StoryPresentationTest, TwoDPlaythroughByTapsOnOptionTexts) {
  test_support::TempFolder dir;
  const Vector2 left = TapPoint({0, 540}, {1, 0, 0});
  const Vector2 right = TapPoint({1920, 540}, {-1, 0, 0});
  const Vector2 up = TapPoint({960, 1080}, {0, -0.3f, 0});
  std::string script = "stop: {seconds: 14}\nevents:\n"
                       "  - {at: 1, tap: " + Pixel(left) + "}\n"
                       "  - {at: 3, tap: " + Pixel(up) + "}\n"
                       "  - {at: 4, tap: " + Pixel(left) + "}\n"
                       "  - {at: 9, tap: " + Pixel(right) + "}\n";
  Played run = Play(PresentedContent(dir, "tap", "presented_story2d.yaml"), script, dir, "tap");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(PageLines(run), kTwoDRoad);
  // The holder moves at 20 units a second: the side's threshold is about half a second away.
  const int hill = FrameOf(run, "Change page to Hill (Page)");
  const int end = FrameOf(run, "Change page to End (Page)");
  EXPECT_GT(hill, 240);
  EXPECT_LT(hill, 240 + 45);
  EXPECT_GT(end, 540);
  EXPECT_LT(end, 540 + 45);
}

// Meadow -> Hill -> End by the arrow keys, with subtitles switched on by the panel's button.
TEST(StoryPresentationTest, TwoDPlaythroughByArrowKeysWithSubtitlesOn) {
  test_support::TempFolder dir;
  Played run = Play(PresentedContent(dir, "keys2d", "presented_story2d.yaml"), R"(stop: {seconds: 14}
events:
  - {at: 1, click: {object: Canvas/SubtitleButton}}
  - {at: 1.5, click: {object: Canvas/SubtitleButton}}
  - {at: 4, key: left, for: 1.2}
  - {at: 9, key: right, for: 1.2}
)",
                    dir, "keys2d");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(PageLines(run), kTwoDRoad);
  EXPECT_GT(FrameOf(run, "Change page to Hill (Page)"), 240);
  EXPECT_GT(FrameOf(run, "Change page to End (Page)"), 540);

  // Before the click the switch is offered; after it subtitles are on and stored, the switch is
  // no longer offered (so the second click does nothing), and the panel rises to 20 canvas units
  // above the bottom edge: the text has no font and so no height, plus the panel's margin.
  EXPECT_EQ(At(run, "Probe panel: ", 59), "0 0 True Off");
  std::istringstream raised(At(run, "Probe panel: ", 4 * 60));
  float y = 0, share = 0;
  std::string interactable, stored;
  raised >> y >> share >> interactable >> stored;
  EXPECT_NEAR(y, 20, 0.01f);
  EXPECT_NEAR(share, y / 1080, 1e-6f) << "the canvas is 1080 units tall";
  EXPECT_EQ(interactable, "False");
  EXPECT_EQ(stored, "English");
  EXPECT_EQ(At(run, "Probe subtitle: ", 14 * 60), "The end.");
}

// Gate -> Forest -> River -> End in AR, the cube root turned by the arrow keys: a short turn right
// takes the gate off the exact facing its options need, then left, down and left again. Along the
// way: the sound bed of each page, the subtitles written on with the narration, and at the end the
// manager's sources as the run leaves them.
TEST(StoryPresentationTest, ARPlaythroughTurnedByArrowKeys) {
  test_support::TempFolder dir;
  Session session;
  Played run = Play(session, PresentedContent(dir, "ar", "presented_main.yaml"), R"(stop: {seconds: 30}
events:
  - {at: 0.5, key: right, for: 0.1}
  - {at: 6, key: left, for: 1.9}
  - {at: 15, key: down, for: 1.8}
  - {at: 22, key: left, for: 2}
)",
                    dir, "ar");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(PageLines(run), kARRoad);
  const int forest = FrameOf(run, "Change page to Forest (Page)");
  const int river = FrameOf(run, "Change page to River (Page)");
  const int end = FrameOf(run, "Change page to End (Page)");
  ASSERT_GT(forest, 6 * 60);
  ASSERT_GT(river, 15 * 60);
  ASSERT_GT(end, 22 * 60);

  ExpectSettled(run, forest - 1, "Wood", 0.8f, "Wind", 0.5f, "gate");
  // The forest keeps the gate's track and changes the ambience over 2 s.
  Bed forestFade = BedAt(run, forest + 40);
  EXPECT_EQ(forestFade.music.size(), 1u);
  ASSERT_EQ(forestFade.ambience.size(), 2u);
  EXPECT_EQ(forestFade.ambience[0].clip, "Wind");
  EXPECT_EQ(forestFade.ambience[1].clip, "Leaves");
  ExpectSettled(run, river - 1, "Wood", 0.6f, "Leaves", 0.7f, "forest");
  // The river's track replaces the wood's over 4 s.
  Bed riverFade = BedAt(run, river + 120);
  ASSERT_EQ(riverFade.music.size(), 2u) << At(run, "Probe music: ", river + 120);
  EXPECT_EQ(riverFade.music[0].clip, "Wood");
  EXPECT_EQ(riverFade.music[1].clip, "Water");
  ExpectSettled(run, end - 1, "Water", 1, "Stream", 0.9f, "river");

  // Narration and subtitle together: halfway through the forest's 3 s the first 15 of the 31
  // characters stand, halfway through the river's 2.5 s the first 13 of 27; then the whole text.
  EXPECT_EQ(At(run, "Probe subtitle: ", forest + 90), "Tall trees clos");
  EXPECT_EQ(At(run, "Probe subtitle: ", forest + 181), "Tall trees close over the path.");
  EXPECT_EQ(At(run, "Probe subtitle: ", river + 75), "The river is ");
  EXPECT_EQ(At(run, "Probe subtitle: ", end - 1), "The river is wide and slow.");
  EXPECT_EQ(At(run, "Probe subtitle: ", 30 * 60), "The end.");

  // As the run leaves it: the coda alone, the river's ambience playing on at the end's volume.
  engine::World* world = engine::World::Current();
  ASSERT_NE(world, nullptr);
  engine::GameObject* managerObject = world->Find(Music::kAudioManagerName);
  ASSERT_NE(managerObject, nullptr);
  AudioManager* manager = managerObject->GetComponent<AudioManager>();
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->musicSources.size(), 1u);
  ASSERT_EQ(manager->ambienceSources.size(), 1u);
  const engine::AudioSource* music = manager->musicSources[0].get();
  const engine::AudioSource* ambience = manager->ambienceSources[0].get();
  ASSERT_TRUE(music && ambience && music->clip && ambience->clip);
  EXPECT_EQ(music->clip->path(), "Audio/Music/Coda");
  EXPECT_EQ(music->volume, 1);
  EXPECT_TRUE(music->isPlaying() && music->loop);
  EXPECT_EQ(ambience->clip->path(), "Audio/Ambience/Stream");
  EXPECT_EQ(ambience->volume, 0.3f);
  EXPECT_TRUE(ambience->isPlaying() && ambience->loop);
}

}  // namespace
