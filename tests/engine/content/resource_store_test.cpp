/*
 * Loads assets and object trees from a temporary resource folder and checks caching, errors and
 * release. A path is given without its extension, and the requested type decides which file fits.
 * Trees are parsed once, kept as templates and copied with Instantiate; their asset fields share
 * the cached assets. Loading can also be asynchronous, advancing as the world steps, or leaf
 * assets can be decoded ahead. Failed loads return null with an error text and leave no objects in
 * the world.
 */
#include "engine/content/resource_store.h"

#include <gtest/gtest.h>

#include "engine/assets/decode.h"
#include "engine/assets/text_asset.h"
#include "engine/assets/texture.h"
#include "engine/content/yaml_reader.h"
#include "engine/core/log.h"
#include "tests/engine/content/content_test_types.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

using content_test::Marker;
using content_test::WriteFile;

// Members are destroyed in reverse order, so the store goes before the registry and the world it
// was built with.
class ResourceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content_test::RegisterTestTypes(registry);
    // The folder name matters: error messages show paths starting at resources/, not the full
    // temporary path.
    root = folder.path() / std::filesystem::path("resources");
    WriteFile(root / "Audio/Forest.wav", content_test::SilentWav(0.5f));
    WriteFile(root / "Notes.txt", "hello");
    WriteFile(root / "Pages/Forest.yaml", R"(name: Forest
components:
  - type: Marker
    clip: Audio/Forest
    target: {object: Child}
children:
  - name: Child
    components: [{type: Marker}]
)");
    // The YAML itself is sound; only the clip it names does not exist, so the failure comes from
    // the nested load.
    WriteFile(root / "Pages/Broken.yaml", "name: Broken\ncomponents:\n  - type: Marker\n    clip: Audio/Nope\n");
    store = std::make_unique<ResourceStore>(world, registry, root);
  }
  test_support::TempFolder folder;
  std::filesystem::path root;
  World world;
  Registry registry;
  std::unique_ptr<ResourceStore> store;
};

TEST_F(ResourceStoreTest, TypedLoadsAreCachedAndTemplatesParseOnce) {
  auto clip = store->Load<AudioClip>("Audio/Forest");
  ASSERT_TRUE(clip);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  EXPECT_EQ(clip->name(), "Forest");
  // The same pointer, not an equal asset: the second load comes from the cache.
  EXPECT_EQ(store->Load<AudioClip>("Audio/Forest"), clip);
  EXPECT_EQ(store->Load<TextAsset>("Notes")->text(), "hello");

  GameObject* templ = store->LoadTemplate("Pages/Forest");
  ASSERT_NE(templ, nullptr);
  EXPECT_EQ(templ->GetComponent<Marker>()->clip, clip) << "asset fields share the cached asset";
  EXPECT_EQ(store->LoadTemplate("Pages/Forest"), templ);
  GameObject* a = world.Instantiate(*templ);
  GameObject* b = world.Instantiate(*store->LoadTemplate("Pages/Forest"));
  // Two LoadTemplate calls and two copies together cost one parse.
  EXPECT_EQ(store->parseCount(), 1) << "a second Instantiate of a page parses nothing";
  EXPECT_EQ(a->GetComponent<Marker>()->target.get(), a->transform()->Find("Child")->gameObject());
  EXPECT_EQ(b->GetComponent<Marker>()->target.get(), b->transform()->Find("Child")->gameObject());
}

TEST_F(ResourceStoreTest, MissingBadAndEscapingPathsGiveErrors) {
  std::string error;
  EXPECT_EQ(store->Load<AudioClip>("Audio/Nope", &error), nullptr);
  EXPECT_EQ(error, "no audio clip resource 'Audio/Nope'");
  // Notes does exist, so this shows that the type takes part in finding the file.
  EXPECT_EQ(store->Load<AudioClip>("Notes", &error), nullptr) << "a text file is not an audio clip";
  // Refused by their form: a parent step, a leading slash, a parent step in the middle, an empty
  // path and an empty segment.
  for (const char* bad : {"../secret", "/etc/passwd", "Pages/../../x", "", "a//b"}) {
    EXPECT_EQ(store->Load(bad, typeid(Asset), &error), nullptr) << bad;
    EXPECT_EQ(error, "bad resource path '" + std::string(bad) + "'");
  }
  EXPECT_EQ(store->LoadTemplate("Pages/Broken", &error), nullptr);
  // The asset's error is prefixed with the file, position and field that asked for it.
  EXPECT_EQ(error, "resources/Pages/Broken.yaml:4:11: Marker.clip: no audio clip resource 'Audio/Nope'");
  EXPECT_TRUE(world.rootObjects().empty());
  // The first 30 bytes are fewer than the 44 that a plain WAV file needs before its samples, so
  // decoding must fail.
  WriteFile(root / "Audio/Cut.wav", content_test::SilentWav(0.5f).substr(0, 30));
  EXPECT_EQ(store->Load<AudioClip>("Audio/Cut", &error), nullptr);
  // rfind with position 0 can match only at the start, which makes this a prefix check.
  EXPECT_EQ(error.rfind("resources/Audio/Cut.wav: ", 0), 0u) << error;
}

TEST_F(ResourceStoreTest, TemplatesThatLoadThemselvesAreRefusedNamingTheChain) {
  // One tree that names itself, and a pair, A and B, that name each other.
  WriteFile(root / "Pages/Self.yaml", "name: Self\ncomponents: [{type: Marker, target: {resource: Pages/Self}}]\n");
  WriteFile(root / "Pages/A.yaml", "name: A\ncomponents: [{type: Marker, target: {resource: Pages/B}}]\n");
  WriteFile(root / "Pages/B.yaml", "name: B\ncomponents: [{type: Marker, target: {resource: Pages/A}}]\n");
  std::string error;
  EXPECT_EQ(store->LoadTemplate("Pages/Self", &error), nullptr);
  // The position is that of the path inside target, at column 48; the chain begins and ends with
  // the same file.
  EXPECT_EQ(error,
            "resources/Pages/Self.yaml:2:48: Marker.target: resource cycle: resources/Pages/Self.yaml -> "
            "resources/Pages/Self.yaml (an object tree that loads itself)");
  EXPECT_EQ(store->LoadTemplate("Pages/A", &error), nullptr);
  // Only the chain is looked for, since the message also says where in the files it was met.
  EXPECT_NE(error.find("resource cycle: resources/Pages/A.yaml -> resources/Pages/B.yaml -> resources/Pages/A.yaml"),
            std::string::npos)
      << error;
  EXPECT_TRUE(world.rootObjects().empty()) << "nothing of the refused trees is left";
  EXPECT_NE(store->LoadTemplate("Pages/Forest"), nullptr) << "the store still loads sound trees";

  // The asynchronous load must finish with the same kind of error instead of waiting on itself.
  auto request = store->LoadAsync("Pages/Self", typeid(TemplateAsset));
  LogCapture log;
  world.Step();
  world.Step();
  world.Step();
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(request->asset(), nullptr);
  EXPECT_NE(request->error().find("resource cycle"), std::string::npos) << request->error();
}

TEST_F(ResourceStoreTest, FilesOverTheSizeLimitsAreRefusedUnread) {
  // One byte over the limit, the smallest size that must be refused.
  const std::string bigTree(kMaxContentFileBytes + 1, '#');
  WriteFile(root / "Pages/Huge.yaml", bigTree);
  WriteFile(root / "Big.bytes", std::string(kMaxAssetFileBytes + 1, 'x'));
  std::string error;
  EXPECT_EQ(store->LoadTemplate("Pages/Huge", &error), nullptr);
  // The message gives the actual size and the limit, and says nothing about the content.
  EXPECT_EQ(error, "resources/Pages/Huge.yaml: " + std::to_string(bigTree.size()) +
                       " bytes, larger than the limit of " + std::to_string(kMaxContentFileBytes) +
                       " bytes for a content file");
  EXPECT_EQ(store->Load<TextAsset>("Big", &error), nullptr);
  EXPECT_NE(error.find("resources/Big.bytes: "), std::string::npos) << error;
  EXPECT_NE(error.find("for an asset file"), std::string::npos) << error;
}

TEST_F(ResourceStoreTest, AsynchronousLoadRisesToOneThenIsDone) {
  // Loads from inside a routine, as game code would, and keeps what it saw for the checks after
  // the frames have run.
  struct Loader : Behaviour {
    ENGINE_COMPONENT(Loader, Behaviour)
   public:
    std::vector<float> progress;
    GameObject* instance = nullptr;
    // Stays -1 if the routine never gets as far as Instantiate.
    int awakeBeforeReturn = -1;
    Routine Load() {
      auto request = ResourceStore::Current()->LoadAsync("Pages/Forest", typeid(TemplateAsset));
      // Waiting a frame between polls lets the world advance the load. The loop records 0 and 0.5;
      // the line after it records 1 once the request is done.
      while (!request->isDone()) {
        progress.push_back(request->progress());
        co_await NextFrame{};
      }
      progress.push_back(request->progress());
      instance = world()->Instantiate(*request->templateRoot());
      // Read right after Instantiate, with no frame between, so an Awake put off until later would
      // show as 0.
      awakeBeforeReturn = instance->GetComponent<Marker>()->awakeCalls;
    }
  };
  auto* loader = world.CreateGameObject("Loader")->AddComponent<Loader>();
  loader->StartRoutine(loader->Load());
  world.RunFrames(4);
  EXPECT_EQ(loader->progress, (std::vector<float>{0.0f, 0.5f, 1.0f}));
  ASSERT_NE(loader->instance, nullptr);
  EXPECT_EQ(loader->awakeBeforeReturn, 1) << "creation calls run before Instantiate returns";

  // A missing file is not reported by LoadAsync itself: the request still completes, with no asset
  // and an error text.
  auto missing = store->LoadAsync("Pages/Nope", typeid(TemplateAsset));
  LogCapture log;
  world.RunFrames(2);
  EXPECT_TRUE(missing->isDone());
  EXPECT_EQ(missing->asset(), nullptr);
  EXPECT_EQ(missing->error(), "no object tree resource 'Pages/Nope'");
}

TEST_F(ResourceStoreTest, DecodingAheadCachesLeavesOnlyAndLeavesErrorsToTheLoadThatAsks) {
  WriteFile(root / "Audio/Cut.wav", content_test::SilentWav(0.5f).substr(0, 30));
  // One entry for each outcome: a good clip, a damaged one, a missing one, a good text, an object
  // tree and a path that leaves the root.
  const std::vector<AssetReference> ahead = {{"Audio/Forest", typeid(AudioClip)}, {"Audio/Cut", typeid(AudioClip)},
                                             {"Audio/Nope", typeid(AudioClip)},   {"Notes", typeid(TextAsset)},
                                             {"Pages/Forest", typeid(TemplateAsset)}, {"../Notes", typeid(TextAsset)}};
  LogCapture log;
  store->DecodeAhead(ahead);
  EXPECT_TRUE(log.lines().empty()) << "missing and bad files are reported by the load that needs them";
  EXPECT_EQ(store->cachedCount(), 2u) << "the clip and the text; no tree is built ahead";
  // Even the tree entry is skipped without being parsed.
  EXPECT_EQ(store->parseCount(), 0);
  auto clip = store->Load<AudioClip>("Audio/Forest");
  // Asking again for the same list must leave cached entries in place, or holders of the first
  // clip and later loads would end up with different objects.
  store->DecodeAhead(ahead);
  EXPECT_EQ(store->Load<AudioClip>("Audio/Forest"), clip) << "a cached asset is not decoded and replaced again";

  // A tree's bad asset fails the tree alike whether it is loaded at once or on a worker.
  WriteFile(root / "Pages/CutVoice.yaml", "name: CutVoice\ncomponents:\n  - type: Marker\n    clip: Audio/Cut\n");
  std::string syncError;
  EXPECT_EQ(store->LoadTemplate("Pages/CutVoice", &syncError), nullptr);
  // Two places are chained here: where the tree names the clip, then what went wrong in the clip's
  // own file.
  EXPECT_EQ(syncError.rfind("resources/Pages/CutVoice.yaml:4:11: Marker.clip: resources/Audio/Cut.wav: ", 0), 0u)
      << syncError;
  auto request = store->LoadAsync("Pages/CutVoice", typeid(TemplateAsset));
  world.RunFrames(2);
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(request->asset(), nullptr);
  // Equal strings, so a caller sees the same text whichever way the tree was loaded.
  EXPECT_EQ(request->error(), syncError);
}

// A component that holds a loaded tree (as a button's template argument does) lets it go only
// when the world tears down, after the store is gone and with the objects in any order: the
// tree's root may outlive its own children there.
TEST(ResourceStoreTeardownTest, ATreeHeldByAComponentIsLetGoSafelyWhileTheWorldTearsDown) {
  // Holds the asset by shared pointer, so the tree lives as long as this component does.
  struct Holder : Behaviour {
    ENGINE_COMPONENT(Holder, Behaviour)
   public:
    std::shared_ptr<Asset> held;
  };
  test_support::TempFolder folder;
  WriteFile(folder.path() / "resources/Pages/Tree.yaml", "name: Tree\nchildren:\n  - name: Child\n");
  Registry registry;
  content_test::RegisterTestTypes(registry);
  // Held by pointer so that the test can tear the world down at a chosen point, while the registry
  // and the folder still exist.
  auto world = std::make_unique<World>();
  // Created only to be destroyed later, which frees a place ahead of the holder.
  GameObject* first = world->CreateGameObject("First");
  Holder* holder = world->CreateGameObject("Holder")->AddComponent<Holder>();
  {
    // The inner scope destroys the store first, leaving the holder with the last reference to the
    // tree.
    ResourceStore store(*world, registry, folder.path() / "resources");
    holder->held = store.Load("Pages/Tree", typeid(TemplateAsset));
    ASSERT_NE(holder->held, nullptr);
  }
  // The last object (the tree's child) takes the first one's place: the child now goes before
  // the holder in the teardown, and the root after it.
  world->DestroyImmediate(first);
  // There is no check after this; the test is that the teardown runs to its end.
  world.reset();
}

TEST_F(ResourceStoreTest, ReleaseUnusedKeepsWhatLiveObjectsUse) {
  auto clip = store->Load<AudioClip>("Audio/Forest");
  // The result is dropped, so nothing but the cache holds the text, while clip keeps a reference
  // to the audio.
  store->Load<TextAsset>("Notes");
  store->Load<Sprite>("Notes") ;  // not an image: nothing cached
  ASSERT_EQ(store->cachedCount(), 2u);
  store->ReleaseUnusedAssets();
  EXPECT_EQ(store->cachedCount(), 1u) << "the clip is still held";
  // With this last outside reference gone, the next release can drop the clip as well.
  clip.reset();
  store->ReleaseUnusedAssets();
  EXPECT_EQ(store->cachedCount(), 0u);
}

TEST_F(ResourceStoreTest, ATemplateNamedByALiveObjectIsNotReleased) {
  WriteFile(root / "Reticle.yaml", "name: Reticle\n");
  // The target names a resource instead of an object of the file, so loading Rig loads Reticle as
  // a template too.
  WriteFile(root / "Rig.yaml", "name: Rig\ncomponents: [{type: Marker, target: {resource: Reticle}}]\n");
  // The copy's target still points at the Reticle template, which lies outside the copied tree.
  GameObject* rig = world.Instantiate(*store->LoadTemplate("Rig"));
  world.Step();
  // No shared pointer is held by the test here, so the reference in the rig's field has to be
  // enough to keep the template.
  store->ReleaseUnusedAssets();
  world.Step();
  Marker* marker = rig->GetComponent<Marker>();
  ASSERT_NE(marker->target.get(), nullptr) << "the reticle template went while the rig names it";
  EXPECT_EQ(marker->target->name(), "Reticle");
  // The template must still be usable as well as present: it can be copied again.
  EXPECT_NE(world.Instantiate(*marker->target.get()), nullptr);

  world.Destroy(rig);
  world.Step();
  // Released twice with a step between, because the Rig template names Reticle itself: Reticle can
  // become unused only once that template has gone.
  store->ReleaseUnusedAssets();
  world.Step();
  store->ReleaseUnusedAssets();
  EXPECT_EQ(store->cachedCount(), 0u) << "nothing names the templates any more";
}

}  // namespace
}  // namespace engine
