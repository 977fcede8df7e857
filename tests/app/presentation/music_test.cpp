/*
 * Checks how a Music component on a page finds or makes the shared AudioManager, and how its
 * settings reach that manager when a track is played. The lookup tests add the component directly
 * and read audioManager without stepping the world, as the lookup runs when the component is
 * created. The MusicContent tests load a page from YAML through a resource store, instantiate it,
 * and then set fields and call PlayTrack by name. The last test covers names that content can bind
 * to on the manager.
 */
#include "app/presentation/music.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/presentation/audio_manager.h"
#include "engine/audio/register_audio.h"
#include "engine/content/object_builder.h"
#include "engine/content/resource_store.h"
#include "engine/core/content_value.h"
#include "engine/core/registry.h"
#include "tests/support/temp_folder.h"

namespace {

// Silent mono clip at 100 samples per second, so Clip(2) holds 200 zeros.
std::shared_ptr<engine::AudioClip> Clip(float seconds) {
  return std::make_shared<engine::AudioClip>(1, 100,
                                             std::vector<float>(static_cast<size_t>(seconds * 100), 0.0f));
}

Music* AddPage(engine::World& world, const std::string& name) {
  return world.CreateGameObject(name)->AddComponent<Music>();
}

TEST(MusicManagerLookup, FirstPageMakesAPersistentManagerThatLaterPagesShare) {
  engine::World world;
  Music* first = AddPage(world, "Forest");
  engine::GameObject* holder = world.Find("AudioManager");
  ASSERT_NE(holder, nullptr);
  EXPECT_TRUE(holder->dontDestroyOnLoad()) << "music must carry on across scene loads";
  ASSERT_EQ(first->audioManager.get(), holder->GetComponent<AudioManager>());
  EXPECT_FALSE(first->audioManager->isMenu);

  AudioManager* manager = first->audioManager.get();
  EXPECT_EQ(manager->musicSources.size(), 1u);
  // The manager starts with one music and one ambience source before anything has played; the
  // crossfade test below counts on this.
  EXPECT_EQ(manager->ambienceSources.size(), 1u);
  ASSERT_TRUE(manager->introSource);
  const engine::AudioSource* source = manager->musicSources[0].get();
  EXPECT_EQ(source->gameObject(), holder) << "the manager's sources sit on its own object";
  EXPECT_TRUE(source->bypassEffects && source->bypassListenerEffects && source->bypassReverbZones);

  Music* second = AddPage(world, "River");
  EXPECT_EQ(second->audioManager.get(), manager);
  EXPECT_EQ(world.FindObjectsOfType<AudioManager>().size(), 1u);
}

// The scene's own manager is taken as it is: its isMenu flag stays set, and it is not marked to
// outlive a scene load.
TEST(MusicManagerLookup, UsesAManagerPreparedInTheScene) {
  engine::World world;
  engine::GameObject* prepared = world.CreateGameObject("AudioManager");
  auto* menuManager = prepared->AddComponent<AudioManager>();
  menuManager->isMenu = true;

  Music* page = AddPage(world, "Title");
  EXPECT_EQ(page->audioManager.get(), menuManager);
  EXPECT_TRUE(page->audioManager->isMenu);
  EXPECT_FALSE(prepared->dontDestroyOnLoad()) << "only a manager made by a page is kept across loads";
}

TEST(MusicManagerLookup, ObjectOfThatNameWithoutManagerGetsOne) {
  engine::World world;
  engine::GameObject* bare = world.CreateGameObject("AudioManager");
  // Capturing must begin before the page is added, because the warning is logged during that call.
  engine::LogCapture log;
  Music* page = AddPage(world, "Forest");
  ASSERT_TRUE(page->audioManager);
  EXPECT_EQ(page->audioManager->gameObject(), bare);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "Music: the scene object \"AudioManager\" has no AudioManager; adding one"));
}

TEST(MusicManagerLookup, PlayTrackAfterTheManagerWasDestroyedUsesANewOne) {
  engine::World world;
  Music* page = AddPage(world, "Forest");
  page->music = Clip(2);
  // Destroying the holder takes its manager along, so the page's reference reads as empty and
  // PlayTrack has to repeat the lookup.
  world.DestroyImmediate(world.Find("AudioManager"));
  ASSERT_FALSE(page->audioManager);

  page->PlayTrack();
  ASSERT_TRUE(page->audioManager);
  // The track being started sits in the last source of the list.
  EXPECT_EQ(page->audioManager->musicSources.back()->clip, page->music);
}

// A page resource as the story's content writes it, read through the registry, then driven by
// the names page activation uses.
class MusicContent : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterCoreComponents(registry);
    engine::RegisterAudioComponents(registry);
    RegisterMusicComponents(registry);
    // One tone file is copied under four names. The clips sound alike, so the tests tell them
    // apart by path.
    const std::filesystem::path tone = CUBESTORY_SOURCE_DIR "/tests/fixtures/assets/tone_440hz_mono.ogg";
    for (const char* clip : {"Audio/Music/forest", "Audio/Music/wind", "Audio/chime", "Audio/tone"}) {
      const std::filesystem::path file = folder.path() / (std::string(clip) + ".ogg");
      std::filesystem::create_directories(file.parent_path());
      std::filesystem::copy_file(tone, file);
    }
    std::filesystem::create_directories(folder.path() / "Pages");
    // Clip names are written relative to the store's root and without the .ogg ending that the
    // files on disk have.
    test_support::WriteFileBytes(folder.path() / "Pages/Forest.yaml", R"(name: Forest
components:
  - type: Music
    music: Audio/Music/forest
    musicVolume: 0.8
    musicFadeDuration: 5
    chimes: [Audio/chime, Audio/tone]
    tones: [Audio/tone]
    ambience: Audio/Music/wind
    ambienceVolume: 0.3
    ambienceFadeDuration: 4
    syncMusic: false
    changeMusic: false
    changeAmbience: false
)");
  }

  // The field set from its text form, as the page forces a music change.
  void SetByName(Music& music, const std::string& field, const std::string& text) {
    // A minimal context for plain values such as "true" or "7": a parse failure fails the test,
    // while object references and assets resolve to null. It is therefore no use for setting clip
    // fields.
    struct Context final : engine::FieldContext {
      void Fail(const engine::ContentValue&, const std::string& message) override {
        ADD_FAILURE() << message;
      }
      void ResolveReference(const engine::ContentValue&, const engine::TypeInfo*,
                            std::function<void(engine::Object*)> assign) override {
        assign(nullptr);
      }
      std::shared_ptr<engine::Asset> LoadAsset(const engine::ContentValue&, std::type_index) override {
        return nullptr;
      }
    } context;
    const engine::FieldInfo* info = registry.FindField(Music::StaticType(), field);
    // A failed assertion here leaves this helper only; the calling test carries on with the field
    // unchanged.
    ASSERT_NE(info, nullptr) << field;
    info->read(music, engine::ContentValue::Scalar(text), context);
  }

  test_support::TempFolder folder;
  engine::World world;
  engine::Registry registry;
  // Declared last because it is built from the world, the registry and the folder, which must
  // exist before it and outlive it.
  engine::ResourceStore store{world, registry, folder.path()};
};

TEST_F(MusicContent, PageResourceSettingsReachTheComponent) {
  std::string error;
  engine::GameObject* templ = store.LoadTemplate("Pages/Forest", &error);
  ASSERT_NE(templ, nullptr) << error;
  // The template only describes the page; the checks below read the instantiated copy.
  Music* music = world.Instantiate(*templ)->GetComponent<Music>();
  ASSERT_NE(music, nullptr);

  ASSERT_TRUE(music->music);
  EXPECT_EQ(music->music->path(), "Audio/Music/forest");
  EXPECT_FLOAT_EQ(music->musicVolume, 0.8f);
  EXPECT_FLOAT_EQ(music->musicFadeDuration, 5);
  ASSERT_EQ(music->chimes.size(), 2u);
  EXPECT_EQ(music->chimes[0]->path(), "Audio/chime");
  EXPECT_EQ(music->chimes[1]->path(), "Audio/tone");
  ASSERT_EQ(music->tones.size(), 1u);
  ASSERT_TRUE(music->ambience);
  EXPECT_EQ(music->ambience->path(), "Audio/Music/wind");
  EXPECT_FLOAT_EQ(music->ambienceVolume, 0.3f);
  EXPECT_FLOAT_EQ(music->ambienceFadeDuration, 4);
  EXPECT_FALSE(music->syncMusic);
  EXPECT_FALSE(music->changeMusic);
  EXPECT_FALSE(music->changeAmbience);
  // No step has run since Instantiate, so the lookup cannot depend on a first frame.
  EXPECT_TRUE(music->audioManager) << "an instantiated page finds its manager at creation";
}

TEST_F(MusicContent, ForcedChangeByNameSwitchesTheTrackOverSevenSeconds) {
  engine::GameObject* templ = store.LoadTemplate("Pages/Forest");
  ASSERT_NE(templ, nullptr);
  Music* music = world.Instantiate(*templ)->GetComponent<Music>();
  ASSERT_NE(music, nullptr);
  AudioManager* manager = music->audioManager.get();

  // The content has changeMusic false and a fade of 5 seconds. Both are overridden on this
  // instance before the call, as PlayTrack reads them when it runs.
  SetByName(*music, "changeMusic", "true");
  SetByName(*music, "musicFadeDuration", "7");
  const engine::MethodFn* playTrack = Music::StaticType().FindMethod("PlayTrack");
  ASSERT_NE(playTrack, nullptr);
  (*playTrack)(*music, engine::MethodArg{});

  // The new track gets a second source behind the first, so the old one can fade out while it
  // fades in.
  ASSERT_EQ(manager->musicSources.size(), 2u);
  EXPECT_EQ(manager->musicSources.back()->clip, music->music);
  // The fade time comes from the overridden field; 5 here would mean the content's value was used.
  EXPECT_FLOAT_EQ(manager->musicCrossfadeDuration, 7);
  EXPECT_EQ(manager->ambienceSources.size(), 1u) << "changeAmbience false keeps the old (empty) ambience";
  EXPECT_EQ(manager->chimes, music->chimes);
}

// Needs no world or instance, since fields are found through the registry and methods through the
// static type.
TEST(MusicRegistration, ManagerCallsContentCanBindTo) {
  engine::Registry registry;
  RegisterMusicComponents(registry);
  EXPECT_NE(registry.FindField(AudioManager::StaticType(), "isMenu"), nullptr);
  EXPECT_NE(AudioManager::StaticType().FindMethod("PlayNextTone"), nullptr);
  EXPECT_NE(AudioManager::StaticType().FindMethod("PlayNextChime"), nullptr);
}

}  // namespace
