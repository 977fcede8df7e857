/*
 * Turns a resource path and a wanted type into a shared asset, read from a file below one root
 * folder and cached as "<path>#<kind>". A load has two halves: a static one that reads and decodes
 * without touching the store, and a finishing one that builds object trees and fills the cache.
 * Synchronous loads run both in one call; asynchronous ones give the first half to a worker, and a
 * frame hook runs the second two frames later. Building a tree can load further trees through the
 * same store, so the trees under construction are kept on a stack that exposes cycles.
 */
#include "engine/content/resource_store.h"

#include <algorithm>
#include <functional>
#include <atomic>
#include <set>
#include <thread>

#include "engine/assets/audio_clip.h"
#include "engine/assets/decode.h"
#include "engine/assets/font.h"
#include "engine/assets/text_asset.h"
#include "engine/assets/texture.h"
#include "engine/content/bounded_file.h"
#include "engine/content/yaml_reader.h"
#include "engine/core/log.h"

namespace engine {

// Carries the result of the reading half to Finish: a non-empty error, a parsed tree with isTree
// set, or a decoded asset. Nothing in it has entered the cache yet.
struct ResourceRequest::Loaded {
  std::string error;
  std::shared_ptr<Asset> asset;
  bool isTree = false;
  ContentValue tree;
  std::string display;
  // A tree's assets, decoded ahead of its build (each with what its own read gave).
  std::vector<std::pair<AssetReference, std::shared_ptr<Loaded>>> ahead;
};

// The store's folder and registry, and the cache keys it held when the load was asked for: a
// reader thread sees nothing else of the store, so the cache never needs a lock.
struct ResourceStore::AheadPlan {
  std::filesystem::path root;
  // Points at the store's own registry reference, so the registry must outlive the reader using
  // this plan; the store's destructor waits for its readers for that reason.
  const Registry* registry = nullptr;
  std::set<std::string, std::less<>> cached;
};

// Null while the request has no asset yet, after a failed load, and when the asset is not an
// object tree.
GameObject* ResourceRequest::templateRoot() const {
  auto t = std::dynamic_pointer_cast<TemplateAsset>(asset_);
  return t ? t->root() : nullptr;
}

namespace {

// The name is the part of the cache key after '#', so changing one here means changing the literal
// keys in Finish and KindOfExtension too.
struct Kind {
  const char* name;
  std::vector<const char*> extensions;
};

// Extensions by the asset type asked for, in the order they are tried.
const Kind& KindOf(std::type_index type) {
  static const Kind tree{"tree", {".yaml"}};
  static const Kind audio{"audio", {".wav", ".ogg"}};
  static const Kind texture{"texture", {".png", ".jpg", ".jpeg"}};
  // Sprites accept the same files as textures but have their own name, so one image can be cached
  // both as "p#texture" and "p#sprite".
  static const Kind sprite{"sprite", {".png", ".jpg", ".jpeg"}};
  static const Kind font{"font", {".ttf"}};
  static const Kind text{"text", {".txt", ".xml", ".json", ".bytes"}};
  // The fallback for types not listed below. Finish never stores under "#any"; it files the asset
  // under the kind it turned out to be.
  static const Kind any{"any", {".yaml", ".wav", ".ogg", ".png", ".jpg", ".jpeg", ".ttf", ".txt", ".xml", ".json", ".bytes"}};
  if (type == typeid(TemplateAsset) || type == typeid(GameObject)) return tree;
  if (type == typeid(AudioClip)) return audio;
  if (type == typeid(Texture2D)) return texture;
  if (type == typeid(Sprite)) return sprite;
  if (type == typeid(Font)) return font;
  if (type == typeid(TextAsset)) return text;
  return any;
}

// The cache's key for an asset: "<path>#<kind>".
std::string CacheKeyOf(const AssetReference& ref) { return ref.path + "#" + KindOf(ref.type).name; }

// Gives an untyped load the key its file would be cached under. The strings must match those
// Finish writes: an image counts as a texture here, never as a sprite.
const char* KindOfExtension(std::string_view ext) {
  if (ext == ".yaml") return "tree";
  if (ext == ".wav" || ext == ".ogg") return "audio";
  if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return "texture";
  if (ext == ".ttf") return "font";
  return "text";
}

std::string TypeLabel(std::type_index type) {
  if (type == typeid(TemplateAsset) || type == typeid(GameObject)) return "object tree";
  if (type == typeid(AudioClip)) return "audio clip";
  if (type == typeid(Texture2D)) return "texture";
  if (type == typeid(Sprite)) return "sprite";
  if (type == typeid(Font)) return "font";
  if (type == typeid(TextAsset)) return "text asset";
  return "resource";
}

// A resource path stays inside the store: no absolute paths, no "." or ".." parts.
bool ValidPath(std::string_view path) {
  // A backslash is a separator on Windows and a NUL ends a file name early for the system, so
  // either could make the opened file differ from the path checked here.
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos)
    return false;
  size_t start = 0;
  // The bound includes path.size() so that a trailing slash is caught: for "a/" the second round
  // starts at 2, finds an empty part and refuses the path. "a//b" fails the same way.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

// Where threads exist an asynchronous load reads and decodes on a worker; a build without them
// (WebAssembly without shared memory) does the work when the request is collected, in the frame
// the fixed schedule completes it anyway, so both give the same frames.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr std::launch kLoadLaunch = std::launch::deferred;
constexpr bool kHasThreads = false;
#else
// The async policy is named outright because the default policy would let the library defer the
// work until it is collected.
constexpr std::launch kLoadLaunch = std::launch::async;
constexpr bool kHasThreads = true;
#endif

// Runs fn(0) .. fn(count - 1) on up to as many threads as the machine has cores; returns when
// all are done. Each index runs exactly once; fn must be safe to run concurrently.
void RunInParallel(size_t count, const std::function<void(size_t)>& fn) {
  if (count == 0) return;
  // hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1. The
  // calling thread counts as one: 10 items on 4 cores start 3 helpers.
  const size_t threads =
      kHasThreads ? std::min<size_t>(count, std::max(1u, std::thread::hardware_concurrency())) : 1;
  std::atomic<size_t> next{0};
  auto work = [&] {
    // The atomic increment hands out each index once, so a slow item holds up one thread while the
    // others take the rest. Each thread stops at its first index at or past count.
    for (size_t i = next++; i < count; i = next++) fn(i);
  };
  std::vector<std::thread> helpers;
  for (size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
  for (auto& h : helpers) h.join();
}

}  // namespace

// previous_ takes the old current_ before the body replaces it, so stores nest and the destructor
// can hand the place back.
ResourceStore::ResourceStore(World& world, const Registry& registry, std::filesystem::path root)
    : previous_(current_), world_(world), registry_(registry), root_(std::move(root)) {
  current_ = this;
  hook_ = world_.AddFrameHook(FramePhase::PlatformEvents, [this] { Poll(); });
}

// The hook goes first so that Poll cannot run on a store being torn down. Waiting on the requests
// then ensures that no reader still uses the registry through its plan.
ResourceStore::~ResourceStore() {
  world_.RemoveFrameHook(hook_);
  for (auto& r : inFlight_)
    if (r->work_.valid()) r->work_.wait();
  cache_.clear();
  if (current_ == this) current_ = previous_;
}

std::string ResourceStore::DisplayPathIn(const std::filesystem::path& root, const std::filesystem::path& file) {
  // Messages name files as authors know them: relative to the content folder above resources/.
  std::filesystem::path base = root.parent_path();
  std::error_code ec;
  // With the root "content/resources", the file "content/resources/Cube.yaml" is shown as
  // "resources/Cube.yaml". A root without a parent folder is measured from ".", and the plain file
  // path is used when no relative one can be formed.
  auto rel = std::filesystem::relative(file, base.empty() ? "." : base, ec);
  return ec || rel.empty() ? file.string() : rel.generic_string();
}

std::optional<ResourceStore::Located> ResourceStore::Locate(std::string_view path, std::type_index type,
                                                            std::string* error) const {
  return LocateIn(root_, path, type, error);
}

// Static, so reader threads can call it with the root from their plan. A null error pointer means
// the caller wants no message.
std::optional<ResourceStore::Located> ResourceStore::LocateIn(const std::filesystem::path& root, std::string_view path,
                                                              std::type_index type, std::string* error) {
  if (!ValidPath(path)) {
    if (error) *error = "bad resource path '" + std::string(path) + "'";
    return std::nullopt;
  }
  for (const char* ext : KindOf(type).extensions) {
    // The extension is appended, not substituted, so a dot in the name survives: "page.1" becomes
    // "page.1.png". The first existing file wins, so "x.wav" hides "x.ogg".
    std::filesystem::path file = root / (std::string(path) + ext);
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) return Located{file, ext};
  }
  if (error) *error = "no " + TypeLabel(type) + " resource '" + std::string(path) + "'";
  return std::nullopt;
}

bool ResourceStore::Exists(std::string_view path, std::type_index type) const {
  return Locate(path, type, nullptr).has_value();
}

// Called on the thread that asks for the load, since it reads the cache. Null for anything but a
// tree: other files name no assets to decode ahead.
std::shared_ptr<const ResourceStore::AheadPlan> ResourceStore::PlanAhead(const Located& located) const {
  if (located.extension != ".yaml") return nullptr;
  auto plan = std::make_shared<AheadPlan>();
  plan->root = root_;
  plan->registry = &registry_;
  plan->cached = CachedKeys();
  return plan;
}

std::set<std::string, std::less<>> ResourceStore::CachedKeys() const {
  std::set<std::string, std::less<>> keys;
  for (const auto& entry : cache_) keys.insert(keys.end(), entry.first);
  return keys;
}

// Decodes what a tree names, on several threads, without touching the cache. References that are
// cached or have no file are dropped silently; decoding errors stay in the results.
ResourceStore::DecodedAhead ResourceStore::DecodeAll(
    const std::filesystem::path& root, const std::vector<AssetReference>& assets,
    const std::set<std::string, std::less<>>& cached) {
  struct Job {
    AssetReference ref;
    Located located;
  };
  std::vector<Job> jobs;
  for (const AssetReference& ref : assets) {
    if (cached.count(CacheKeyOf(ref))) continue;
    auto located = LocateIn(root, ref.path, ref.type, nullptr);
    // Trees are built where they are named, with their own cycle checks; only leaves go ahead.
    if (located && located->extension != ".yaml") jobs.push_back({ref, *located});
  }
  // All slots exist before the threads start and each job writes only its own, so no lock is
  // needed. The placeholder is spelled out because std::type_index has no default constructor.
  DecodedAhead out(jobs.size(), {AssetReference{"", typeid(Asset)}, nullptr});
  RunInParallel(jobs.size(), [&](size_t i) {
    const Job& job = jobs[i];
    out[i] = {job.ref, ReadAndDecode(job.located.file, job.located.extension, job.ref.path,
                                     DisplayPathIn(root, job.located.file), nullptr)};
  });
  return out;
}

// Moves the decoded assets into the cache. It looks there again because the keys used for decoding
// were a snapshot and may be out of date. Failed ones are skipped without a message, so the error
// appears when the asset itself is loaded.
void ResourceStore::KeepDecodedAhead(DecodedAhead& ahead) {
  for (auto& [ref, decoded] : ahead)
    if (decoded && decoded->error.empty() && !FromCache(CacheKeyOf(ref))) Finish(ref.path, ref.type, *decoded, nullptr);
  ahead.clear();
}

void ResourceStore::DecodeAhead(const std::vector<AssetReference>& assets) {
  DecodedAhead decoded = DecodeAll(root_, assets, CachedKeys());
  KeepDecodedAhead(decoded);
}

// The half that may run on a worker: static, and it reports failure through the error field of a
// result that is never null. Without a plan, a tree is parsed but its assets are not decoded.
std::shared_ptr<ResourceRequest::Loaded> ResourceStore::ReadAndDecode(std::filesystem::path file, std::string extension,
                                                                      std::string path, std::string display,
                                                                      std::shared_ptr<const AheadPlan> ahead) {
  auto loaded = std::make_shared<ResourceRequest::Loaded>();
  loaded->display = display;
  const bool tree = extension == ".yaml";
  std::vector<uint8_t> bytes;
  if (!ReadBoundedFile(file, display, tree ? kMaxContentFileBytes : kMaxAssetFileBytes,
                       tree ? "a content file" : "an asset file", bytes, loaded->error))
    return loaded;
  if (tree) {
    loaded->isTree = true;
    YamlResult yaml = ReadYaml(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), display);
    if (!yaml.ok()) {
      loaded->error = yaml.error;
      return loaded;
    }
    loaded->tree = std::move(yaml.value);
    if (ahead) loaded->ahead = DecodeAll(ahead->root, AssetReferencesOf(*ahead->registry, loaded->tree), ahead->cached);
    return loaded;
  }
  AssetResult decoded = DecodeAsset(path, extension, std::move(bytes));
  if (!decoded.asset) {
    // Decoder errors start with the resource path; authors look for the file, so name it instead.
    const std::string& err = decoded.error;
    // For the path "Pages/p1", the error "Pages/p1: bad header" becomes "resources/Pages/p1.png:
    // bad header". A message that does not begin with the path is kept whole.
    size_t colon = err.rfind(path, 0) == 0 ? err.find(": ") : std::string::npos;
    loaded->error = display + ": " + (colon == std::string::npos ? err : err.substr(colon + 2));
  } else {
    loaded->asset = std::move(decoded.asset);
  }
  return loaded;
}

// Empty when the path is not being built. The chain starts at the repeated tree, so if A builds B,
// B builds C and C asks for B, the message names B, C and B but not A.
std::string ResourceStore::CycleThrough(const std::string& path, const std::string& display) const {
  auto first = std::find_if(building_.begin(), building_.end(), [&](const auto& b) { return b.first == path; });
  if (first == building_.end()) return {};
  std::string chain;
  for (auto it = first; it != building_.end(); ++it) chain += it->second + " -> ";
  return "resource cycle: " + chain + display + " (an object tree that loads itself)";
}

std::shared_ptr<Asset> ResourceStore::FromCache(const std::string& key) const {
  auto it = cache_.find(key);
  return it == cache_.end() ? nullptr : it->second;
}

// The half that changes the cache and the world, so it must not run on a reader thread. An asset
// already cached wins over the newly loaded one, which keeps a single shared instance.
std::shared_ptr<Asset> ResourceStore::Finish(const std::string& path, std::type_index type,
                                             ResourceRequest::Loaded& loaded, std::string* error) {
  if (!loaded.error.empty()) {
    if (error) *error = loaded.error;
    return nullptr;
  }
  const std::string kind = KindOf(type).name;
  if (loaded.isTree) {
    if (auto cached = FromCache(path + "#tree")) return cached;
    // Load makes this check before reading, but an asynchronous request comes here straight from
    // Poll, so it is repeated.
    if (std::string cycle = CycleThrough(path, loaded.display); !cycle.empty()) {
      if (error) *error = cycle;
      return nullptr;
    }
    // Must come before the build, which then finds these assets in the cache instead of reading
    // them one by one.
    KeepDecodedAhead(loaded.ahead);
    ++parseCount_;
    building_.emplace_back(path, loaded.display);
    BuildResult built = BuildObjectTree(world_, registry_, this, loaded.tree, loaded.display);
    // Popped before the result is examined, so a failed build leaves no entry that would make a
    // later load look like a cycle.
    building_.pop_back();
    if (!built.ok()) {
      std::string all;
      for (const auto& e : built.errors) all += (all.empty() ? "" : "\n") + e;
      if (error) *error = all;
      return nullptr;
    }
    auto asset = std::make_shared<TemplateAsset>(built.roots.front());
    asset->SetResourcePath(path);
    // Reached only after a clean build; a tree with errors is not cached, so the next load reads
    // its file again.
    cache_[path + "#tree"] = asset;
    return asset;
  }
  std::shared_ptr<Asset> asset = loaded.asset;
  asset->SetResourcePath(path);
  if (auto tex = std::dynamic_pointer_cast<Texture2D>(asset)) {
    // Keeps the texture already in use, so a sprite made now shares it and the second decoded copy
    // is dropped.
    if (auto cached = FromCache(path + "#texture")) tex = std::dynamic_pointer_cast<Texture2D>(cached);
    cache_[path + "#texture"] = tex;
    if (kind == "sprite") {
      if (auto cached = FromCache(path + "#sprite")) return cached;
      auto sprite = Sprite::FromTexture(tex);
      sprite->SetResourcePath(path);
      cache_[path + "#sprite"] = sprite;
      return sprite;
    }
    return tex;
  }
  // The key follows the decoded asset, not the requested type, so a later typed load finds what an
  // untyped one brought in.
  std::string key = path + "#" + (std::dynamic_pointer_cast<AudioClip>(asset) ? "audio"
                                  : std::dynamic_pointer_cast<Font>(asset)    ? "font"
                                                                              : "text");
  if (auto cached = FromCache(key)) return cached;
  cache_[key] = asset;
  return asset;
}

std::shared_ptr<Asset> ResourceStore::Load(std::string_view path, std::type_index type, std::string* error) {
  std::string p(path);
  const std::string kind = KindOf(type).name;
  // An untyped load cannot look in the cache yet: its kind is known only once the file and its
  // extension have been found.
  if (kind != "any")
    if (auto cached = FromCache(p + "#" + kind)) return cached;
  std::string locateError;
  auto located = Locate(path, type, &locateError);
  if (!located) {
    if (error) *error = locateError;
    return nullptr;
  }
  if (kind == "any")
    if (auto cached = FromCache(p + "#" + KindOfExtension(located->extension))) return cached;
  // A tree being built that asks for itself again would recurse without end; refuse before
  // reading the file a second time.
  if (located->extension == ".yaml")
    if (std::string cycle = CycleThrough(p, DisplayPath(located->file)); !cycle.empty()) {
      if (error) *error = cycle;
      return nullptr;
    }
  auto loaded = ReadAndDecode(located->file, located->extension, p, DisplayPath(located->file), PlanAhead(*located));
  return Finish(p, type, *loaded, error);
}

// The bare pointer keeps nothing alive. A caller that holds on to the root across
// ReleaseUnusedAssets needs the asset as well, as LoadTemplateRoot gives it.
GameObject* ResourceStore::LoadTemplate(std::string_view path, std::string* error) {
  auto asset = std::dynamic_pointer_cast<TemplateAsset>(Load(path, typeid(TemplateAsset), error));
  return asset ? asset->root() : nullptr;
}

std::shared_ptr<Asset> ResourceStore::LoadAssetOfType(std::string_view path, std::type_index type, std::string* error) {
  return Load(path, type, error);
}

GameObject* ResourceStore::LoadTemplateRoot(std::string_view path, std::string* error, std::shared_ptr<Asset>* holder) {
  auto asset = std::dynamic_pointer_cast<TemplateAsset>(Load(path, typeid(TemplateAsset), error));
  // On failure the holder is reset to null rather than left with its old asset.
  if (holder) *holder = asset;
  return asset ? asset->root() : nullptr;
}

// Always returns a request, even for a missing file: that error is stored and reported when Poll
// completes it. A cached asset gets no work and is fetched in Poll, so it takes as many frames as
// an uncached one.
std::shared_ptr<ResourceRequest> ResourceStore::LoadAsync(std::string_view path, std::type_index type) {
  auto request = std::shared_ptr<ResourceRequest>(new ResourceRequest());
  request->path_ = std::string(path);
  request->type_ = type;
  request->startFrame_ = world_.frameCount();
  const std::string kind = KindOf(type).name;
  bool cached = kind != "any" && FromCache(request->path_ + "#" + kind);
  if (!cached) {
    std::string error;
    if (auto located = Locate(path, type, &error)) {
      request->work_ = std::async(kLoadLaunch, &ResourceStore::ReadAndDecode, located->file,
                                  located->extension, request->path_, DisplayPath(located->file),
                                  PlanAhead(*located));
    } else {
      request->error_ = error;
    }
  }
  inFlight_.push_back(request);
  return request;
}

void ResourceStore::Poll() {
  if (inFlight_.empty()) return;
  int frame = world_.frameCount();
  for (size_t i = 0; i < inFlight_.size(); ++i) {
    // The copied pointer and the index stay usable if finishing a tree adds requests to the list.
    // Such a request has age 0 and is passed over in this round.
    auto request = inFlight_[i];
    int age = frame - request->startFrame_;
    if (age >= 1 && request->progress_ < 0.5f) request->progress_ = 0.5f;
    // A request made in frame 10 shows 0.5 in frame 11 and completes in frame 12, however fast the
    // disk is.
    if (age < 2) continue;
    if (request->work_.valid()) {
      // Blocks until the worker is done if it needs longer than two frames; with deferred launch
      // the reading happens here.
      auto loaded = request->work_.get();
      request->asset_ = Finish(request->path_, request->type_, *loaded, &request->error_);
    } else if (request->error_.empty()) {
      // No work and no error means the asset was cached at request time. Load reads it anew if it
      // has been released since.
      request->asset_ = Load(request->path_, request->type_, &request->error_);
    }
    if (!request->asset_ && request->error_.empty()) request->error_ = "no resource '" + request->path_ + "'";
    if (!request->asset_) Log::Error("Loading resource failed: " + request->error_);
    request->progress_ = 1.0f;
    request->done_ = true;
  }
  std::erase_if(inFlight_, [](const auto& r) { return r->done_; });
}

// The '#' keeps "page" from also dropping "page2". All trees go too, because any of them may have
// been built with the forgotten asset; objects still holding an old asset keep it.
void ResourceStore::Forget(std::string_view path) {
  const std::string prefix = std::string(path) + "#";
  std::erase_if(cache_, [&](const auto& entry) {
    return entry.first.starts_with(prefix) || entry.first.ends_with("#tree");
  });
}

void ResourceStore::ReleaseUnusedAssets() {
  // Releasing a sprite can leave its texture unused: repeat until nothing more goes.
  bool released = true;
  while (released) {
    released = false;
    for (auto it = cache_.begin(); it != cache_.end();) {
      // A count of 1 means the cache is the sole owner. Reader threads receive key names and never
      // cached assets, so they cannot raise the count meanwhile.
      if (it->second.use_count() == 1) {
        it = cache_.erase(it);
        released = true;
      } else {
        ++it;
      }
    }
  }
}

}  // namespace engine
