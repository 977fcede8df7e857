#pragma once
// The resource store over a folder (content/resources). A resource path has no extension
// ("Pages/Forest"); the file on disk has one, and the asset type asked for picks among files of
// the same name: object trees (.yaml), audio (.wav .ogg), images (.png .jpg .jpeg), fonts (.ttf),
// text (.txt .xml .json) and bytes (.bytes).
//
// A bad or oversized file is an error naming it, as is an object tree that, directly or through
// others, refers to itself.
//
// Loads are cached: a second load of a path, or a second Instantiate of a template, parses
// nothing. Asynchronous loads read and decode on a worker thread and complete on a fixed schedule
// of frames (see LoadAsync), so headless runs stay deterministic.
//
// An object tree's own assets (the sprites, clips and fonts its fields name) are decoded ahead,
// several at once, before the tree is built: on the worker for an asynchronous load, so that the
// main thread builds from the cache instead of decoding a page's pictures and music in a frame.
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/content/asset_references.h"
#include "engine/content/object_builder.h"
#include "engine/content/template_asset.h"
#include "engine/core/async_operation.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace engine {

class ResourceStore;

class ResourceRequest final : public AsyncOperation {
 public:
  bool isDone() const override { return done_; }
  float progress() const override { return progress_; }
  const std::shared_ptr<Asset>& asset() const { return asset_; }
  template <class T>
  std::shared_ptr<T> Get() const { return std::dynamic_pointer_cast<T>(asset_); }
  // The template root for an object tree; null otherwise.
  GameObject* templateRoot() const;
  // Empty on success; the reason when the asset is null.
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }

 private:
  friend class ResourceStore;
  struct Loaded;  // what the worker hands back
  std::string path_;
  std::type_index type_ = typeid(Asset);
  int startFrame_ = 0;
  bool done_ = false;
  float progress_ = 0;
  std::shared_ptr<Asset> asset_;
  std::string error_;
  std::future<std::shared_ptr<Loaded>> work_;
};

class ResourceStore final : public AssetSource {
 public:
  ResourceStore(World& world, const Registry& registry, std::filesystem::path root);
  ~ResourceStore() override;
  ResourceStore(const ResourceStore&) = delete;
  ResourceStore& operator=(const ResourceStore&) = delete;

  // The store engine calls use: the most recently constructed one still alive.
  static ResourceStore* Current() { return current_; }

  const std::filesystem::path& root() const { return root_; }
  // Whether a file exists for the path and type.
  bool Exists(std::string_view path, std::type_index type = typeid(Asset)) const;

  // Synchronous loads; null with the reason in *error when there is no such resource or it is bad.
  std::shared_ptr<Asset> Load(std::string_view path, std::type_index type = typeid(Asset), std::string* error = nullptr);
  template <class T>
  std::shared_ptr<T> Load(std::string_view path, std::string* error = nullptr) {
    return std::dynamic_pointer_cast<T>(Load(path, typeid(T), error));
  }
  // The template root of an object tree resource.
  GameObject* LoadTemplate(std::string_view path, std::string* error = nullptr);

  // Asynchronous load: progress 0 in the frame of the request, 0.5 after one frame, and done
  // with progress 1 after two (the main thread waits for the worker then, if it must).
  std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path, std::type_index type = typeid(Asset));

  // Decodes the assets not yet cached, several at once, and caches them; the main thread waits.
  // A missing or bad one is skipped here: loading it later reports why.
  void DecodeAhead(const std::vector<AssetReference>& assets);

  // Frees cached assets that nothing outside the store refers to.
  void ReleaseUnusedAssets();

  // The file behind `path` (a resource path, without extension) changed on disk: its cached
  // forms go, and so does every cached object tree, since a tree holds the assets it names and
  // would hand out the old ones. Objects already made keep what they hold; the next load reads
  // the files again.
  void Forget(std::string_view path);

  size_t cachedCount() const { return cache_.size(); }
  // Object tree files parsed so far (for tests of the cache).
  int parseCount() const { return parseCount_; }

  // AssetSource
  std::shared_ptr<Asset> LoadAssetOfType(std::string_view path, std::type_index type, std::string* error) override;
  GameObject* LoadTemplateRoot(std::string_view path, std::string* error, std::shared_ptr<Asset>* holder) override;

 private:
  struct Located {
    std::filesystem::path file;
    std::string extension;  // lower case, with the dot
  };
  struct AheadPlan;
  // Assets decoded ahead, each with what its own read gave.
  using DecodedAhead = std::vector<std::pair<AssetReference, std::shared_ptr<ResourceRequest::Loaded>>>;
  std::optional<Located> Locate(std::string_view path, std::type_index type, std::string* error) const;
  static std::optional<Located> LocateIn(const std::filesystem::path& root, std::string_view path,
                                         std::type_index type, std::string* error);
  // What a tree's reader needs to decode the tree's assets ahead; null for other files.
  std::shared_ptr<const AheadPlan> PlanAhead(const Located& located) const;
  static std::shared_ptr<ResourceRequest::Loaded> ReadAndDecode(std::filesystem::path file, std::string extension,
                                                                std::string path, std::string display,
                                                                std::shared_ptr<const AheadPlan> ahead);
  // Reads and decodes the leaf assets (not trees) not among `cached`, several at once.
  static DecodedAhead DecodeAll(const std::filesystem::path& root, const std::vector<AssetReference>& assets,
                                const std::set<std::string, std::less<>>& cached);
  // Caches what was decoded ahead, unless the store has it already, and empties the list.
  void KeepDecodedAhead(DecodedAhead& ahead);
  std::set<std::string, std::less<>> CachedKeys() const;
  std::shared_ptr<Asset> Finish(const std::string& path, std::type_index type, ResourceRequest::Loaded& loaded,
                                std::string* error);
  std::shared_ptr<Asset> FromCache(const std::string& key) const;
  // "resource cycle: a -> b -> a (...)" when the tree at `path` is already being built; else empty.
  std::string CycleThrough(const std::string& path, const std::string& display) const;
  std::string DisplayPath(const std::filesystem::path& file) const { return DisplayPathIn(root_, file); }
  static std::string DisplayPathIn(const std::filesystem::path& root, const std::filesystem::path& file);
  void Poll();

  static inline ResourceStore* current_ = nullptr;
  ResourceStore* previous_ = nullptr;
  World& world_;
  const Registry& registry_;
  std::filesystem::path root_;
  std::map<std::string, std::shared_ptr<Asset>, std::less<>> cache_;  // "<path>#<kind>"
  std::vector<std::shared_ptr<ResourceRequest>> inFlight_;
  int hook_ = 0;
  int parseCount_ = 0;
  // Object trees being built, outermost first (resource path, display path): a template that
  // refers to itself, directly or through others, finds itself here.
  std::vector<std::pair<std::string, std::string>> building_;
};

}  // namespace engine
