#include "tools/headless/live_reload.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <typeindex>

#include "app/story/page.h"
#include "engine/assets/audio_clip.h"
#include "engine/assets/font.h"
#include "engine/assets/text_asset.h"
#include "engine/assets/texture.h"
#include "engine/content/template_asset.h"
#include "engine/content/resource_store.h"
#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace tools {

namespace {

// "Pages/Owl.yaml" -> "Pages/Owl": resource paths have no extension.
std::string ResourcePathOf(const std::string& file) {
  const std::filesystem::path p(file);
  return (p.parent_path() / p.stem()).generic_string();
}

// The asset type the store reads a file of this extension as; none for files it never reads
// (an editor's swap and backup files, notes), which are left alone.
std::optional<std::type_index> TypeOfFile(const std::string& file) {
  const std::filesystem::path p(file);
  if (p.filename().string().starts_with(".")) return std::nullopt;
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == ".yaml") return std::type_index(typeid(engine::TemplateAsset));
  if (ext == ".wav" || ext == ".ogg") return std::type_index(typeid(engine::AudioClip));
  if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return std::type_index(typeid(engine::Texture2D));
  if (ext == ".ttf") return std::type_index(typeid(engine::Font));
  if (ext == ".txt" || ext == ".xml" || ext == ".json" || ext == ".bytes") return std::type_index(typeid(engine::TextAsset));
  return std::nullopt;
}

// The first font of the content, for the problem line; none draws no text (the log still has it).
std::shared_ptr<engine::Font> AnyFont(engine::ResourceStore& store) {
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(store.root(), ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->path().extension() != ".ttf") continue;
    std::string relative = std::filesystem::relative(it->path(), store.root(), ec).generic_string();
    if (auto font = store.Load<engine::Font>(ResourcePathOf(relative))) return font;
  }
  return nullptr;
}

// Over everything the app draws.
constexpr int kProblemSortingOrder = 32000;

}  // namespace

FolderWatch::FolderWatch(std::filesystem::path folder) : folder_(std::move(folder)), seen_(Look()) {}

std::map<std::string, FolderWatch::Stamp> FolderWatch::Look() const {
  std::map<std::string, Stamp> files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code fileError;
    if (!it->is_regular_file(fileError)) continue;
    Stamp stamp{it->last_write_time(fileError), it->file_size(fileError)};
    // A file that went between the listing and the look counts as removed at the next look.
    if (fileError) continue;
    files[std::filesystem::relative(it->path(), folder_, fileError).generic_string()] = stamp;
  }
  return files;
}

std::vector<std::string> FolderWatch::Changed() {
  std::map<std::string, Stamp> now = Look();
  std::set<std::string> changed;
  for (const auto& [file, stamp] : now) {
    auto before = seen_.find(file);
    if (before == seen_.end() || !(before->second == stamp)) changed.insert(file);
  }
  for (const auto& [file, stamp] : seen_)
    if (!now.count(file)) changed.insert(file);
  seen_ = std::move(now);
  return {changed.begin(), changed.end()};
}

LiveReload::LiveReload(engine::World& world, engine::ResourceStore& store, int everyFrames)
    : world_(world), store_(store), everyFrames_(std::max(1, everyFrames)), watch_(store.root()) {
  // Before the frame's updates, so a rebuilt page starts in the frame that saw the edit.
  hook_ = world_.AddFrameHook(engine::FramePhase::PlatformEvents, [this] { Look(); });
}

LiveReload::~LiveReload() { world_.RemoveFrameHook(hook_); }

void LiveReload::Look() {
  if (world_.frameCount() % everyFrames_ != 0) return;
  std::vector<std::string> changed = watch_.Changed();
  std::erase_if(changed, [](const std::string& file) { return !TypeOfFile(file); });
  if (!changed.empty()) Reload(changed);
}

void LiveReload::Reload(const std::vector<std::string>& changed) {
  std::string names;
  for (const auto& file : changed) names += (names.empty() ? "" : ", ") + file;
  engine::Log::Info("Live reload: " + names + " changed");
  for (const auto& file : changed) store_.Forget(ResourcePathOf(file));

  // Every changed file must read cleanly before anything on the screen changes: a page half
  // saved, a broken picture or a bad clip leaves the last good page as it is.
  std::string problems;
  std::error_code ec;
  for (const auto& file : changed) {
    if (!std::filesystem::is_regular_file(store_.root() / file, ec)) continue;  // removed
    std::string error;
    if (!store_.Load(ResourcePathOf(file), *TypeOfFile(file), &error)) {
      if (error.empty()) error = file + ": cannot be read";
      problems += (problems.empty() ? "" : "\n") + error;
    }
  }
  if (!problems.empty()) {
    // One log line a problem: the log keeps one line an entry.
    size_t from = 0;
    while (from <= problems.size()) {
      size_t end = problems.find('\n', from);
      engine::Log::Warning("Live reload: " + problems.substr(from, end - from) + " (the page stays as it was)");
      if (end == std::string::npos) break;
      from = end + 1;
    }
    Show(problems);
    return;
  }
  Show("");

  Page* page = Page::_instance.get();
  if (!page) return;
  const std::string name = page->gameObject()->name();
  const std::string path = "Pages/" + name;
  if (!store_.Exists(path, typeid(engine::TemplateAsset))) {
    // A start page may live in the scene only, which is read when the scene loads.
    engine::Log::Info("Live reload: the page " + name + " has no resources/" + path + ".yaml to be rebuilt from; it stays as it was");
    return;
  }
  std::string error;
  engine::GameObject* resource = store_.LoadTemplate(path, &error);
  Page* rebuilt = resource ? page->RebuildInPlace(*resource) : nullptr;
  if (!rebuilt) {
    if (error.empty()) error = path + ": no Page component at its root";
    engine::Log::Warning("Live reload: " + error + " (the page stays as it was)");
    Show(error);
    return;
  }
  engine::Log::Info("Live reload: the page " + name + " rebuilt");
}

void LiveReload::Show(const std::string& problem) {
  problem_ = problem;
  engine::Text* line = line_.get();
  if (problem.empty()) {
    if (engine::GameObject* panel = panel_.get()) world_.Destroy(panel);
    panel_ = nullptr;
    line_ = nullptr;
    return;
  }
  if (!line || !panel_) {
    // A band across the top of the screen: dark, with the problem in light text.
    engine::GameObject* canvasObject = world_.CreateGameObject("LiveReloadProblem");
    canvasObject->AddComponent<engine::RectTransform>();
    canvasObject->AddComponent<engine::Canvas>()->sortingOrder = kProblemSortingOrder;
    engine::GameObject* band = world_.CreateGameObject("Band");
    band->transform()->SetParent(canvasObject->transform(), false);
    auto* bandRect = band->AddComponent<engine::RectTransform>();
    bandRect->SetAnchorMin({0, 1});
    bandRect->SetAnchorMax({1, 1});
    bandRect->SetPivot({0.5f, 1});
    // The canvas's units are the screen's pixels: the band and its text follow the screen's height.
    const float unit = std::max(1.0f, static_cast<float>(engine::Screen::height()) / 540.0f);
    bandRect->SetSizeDelta({0, 64 * unit});
    bandRect->SetAnchoredPosition({0, 0});
    auto* fill = band->AddComponent<engine::Image>();
    fill->color = engine::Color(0.35f, 0.03f, 0.03f, 0.85f);
    fill->raycastTarget = false;  // the buttons under it still take presses
    engine::GameObject* textObject = world_.CreateGameObject("Problem");
    textObject->transform()->SetParent(band->transform(), false);
    auto* textRect = textObject->AddComponent<engine::RectTransform>();
    textRect->SetAnchorMin({0, 0});
    textRect->SetAnchorMax({1, 1});
    textRect->SetSizeDelta({-24 * unit, -8 * unit});
    textRect->SetAnchoredPosition({0, 0});
    line = textObject->AddComponent<engine::Text>();
    line->font = AnyFont(store_);
    line->fontSize = static_cast<int>(14 * unit);
    line->raycastTarget = false;
    line->color = engine::Color(1, 0.92f, 0.85f, 1);
    line->alignment = engine::TextAnchor::MiddleLeft;
    line_ = line;
    panel_ = canvasObject;
  }
  line->text = problem;
}

}  // namespace tools
