#pragma once
// What the story benchmarks share: a content folder written into a temporary folder (app.yaml,
// scene files, page files, silent narration and music clips, and the app's bundled cube displays
// with their fonts and sprites), and a world that runs one of its scenes as the headless app does
// (headless platform with its 1920 x 1080 screen, every component type registered, a resource
// store over the folder, the scene loaded by build index).
//
// Log lines are counted, not printed: a benchmark reports how many were written while it
// measured (a steady frame writes none) and the first warning or error, so a broken set-up shows
// as an error in the report rather than as a fast but meaningless figure.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/presentation/cube.h"
#include "bench/frame_counting.h"
#include "app/story/page.h"
#include "engine/content/app_config.h"
#include "engine/content/resource_store.h"
#include "engine/content/scene_files.h"
#include "engine/core/engine.h"
#include "engine/platform/platform.h"
#include "engine/prefs/preference_store.h"
#include "tools/registration.h"
#include "tests/support/wav_writer.h"

namespace story_bench {

// The app's bundled content in the source tree.
inline std::filesystem::path BundledResources() {
  return std::filesystem::path(CUBESTORY_SOURCE_DIR) / "content" / "resources";
}

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

using test_support::SilentWav;

// A content folder in a fresh temporary folder, removed with it.
class StoryContent {
 public:
  StoryContent() {
    std::string pattern = (std::filesystem::temp_directory_path() / "story_bench.XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
    const std::filesystem::path from = BundledResources();
    std::error_code ec;
    std::filesystem::create_directories(resources(), ec);
    for (const char* display : {"Cube.yaml", "2DFrame.yaml"})
      std::filesystem::copy_file(from / display, resources() / display, ec);
    for (const char* folder : {"Fonts", "Sprites"})
      std::filesystem::copy(from / folder, resources() / folder, std::filesystem::copy_options::recursive, ec);
  }
  ~StoryContent() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  StoryContent(const StoryContent&) = delete;
  StoryContent& operator=(const StoryContent&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path resources() const { return dir_ / "resources"; }
  // Whether the folder was made and the bundled displays were found.
  bool ready() const {
    return !dir_.empty() && std::filesystem::exists(resources() / "Cube.yaml") &&
           std::filesystem::exists(resources() / "2DFrame.yaml");
  }

  // Adds a scene (build index = order of the calls) and rewrites app.yaml.
  void AddScene(const std::string& name, const std::string& yaml) {
    WriteFile(dir_ / "scenes" / (name + ".yaml"), yaml);
    scenes_.push_back("scenes/" + name + ".yaml");
    std::string app = "id: org.example.storybench\nversion: \"1.0\"\nscenes: [";
    for (size_t i = 0; i < scenes_.size(); ++i) app += (i ? ", " : "") + scenes_[i];
    WriteFile(dir_ / "app.yaml", app + "]\n");
  }
  void WritePage(const std::string& name, const std::string& yaml) {
    WriteFile(resources() / "Pages" / (name + ".yaml"), yaml);
  }
  void WriteClip(const std::string& name, float seconds) {
    WriteFile(resources() / "Audio" / (name + ".wav"), SilentWav(seconds));
  }

 private:
  std::filesystem::path dir_;
  std::vector<std::string> scenes_;
};

// One scene of a content folder, running. Member order matters: the store and the platform end
// before the world, as in the app; the log counter outlives all three.
class StoryRun {
  // Made before the world and ended after it, so the lines of its end are counted too.
  bench::LogCounter log_;
  engine::Ref<engine::GameObject> jitterTarget_;
  float jitterAmount_ = 0;
  float jitterSign_ = 1;

 public:
  // `prefs` are string story settings written before the scene loads (unprefixed names).
  StoryRun(const StoryContent& content, int scene,
           const std::vector<std::pair<std::string, std::string>>& prefs = {}) {
    // Before the platform's own hook, so the tracked pose trembles within the frame, as a script's
    // jitter does in the headless app.
    world.AddFrameHook(engine::FramePhase::PlatformEvents, [this] { ApplyJitter(); });
    platform_->Attach(world);
    for (const auto& [name, value] : prefs) platform_->prefs().SetString(kPlayer + name, value);
    engine::Registry& registry = engine::Registry::Global();
    tools::RegisterAllComponents(registry);
    if (!content.ready()) {
      error_ = "the bundled cube displays were not found in " + BundledResources().string();
      return;
    }
    engine::AppConfigResult app = engine::LoadAppConfig(content.dir());
    if (!app.ok()) {
      error_ = app.errors.front();
      return;
    }
    store_ = std::make_unique<engine::ResourceStore>(world, registry, content.resources());
    engine::UseSceneFiles(world, registry, store_.get(), app.config.scenes, app.config.parameters);
    if (!world.LoadSceneNow(scene))
      error_ = "scene " + std::to_string(scene) + " did not load: " + log_.firstProblem();
  }
  StoryRun(const StoryRun&) = delete;
  StoryRun& operator=(const StoryRun&) = delete;

  engine::World world;

  // Empty while everything went well; else what went wrong first.
  std::string error() const { return !error_.empty() ? error_ : log_.firstProblem(); }
  long logLines() const { return log_.lines(); }
  engine::PreferenceStore& prefs() { return platform_->prefs(); }
  engine::ResourceStore* store() { return store_.get(); }

  static Page* active() { return Page::_instance.get(); }

  // Moves `target` by +-amount in x on alternate frames (a tracked pose is never still); none
  // stops it.
  void Jitter(engine::GameObject* target, float amount) {
    jitterTarget_ = target;
    jitterAmount_ = amount;
  }

  // The page's neighbours that exist and have their cube display.
  static int LoadedNeighbours(const Page& page) {
    int n = 0;
    for (const engine::Ref<Page>* side : {&page.upPage, &page.downPage, &page.leftPage, &page.rightPage})
      if (const Page* p = side->get(); p && p->cube) ++n;
    return n;
  }

  // Live objects, active or not.
  size_t ObjectCount() const {
    size_t n = 0;
    world.ForEachObject([&](engine::GameObject&) { ++n; }, true);
    return n;
  }

 private:
  void ApplyJitter() {
    engine::GameObject* go = jitterTarget_.get();
    if (!go) return;
    engine::Vector3 p = go->transform()->position();
    p.x += jitterSign_ * jitterAmount_;
    go->transform()->SetPosition(p);
    jitterSign_ = -jitterSign_;
  }

  static inline const std::string kPlayer = "Please Enter Player Name";

  std::unique_ptr<engine::Platform> platform_ = engine::Platform::Headless();
  std::unique_ptr<engine::ResourceStore> store_;
  std::string error_;
};

}  // namespace story_bench
