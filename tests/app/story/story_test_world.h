#pragma once
// A headless world with what story pages need: a platform (screen, preference store), a resource
// store, the registered component types, a main camera and a holder for the active page. Pages
// come from the fixture story or from page files a test writes into its own temporary folder.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/presentation/cube.h"
#include "app/presentation/music.h"
#include "app/presentation/register_presentation.h"
#include "app/story/page.h"
#include "engine/anim/register_anim.h"
#include "engine/audio/register_audio.h"
#include "engine/content/app_config.h"
#include "engine/content/object_builder.h"
#include "engine/content/resource_store.h"
#include "engine/content/scene_files.h"
#include "engine/core/engine.h"
#include "engine/physics/register_physics.h"
#include "engine/platform/platform.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/camera.h"
#include "engine/render/register_render.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wav_writer.h"

// Reaches the page's private steps from tests.
struct PageInternals {
  static void ProcessOptions(Page& p) { p.ProcessOptions(); }
  static void SortOptions(Page& p) { p.SortOptions(); }
  static void AlignToCamera(Page& p) { p.AlignToCamera(); }
  static std::string LineLength(const std::string& text, int maxLength) { return Page::LineLength(text, maxLength); }
};

namespace story_test {

inline const std::filesystem::path& FixtureDir() {
  static const std::filesystem::path dir = std::filesystem::path(CUBESTORY_SOURCE_DIR) / "tests/fixtures/story";
  return dir;
}

// The global registry content files read enums from; registered once per test program.
inline engine::Registry& Registry() {
  static bool done = false;
  engine::Registry& r = engine::Registry::Global();
  if (!done) {
    done = true;
    engine::RegisterCoreComponents(r);
    engine::RegisterRenderComponents(r);
    engine::RegisterAudioComponents(r);
    engine::RegisterPhysicsComponents(r);
    engine::RegisterAnimComponents(r);
    RegisterPresentationComponents(r);
    RegisterMusicComponents(r);
    RegisterStoryComponents(r);
  }
  return r;
}

// The prefixed key a story variable is stored under on a fresh install.
inline std::string StoryKey(const std::string& name) { return "Please Enter Player Name" + name; }

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  test_support::WriteFileBytes(file, bytes);
}

using test_support::SilentWav;

// Which cube displays a temporary resource folder gets: the fixture's bare ones (every reference,
// no art) or the app's bundled ones with their fonts and sprites.
enum class Displays { Fixture, Bundled };

// A story world. With `resources` empty it uses a fresh temporary folder holding cube displays,
// to which a test adds its own pages and clips.
class StoryWorld {
 public:
  explicit StoryWorld(std::filesystem::path resources = {}, Displays displays = Displays::Fixture) {
    if (resources.empty()) {
      resources = folder_.path() / "resources";
      const std::filesystem::path from = displays == Displays::Fixture
                                             ? FixtureDir() / "resources"
                                             : std::filesystem::path(CUBESTORY_SOURCE_DIR) / "content/resources";
      for (const char* display : {"Cube.yaml", "2DFrame.yaml"})
        WriteFile(resources / display, test_support::ReadFileBytes(from / display));
      if (displays == Displays::Bundled)
        for (const char* folder : {"Fonts", "Sprites"})
          std::filesystem::copy(from / folder, resources / folder, std::filesystem::copy_options::recursive);
    }
    resources_ = resources;
    platform_->Attach(world);
    store_ = std::make_unique<engine::ResourceStore>(world, Registry(), resources_);
  }

  engine::World world;

  engine::PreferenceStore& prefs() { return platform_->prefs(); }
  engine::Platform& platform() { return *platform_; }
  engine::ResourceStore& store() { return *store_; }
  const std::filesystem::path& resources() const { return resources_; }

  void WritePage(const std::string& name, const std::string& yaml) {
    WriteFile(resources_ / "Pages" / (name + ".yaml"), yaml);
  }
  void WriteNarration(const std::string& page, float seconds) {
    WriteFile(resources_ / "Audio" / (page + ".wav"), SilentWav(seconds));
  }

  // A main camera looking along +z from `position` (the story cameras sit at z = -35 or -15).
  engine::Camera* AddCamera(engine::Vector3 position = {0, 0, -35}) {
    engine::GameObject* go = world.CreateGameObject("Main Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition(position);
    return go->AddComponent<engine::Camera>();
  }

  // The object standing in for the tracked cube (AR) or the 2D holder.
  engine::GameObject* holder() {
    if (!holder_) holder_ = world.CreateGameObject("CubeRoot");
    return holder_.get();
  }
  void UseHolder(engine::GameObject* holder) { holder_ = holder; }

  // Makes page resource `name` live under the holder, named as a page reached by that link.
  Page* MakePage(const std::string& name) {
    std::string error;
    engine::GameObject* templ = store_->LoadTemplate("Pages/" + name, &error);
    if (!templ) {
      ADD_FAILURE() << error;
      return nullptr;
    }
    engine::GameObject* go = world.Instantiate(*templ, holder()->transform());
    go->SetName(name);
    return go->GetComponent<Page>();
  }

  // Scene `index` of a content folder's app.yaml (fixture: 0 is AR, 1 is 2D).
  bool LoadScene(const std::filesystem::path& contentDir, int index) {
    engine::AppConfigResult app = engine::LoadAppConfig(contentDir);
    for (const std::string& error : app.errors) ADD_FAILURE() << error;
    if (!app.ok()) return false;
    engine::UseSceneFiles(world, Registry(), store_.get(), app.config.scenes);
    if (!world.LoadSceneNow(index)) return false;
    holder_ = world.Find(index == 0 ? "CubeRoot" : "PageHolder");
    return holder_ != nullptr;
  }

  // Holds the cube so that `page` has world rotation `pose`, as the tracked cube would.
  void Pose(Page& page, const engine::Quaternion& pose) {
    engine::Transform* root = page.transform()->parent();
    root->SetRotation(pose * engine::Quaternion::Inverse(page.transform()->localRotation()));
  }

  // Frames with the holder trembling by a hundredth of a unit, as a tracked pose does (or still,
  // as a lost cube is).
  void RunTracked(int frames, bool tracked = true) {
    for (int i = 0; i < frames; ++i) {
      if (tracked) {
        engine::Transform* t = holder()->transform();
        engine::Vector3 p = t->position();
        p.x += (world.frameCount() % 2 == 0) ? 0.01f : -0.01f;
        t->SetPosition(p);
      }
      world.Step();
    }
  }
  // Runs tracked frames until `condition` holds; false after `maxFrames`.
  template <class F>
  bool RunTrackedUntil(F condition, int maxFrames = 2000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (condition()) return true;
      RunTracked(1);
    }
    return condition();
  }

 private:
  test_support::TempFolder folder_;
  std::filesystem::path resources_;
  std::unique_ptr<engine::Platform> platform_ = engine::Platform::Headless();
  std::unique_ptr<engine::ResourceStore> store_;
  engine::Ref<engine::GameObject> holder_;
};

// Hub, the start page, with one option per side given ("Up:Target", ...); every target is a leaf.
inline Page* MakeHub(StoryWorld& s, const std::string& pageFields, std::initializer_list<std::string> sides) {
  std::string hub = "name: Hub\ncomponents:\n  - type: Page\n    start: true\n" + pageFields + "children:\n  - name: Frame\n";
  for (const std::string& side : sides) {
    const size_t colon = side.find(':');
    const std::string dir = side.substr(0, colon), target = side.substr(colon + 1);
    hub += "  - name: To" + target + "\n    components:\n      - {type: Option, preferredDirection: " + dir +
           ", linkedPage: " + target + ", text: Go to " + target + "}\n";
    s.WritePage(target, "name: " + target + "\ncomponents: [{type: Page}]\nchildren: [{name: Frame}]\n");
  }
  s.WritePage("Hub", hub);
  Page* page = s.MakePage("Hub");
  EXPECT_TRUE(s.world.RunUntil([&] { return Page::_instance.get() == page; }, 20));
  return page;
}

}  // namespace story_test
