/*
 * Registers the audio components on a fresh registry and checks what can then be reached by name:
 * the two types, their field lists, and the Play and Stop methods, which are called by name on a
 * real source to see that they act on it.
 */
#include "engine/audio/register_audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

namespace engine {
namespace {

TEST(RegisterAudioComponents, NamesTheTypesTheirFieldsAndTheCallableMethods) {
  Registry registry;
  RegisterAudioComponents(registry);
  const ComponentType* source = registry.Find("AudioSource");
  const ComponentType* listener = registry.Find("AudioListener");
  ASSERT_NE(source, nullptr);
  ASSERT_NE(listener, nullptr);
  // Compared as a whole vector, so a field added, dropped or registered in another order fails the
  // test.
  const std::vector<std::string> expected = {"clip",          "volume",        "pitch",
                                             "loop",          "priority",      "playOnAwake",
                                             "mute",          "spatialBlend",  "bypassEffects",
                                             "bypassListenerEffects", "bypassReverbZones", "time"};
  EXPECT_EQ(registry.FieldNames(AudioSource::StaticType()), expected);
  EXPECT_EQ(registry.FieldNames(AudioListener::StaticType()), (std::vector<std::string>{"volume", "pause"}));

  World world;
  auto* s = world.CreateGameObject("Speaker")->AddComponent<AudioSource>();
  // Play on a source without a clip stays quiet, so the isPlaying check needs this one-second
  // clip.
  s->clip = std::make_shared<AudioClip>(1, 1000, std::vector<float>(1000, 0.0f));
  ASSERT_NE(AudioSource::StaticType().FindMethod("Play"), nullptr);
  EXPECT_TRUE(CallMethodByName(*s, "Play", {}));
  EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(CallMethodByName(*s, "Stop", {}));
  EXPECT_FALSE(s->isPlaying());
}

}  // namespace
}  // namespace engine
