// The bundled app (content/) drawn offscreen, as `play --screenshot` draws it, on phones held
// upright and sideways at 19.5:9 and 16:9 and on a 4:3 tablet both ways: the title, the need-a-cube
// and storage pages, the story on
// the cube with its options open (the window's simulated cube held in view), the story in 2D
// mode, and the headset picker opened from the menu. Each run is measured from the rectangles the
// UI and the cube display compute, not from pixels: no text or button is cut by the screen's edge
// or truncated in its box, every button is large enough for a thumb, the buttons on the screen
// keep clear of one another, the cube's side options and the 2D options lie on the screen clear
// of the buttons, and in 2D the page's picture, its layers and its frame lie on it too. On phones
// with a notch and a gesture bar every button and text lies in the safe area, and the subtitle
// panel, lowered, is wholly off the screen. The pictures go to the folder
// CUBESTORY_SCREENSHOTS names, when set, to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/presentation/cube.h"
#include "app/presentation/screen_box.h"
#include "app/presentation/subtitles.h"
#include "app/sdk/flenn_cube_sdk.h"
#include "app/story/page.h"
#include "desktop/front_end.h"
#include "engine/core/engine.h"
#include "engine/platform/platform.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "frontend/cube/simulated_cube.h"
#include "tests/support/temp_folder.h"
#include "tools/headless/runner.h"

namespace {

const std::filesystem::path kContent = std::filesystem::path(CUBESTORY_SOURCE_DIR) / "content";

struct Shape {
  const char* name;
  int width, height;
  float dpi;
  const char* model;
  bool tablet;
  engine::SafeAreaInsets safeArea = {};  // pixels a notch or a gesture bar takes, for this shape
};

const Shape kShapes[] = {
    {"phone-upright-19.5x9", 1080, 2340, 400, "Pixel 7", false},
    {"phone-sideways-19.5x9", 2340, 1080, 400, "Pixel 7", false},
    {"phone-upright-16x9", 1080, 1920, 400, "Pixel 4", false},
    {"phone-sideways-16x9", 1920, 1080, 400, "Pixel 4", false},
    {"tablet-upright-4x3", 1536, 2048, 264, "Tab S", true},
    {"tablet-sideways-4x3", 2048, 1536, 264, "Tab S", true},
};

// The smallest button a thumb presses reliably, in millimetres.
constexpr float kThumbMillimetres = 6;

// The offscreen window, and the cube held in view as the window holds it without a camera (or
// no cube at all: the story then waits for it behind its hint).
class OffscreenDriver final : public tools::FrameDriver {
 public:
  OffscreenDriver(desktop::FrontEndOptions options, bool holdCube) : options_(std::move(options)), holdCube_(holdCube) {}
  bool Start(engine::World& world, engine::Platform& platform, std::string* error) override {
    if (holdCube_ && cube_.Show(platform, kContent.string()))
      world.AddFrameHook(engine::FramePhase::PlatformEvents, [this, &world] {
        cube_.Step(world.deltaTime(), false, false, false, false,
                   frontend::SimulatedCube::DistanceFactorFor(engine::Camera::main()));
      });
    return frontEnd_.Start(world, platform, options_, error);
  }
  bool BeginFrame(float* deltaTime) override { return frontEnd_.BeginFrame(deltaTime); }
  void EndFrame() override { frontEnd_.EndFrame(); }
  bool Finish(std::string* error) override { return frontEnd_.Finish(error); }
  bool runsUntilClosed() const override { return false; }

 private:
  desktop::FrontEndOptions options_;
  bool holdCube_;
  desktop::FrontEnd frontEnd_;
  frontend::SimulatedCube cube_;
};

float DrawnAlpha(const engine::GameObject& go, float own) {
  float alpha = own;
  for (const engine::Transform* t = go.transform(); t; t = t->parent())
    if (const auto* group = t->gameObject()->GetComponent<engine::CanvasGroup>())
      if (group->enabled()) alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
  return alpha;
}

// A rectangle on the screen, in pixels.
ScreenBox PixelsOf(const engine::RectTransform& rect) {
  const auto corners = rect.GetWorldCorners();
  ScreenBox b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const auto& c : corners) b.Include({c.x, c.y, c.x, c.y});
  return b;
}

bool Overlap(const ScreenBox& a, const ScreenBox& b) {
  return a.minX < b.maxX - 1 && b.minX < a.maxX - 1 && a.minY < b.maxY - 1 && b.minY < a.maxY - 1;
}

// The part of its box a text's lines take: as wide as the widest line and as tall as the lines
// together, placed by the text's alignment. A box may reach past the screen's edge where its
// lines do not (the raised subtitle panel's text box hangs below the bottom edge with the panel).
ScreenBox DrawnPart(const ScreenBox& box, const engine::Text& text, float scale) {
  float widest = 0;
  for (const auto& line : text.lines()) widest = std::max(widest, line.width * scale);
  const float w = std::min(widest, box.width()), h = std::min(text.preferredHeight() * scale, box.height());
  const int column = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3;
  const float x = column == 0 ? box.minX : column == 1 ? box.minX + (box.width() - w) / 2 : box.maxX - w;
  const float y = row == 0 ? box.maxY - h : row == 1 ? box.minY + (box.height() - h) / 2 : box.minY;
  return {x, y, x + w, y + h};
}

// What one screen shows, measured in its last frame.
struct Measured {
  bool taken = false;
  std::vector<std::string> faults;
  int buttons = 0, texts = 0, options = 0;
  std::vector<std::pair<std::string, ScreenBox>> buttonBoxes;
  std::vector<std::pair<std::string, ScreenBox>> textBoxes;  // the drawn part of each text
  void Fault(const std::string& what) { faults.push_back(what); }
};

std::string Name(const engine::GameObject& go) {
  std::string path = go.name();
  for (const engine::Transform* t = go.transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
  return path;
}

std::string Box(const ScreenBox& b) {
  std::ostringstream s;
  s << "[" << b.minX << ".." << b.maxX << " x " << b.minY << ".." << b.maxY << "]";
  return s.str();
}

// Every drawn text and every button of the screen-space UI: inside the screen or wholly off it
// (a panel resting below the edge is hidden, not cut); a text's lines within its box; buttons
// thumb-sized and apart.
void MeasureUi(engine::World& world, const Shape& shape, Measured& m) {
  const float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
  const ScreenBox screen{0, 0, w, h};
  world.ForEachObject([&](engine::GameObject& go) {
    if (!go.activeInHierarchy()) return;
    const auto* rect = go.GetComponent<engine::RectTransform>();
    if (!rect) return;
    const engine::Canvas* canvas = nullptr;
    for (const engine::Transform* t = go.transform(); t && !canvas; t = t->parent())
      canvas = t->gameObject()->GetComponent<engine::Canvas>();
    if (!canvas || !canvas->rootCanvas()->isActiveAndEnabled() ||
        canvas->effectiveRenderMode() != engine::RenderMode::ScreenSpaceOverlay)
      return;
    const auto* text = go.GetComponent<engine::Text>();
    const auto* button = go.GetComponent<engine::Button>();
    const bool drawnText = text && text->isActiveAndEnabled() && !text->text.empty() && DrawnAlpha(go, text->color.a) > 0.01f;
    const auto* graphic = go.GetComponent<engine::Graphic>();
    const bool drawnButton = button && button->isActiveAndEnabled() && graphic && DrawnAlpha(go, graphic->color.a) > 0.01f;
    if (!drawnText && !drawnButton) return;
    const ScreenBox b = PixelsOf(*rect);
    if (b.width() < 1 || b.height() < 1) return;  // folded away (a closed menu)
    const float scale = b.height() / std::max(1.0f, rect->rect().height);
    // A button by its box; a text by what its lines take of its box.
    const ScreenBox shown = drawnButton ? b : DrawnPart(b, *text, scale);
    const bool inside = shown.minX >= -1 && shown.minY >= -1 && shown.maxX <= w + 1 && shown.maxY <= h + 1;
    if (!inside && Overlap(shown, screen)) m.Fault(Name(go) + " is cut by the screen's edge at " + Box(shown));
    if (!inside) return;
    if (drawnText) {
      ++m.texts;
      m.textBoxes.emplace_back(Name(go), DrawnPart(b, *text, scale));
      if (text->preferredHeight() * scale > b.height() + 1)
        m.Fault(Name(go) + " \"" + text->text + "\" needs more lines than its box holds");
      for (const auto& line : text->lines())
        if (line.width * scale > b.width() + 1) m.Fault(Name(go) + " runs past its box: \"" + line.text + "\"");
    }
    if (drawnButton) {
      ++m.buttons;
      const float millimetres = std::min(b.width(), b.height()) / shape.dpi * 25.4f;
      if (millimetres < kThumbMillimetres)
        m.Fault(Name(go) + " is " + std::to_string(millimetres) + " mm across, too small for a thumb");
      for (const auto& [other, ob] : m.buttonBoxes)
        if (Overlap(b, ob)) m.Fault(Name(go) + " overlaps " + other);
      m.buttonBoxes.emplace_back(Name(go), b);
    }
  });
}

// The active page's cube display: each side text with something to say, and its arrow, on the
// screen, inside its safe area.
void MeasureOptions(const Shape& shape, Measured& m) {
  Page* page = Page::_instance.get();
  engine::Camera* camera = engine::Camera::main();
  Cube* cube = page && page->gameObject() ? page->gameObject()->GetComponentInChildren<Cube>() : nullptr;
  if (!cube || !camera) {
    m.Fault("no active page with a cube display");
    return;
  }
  const ScreenBox screen{shape.safeArea.left - 1, shape.safeArea.bottom - 1,
                        static_cast<float>(shape.width) - shape.safeArea.right + 1,
                        static_cast<float>(shape.height) - shape.safeArea.top + 1};
  const engine::TextMesh* texts[] = {cube->upText.get(), cube->downText.get(), cube->leftText.get(), cube->rightText.get()};
  for (const engine::TextMesh* text : texts) {
    if (!text || text->text.empty()) continue;
    ++m.options;
    ScreenBox b;
    if (!ScreenBoxOf(*text->GetComponent<engine::MeshRenderer>(), *camera, &b)) {
      m.Fault("option \"" + text->text + "\" is behind the camera");
      continue;
    }
    if (ShiftInto(b, screen, Keep::Middle, Keep::Middle).magnitude() > 0)
      m.Fault("option \"" + text->text + "\" leaves the screen's safe area at " + Box(b));
    for (const auto& [button, bb] : m.buttonBoxes)
      if (Overlap(b, bb)) m.Fault("option \"" + text->text + "\" lies under " + button);
  }
}

// 2D mode: the frame's flaps on the screen, clear of the buttons.
void MeasureFrame(const Shape& shape, Measured& m) {
  Page* page = Page::_instance.get();
  engine::Camera* camera = engine::Camera::main();
  if (!page || !camera) return;
  const ScreenBox screen{-1, -1, static_cast<float>(shape.width) + 1, static_cast<float>(shape.height) + 1};
  for (engine::SpriteRenderer* sprite : page->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>()) {
    const std::string name = sprite->gameObject()->name();
    if (name.size() < 9 || name.compare(name.size() - 9, 9, "FlapPanel") != 0) continue;
    ScreenBox b;
    if (!ScreenBoxOf(*sprite, *camera, &b)) continue;
    if (shape.height > shape.width && ShiftInto(b, screen, Keep::Middle, Keep::Middle).magnitude() > 0)
      m.Fault("upright, the frame's " + name + " leaves the screen at " + Box(b));
    for (const auto& [button, bb] : m.buttonBoxes)
      if (Overlap(b, bb)) m.Fault("the frame's " + name + " lies under " + button);
  }
}

// 2D mode: the page's picture (its back layer) and every other layer within the screen's width,
// and upright the picture takes that width.
void MeasurePicture(const Shape& shape, Measured& m) {
  Page* page = Page::_instance.get();
  engine::Camera* camera = engine::Camera::main();
  if (!page || !camera) return;
  ScreenBox picture;
  bool havePicture = false;
  std::vector<std::pair<std::string, ScreenBox>> layers;
  for (engine::SpriteRenderer* sprite : page->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>()) {
    const engine::Transform* t = sprite->transform();
    if (t->name() != "Sprite" || !sprite->enabled() || !sprite->gameObject()->activeInHierarchy()) continue;  // layers only, not the frame
    ScreenBox b;
    if (!ScreenBoxOf(*sprite, *camera, &b)) continue;
    const std::string layer = t->parent() ? t->parent()->name() : "?";
    if (layer == "BackLayer") picture = b, havePicture = true;
    else layers.emplace_back(layer, b);
  }
  if (!havePicture) {
    m.Fault("no back layer on the page");
    return;
  }
  const float w = static_cast<float>(shape.width);
  // The frame's flaps take a little of the width; the picture the rest.
  if (shape.height > shape.width && (picture.width() < 0.85f * w || picture.width() > 1.02f * w))
    m.Fault("upright, the picture is " + std::to_string(picture.width()) + " px wide on a screen of " +
            std::to_string(shape.width));
  for (const auto& [name, b] : layers)
    if (b.minX < picture.minX - 1 || b.maxX > picture.maxX + 1 || b.minY < picture.minY - 1 || b.maxY > picture.maxY + 1)
      m.Fault("layer " + name + " " + Box(b) + " lies outside the picture " + Box(picture));
}

// A phone past its first start with everything allowed: the title follows the splash.
const char* const kKnownPhone =
    "permissions: {CAMERA: granted, READ_EXTERNAL_STORAGE: granted, WRITE_EXTERNAL_STORAGE: granted, "
    "RECORD_AUDIO: granted}\n"
    "prefs: {CubePagePop: \"done\"}\n";

struct Screen {
  const char* name;
  std::string events;
  double seconds;
  std::function<void(engine::World&, const Shape&, Measured&)> measure;
  std::string phone = kKnownPhone;  // what the phone has allowed and stored before
  bool holdCube = true;             // the simulated cube in view
};

std::string Script(const Shape& s, double seconds, const std::string& events, const std::string& phone) {
  std::ostringstream out;
  out << "device: {width: " << s.width << ", height: " << s.height << ", dpi: " << s.dpi << ", orientation: "
      << (s.height > s.width ? "portrait" : "landscapeLeft") << ", model: \"" << s.model
      << "\", platform: android, safeArea: {left: " << s.safeArea.left << ", top: " << s.safeArea.top
      << ", right: " << s.safeArea.right << ", bottom: " << s.safeArea.bottom << "}}\n"
      << "network: {reachable: false}\n"
      << "frameTime: 0.1\n"
      << phone
      << "stop: {seconds: " << seconds << "}\n"
      << "events:\n"
      << events;
  return out.str();
}

Measured Run(const Shape& shape, const Screen& screen) {
  FlennCube::FlennCubeSDK::ResetStaticState();
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  test_support::TempFolder tmp;
  const char* keep = std::getenv("CUBESTORY_SCREENSHOTS");
  const std::filesystem::path folder = keep && *keep ? std::filesystem::path(keep) : tmp.path();
  std::filesystem::create_directories(folder);
  desktop::FrontEndOptions options;
  options.screenshot = (folder / (std::string(screen.name) + "-" + shape.name + ".png")).string();
  OffscreenDriver driver(options, screen.holdCube);
  std::ofstream(tmp.path() / "run.yaml") << Script(shape, screen.seconds, screen.events, screen.phone);
  std::ostringstream transcript, errors;
  tools::RunOptions o;
  o.content = kContent.string();
  o.data = (tmp.path() / "data").string();
  o.script = (tmp.path() / "run.yaml").string();
  o.transcript = &transcript;
  o.errors = &errors;
  o.driver = &driver;
  Measured m;
  o.observe = [&](engine::World& world) {
    if (world.timeAsDouble() < screen.seconds - 0.05) return;
    m = Measured{};
    m.taken = true;
    MeasureUi(world, shape, m);
    if (screen.measure) screen.measure(world, shape, m);
  };
  tools::HeadlessRun run(o);
  EXPECT_EQ(run.Run(), 0) << errors.str();
  EXPECT_TRUE(std::filesystem::exists(options.screenshot));
  return m;
}

void Check(const Screen& screen, bool phonesOnly = false, const std::vector<Shape>& shapes = {std::begin(kShapes), std::end(kShapes)}) {
  for (const Shape& shape : shapes) {
    if (phonesOnly && shape.tablet) continue;
    SCOPED_TRACE(std::string(screen.name) + " on " + shape.name);
    const Measured m = Run(shape, screen);
    ASSERT_TRUE(m.taken) << "the run never reached its last frame";
    std::string faults;
    for (const std::string& f : m.faults) faults += "  " + f + "\n";
    EXPECT_TRUE(m.faults.empty()) << faults;
    EXPECT_GT(m.buttons, 0) << "nothing to press was measured";
    const float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
    const ScreenBox safe{shape.safeArea.left, shape.safeArea.bottom, w - shape.safeArea.right, h - shape.safeArea.top};
    for (const auto* boxes : {&m.buttonBoxes, &m.textBoxes})
      for (const auto& [name, b] : *boxes)
        EXPECT_TRUE(b.minX >= safe.minX - 1 && b.minY >= safe.minY - 1 && b.maxX <= safe.maxX + 1 && b.maxY <= safe.maxY + 1)
            << name << " at " << Box(b) << " reaches outside the safe area " << Box(safe);
  }
}

const char* const kFullscreen = "IntroCanvas/TitleScreen/Buttons/FullscreenButton";
const char* const k2D = "IntroCanvas/TitleScreen/Buttons/Play2DButton";

std::string ClickAt(double at, const std::string& object) {
  std::ostringstream line;
  line << "  - {at: " << at << ", click: {object: " << object << "}}\n";
  return line.str();
}

void ExpectUp(engine::World& world, const char* path, Measured& m) {
  engine::GameObject* go = world.Find(path);
  if (!go || !go->activeInHierarchy()) m.Fault(std::string(path) + " is not up");
}

// The subtitle panel: lowered, wholly below the screen's bottom edge (resting on the edge of the
// safe area instead would show it over a gesture bar); raised, its text written and its backing
// reaching down to the screen's edge. Where its text may stand is measured with every text.
void MeasureSubtitlePanel(engine::World& world, bool raised, Measured& m) {
  const Subtitles* subtitles = nullptr;
  world.ForEachObject([&](engine::GameObject& go) {
    if (!subtitles && go.activeInHierarchy()) subtitles = go.GetComponent<Subtitles>();
  });
  const auto* rect = subtitles ? subtitles->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) {
    m.Fault("no subtitle panel");
    return;
  }
  const ScreenBox b = PixelsOf(*rect);
  if (!raised && b.maxY > 1) m.Fault("the lowered subtitle panel shows " + std::to_string(b.maxY) + " px of itself");
  if (raised) {
    if (b.maxY <= 1 || !subtitles->subtitle || subtitles->subtitle->text.empty()) m.Fault("the subtitles are not up");
    if (b.minY > 1) m.Fault("the raised subtitle panel stops short of the screen's edge at " + Box(b));
  }
}

// The screens measured, each as a player meets it on a phone past its first start unless it says
// otherwise.
Screen TitleScreen() {
  return {"title", "  []\n", 4.0, [](engine::World& world, const Shape&, Measured& m) {
            ExpectUp(world, "IntroCanvas/TitleScreen", m);
          }};
}

// The first start's need-a-cube page.
Screen NeedACubePage() {
  return {"need-a-cube", "  []\n", 2.0,
          [](engine::World& world, const Shape&, Measured& m) { ExpectUp(world, "IntroCanvas/Page_FlennCubeRequired", m); },
          "prefs: {}\n"};
}

// The storage page with its two buttons (the camera allowed before, the storage not).
Screen StoragePage() {
  return {"storage", ClickAt(4.0, kFullscreen), 5.0,
          [](engine::World& world, const Shape&, Measured& m) { ExpectUp(world, "IntroCanvas/Page_PhotoAccess", m); },
          "permissions: {CAMERA: granted}\nprefs: {CubePagePop: \"done\"}\n"};
}

// The camera page, nothing allowed yet.
Screen CameraPage() {
  return {"camera", ClickAt(4.0, kFullscreen), 5.0,
          [](engine::World& world, const Shape&, Measured& m) { ExpectUp(world, "IntroCanvas/Page_CameraAccess", m); },
          "prefs: {CubePagePop: \"done\"}\n"};
}

// The camera refused on its page: the page that waits for it to be turned on.
Screen CameraOffPage() {
  return {"camera-off", ClickAt(4.0, kFullscreen) + ClickAt(5.0, "IntroCanvas/Page_CameraAccess/Done"), 7.0,
          [](engine::World& world, const Shape&, Measured& m) { ExpectUp(world, "IntroCanvas/Page_CameraDisabled", m); },
          "prefs: {CubePagePop: \"done\"}\nplugin: {requestPermission: denied}\n"};
}

// The options open about 12 s after the title is left (the garden's narration, less two seconds).
// Subtitles are off on a fresh story: their panel stays down.
Screen StoryOnTheCube() {
  return {"cube", ClickAt(4.0, kFullscreen), 19.0, [](engine::World& world, const Shape& shape, Measured& m) {
            MeasureOptions(shape, m);
            if (m.options < 2) m.Fault("the garden's options are not open");
            MeasureSubtitlePanel(world, false, m);
          }};
}

// Subtitles switched on once the garden has begun, looked at while its narration is written on.
Screen SubtitlesOn() {
  return {"subtitles", ClickAt(4.0, kFullscreen) + ClickAt(8.0, "StoryCanvas/SubtitleButton"), 13.0,
          [](engine::World& world, const Shape&, Measured& m) { MeasureSubtitlePanel(world, true, m); }};
}

// No cube in front of the camera: the story's hint asks for one.
Screen HintWithoutACube() {
  Screen hint{"hint", ClickAt(4.0, kFullscreen), 8.0,
              [](engine::World& world, const Shape&, Measured& m) { ExpectUp(world, "StoryCanvas/TrackOnce/Hint", m); }};
  hint.holdCube = false;
  return hint;
}

Screen StoryIn2D() {
  return {"2d", ClickAt(4.0, k2D), 20.0, [](engine::World& world, const Shape& shape, Measured& m) {
            MeasureOptions(shape, m);
            if (m.options < 2) m.Fault("the garden's options are not open");
            MeasurePicture(shape, m);
            MeasureFrame(shape, m);
            MeasureSubtitlePanel(world, false, m);
          }};
}

Screen HeadsetPicker() {
  return {"picker",
          ClickAt(4.0, kFullscreen) + ClickAt(5.0, "SDKCanvas/MenuCorner/MenuButton") +
              ClickAt(5.5, "SDKCanvas/MenuPanel/Slot2/HeadsetPicker"),
          7.0, [](engine::World& world, const Shape&, Measured& m) { ExpectUp(world, "SDKCanvas/HeadsetPanel/List", m); }};
}

TEST(ScreenShapesTest, TheTitle) { Check(TitleScreen()); }

TEST(ScreenShapesTest, TheNoticePages) {
  for (const Screen& page : {NeedACubePage(), StoragePage(), CameraPage(), CameraOffPage()}) Check(page);
}

TEST(ScreenShapesTest, TheStoryOnTheCubeWithItsOptionsOpen) { Check(StoryOnTheCube()); }

TEST(ScreenShapesTest, TheSubtitlesAndTheHint) {
  for (const Screen& screen : {SubtitlesOn(), HintWithoutACube()}) Check(screen);
}

TEST(ScreenShapesTest, TheStoryIn2D) { Check(StoryIn2D()); }

// Tablets have no headset picker.
TEST(ScreenShapesTest, TheHeadsetPickerOpenFromTheMenu) { Check(HeadsetPicker(), true); }

// A phone with a notch and a gesture bar, held either way (the script gives the insets for the
// orientation it starts in): every button and text lies inside the safe area, on every screen.
const std::vector<Shape> kNotched = {
    {"phone-upright-notched", 1080, 2340, 400, "Pixel 7", false, {0, 130, 0, 60}},
    {"phone-sideways-notched", 2340, 1080, 400, "Pixel 7", false, {130, 0, 0, 60}},
};

TEST(ScreenShapesTest, TheButtonsKeepClearOfANotch) {
  for (const Screen& screen : {TitleScreen(), StoryOnTheCube()}) Check(screen, false, kNotched);
}

TEST(ScreenShapesTest, TheNoticePagesKeepClearOfANotch) {
  for (const Screen& page : {NeedACubePage(), StoragePage(), CameraPage(), CameraOffPage()}) Check(page, false, kNotched);
}

TEST(ScreenShapesTest, TheSubtitlesHintAndPickerKeepClearOfANotch) {
  for (const Screen& screen : {SubtitlesOn(), HintWithoutACube(), HeadsetPicker(), StoryIn2D()}) Check(screen, false, kNotched);
}

}  // namespace
