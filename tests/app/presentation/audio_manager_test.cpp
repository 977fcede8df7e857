/*
 * Drives the audio manager through page changes and checks the sources it creates, fades and
 * destroys. A test builds a page with a Music, calls PlayTrack, runs the world for a set time and
 * then inspects the manager's source lists, in which the newest source is last and those before it
 * are fading out. Music and ambience follow the same cross-fade rules with separate lists and
 * flags, while tones and chimes are one-shots on short-lived sources of their own. Time advances
 * only when the world is run, so state read straight after PlayTrack shows what the call itself
 * did.
 */
#include "app/presentation/audio_manager.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/presentation/music.h"

namespace {

using engine::AudioSource;
using engine::Ref;

// Builds a silent clip with 100 samples per second of length, so Clip(0.5f) holds 50. The tests
// look at source state and never at sound, so the content does not matter.
std::shared_ptr<engine::AudioClip> Clip(float seconds) {
  return std::make_shared<engine::AudioClip>(1, 100,
                                             std::vector<float>(static_cast<size_t>(seconds * 100), 0.0f));
}

// A real world at 1/60 s per frame; pages are plain objects with a Music, the way page
// activation hands them over (PlayTrack).
class AudioManagerTest : public ::testing::Test {
 protected:
  // Only prepares the page; nothing reaches the manager until the test calls PlayTrack. That
  // leaves room to set further fields first. The counter keeps the object names distinct.
  Music* Page(std::shared_ptr<engine::AudioClip> music, float volume = 1, float fade = 3) {
    Music* m = world.CreateGameObject("Page" + std::to_string(++pages))->AddComponent<Music>();
    m->music = std::move(music);
    m->musicVolume = volume;
    m->musicFadeDuration = fade;
    return m;
  }
  // No test creates the manager itself; it exists by the time a page has called PlayTrack. The
  // lookup is dereferenced unchecked, so call this no earlier.
  AudioManager& manager() { return *world.Find("AudioManager")->GetComponent<AudioManager>(); }
  AudioSource* currentMusic() { return manager().musicSources.back().get(); }

  engine::World world;
  int pages = 0;
  // Clips are compared by pointer, so these three count as different tracks although their
  // contents are equal.
  std::shared_ptr<engine::AudioClip> forest = Clip(20), river = Clip(20), cave = Clip(20);
};

TEST_F(AudioManagerTest, SameClipOnTheNextPageKeepsPlayingAndFadesToItsVolume) {
  Page(forest, 1, 3)->PlayTrack();
  // The extra 0.1 s, about six frames, makes sure that the 3 s fade has ended and the source it
  // replaced is gone.
  world.RunSeconds(3.1f);
  ASSERT_EQ(manager().musicSources.size(), 1u) << "the empty start-up source faded out";
  // A Ref turns false once its source is destroyed, so the tests can hold it across frames and ask
  // whether the source still exists.
  Ref<AudioSource> track = currentMusic();
  EXPECT_EQ(track->volume, 1.0f);
  EXPECT_TRUE(track->isPlaying());
  EXPECT_TRUE(track->loop);
  EXPECT_EQ(track->priority, 1);

  // The second page's own fade time does not apply: the track did not change, so the fade time
  // in force (3 s) does. Half a second in, a 1 s fade would be all but done (about 0.402).
  Page(forest, 0.4f, 1)->PlayTrack();
  // The progress starts over even though the clip is unchanged, because the volume has a new
  // target to reach.
  EXPECT_EQ(manager().musicFadeProgress, 0);
  world.RunSeconds(0.5f);
  ASSERT_EQ(manager().musicSources.size(), 1u);
  EXPECT_EQ(currentMusic(), track.get()) << "no new source for the same clip";
  EXPECT_GT(track->volume, 0.5f);
  EXPECT_LT(track->volume, 1.0f);
  world.RunSeconds(2.55f);
  EXPECT_EQ(track->volume, 0.4f) << "exactly on target once the fade time has passed";
  // 3.1 + 0.5 + 2.55 s have run since the track began, which gives 6.15 s; a restarted track would
  // show about 3.05 s.
  EXPECT_NEAR(track->time(), 6.15f, 0.05f) << "the track played on from where it was";
}

TEST_F(AudioManagerTest, NewTrackCrossFadesAndTheOldSourceIsDestroyedOnceSilent) {
  Page(forest)->PlayTrack();
  world.RunSeconds(3.1f);
  Ref<AudioSource> old = currentMusic();

  Page(river, 0.5f, 2)->PlayTrack();
  ASSERT_EQ(manager().musicSources.size(), 2u);
  Ref<AudioSource> fresh = currentMusic();
  EXPECT_EQ(fresh->clip, river);
  EXPECT_EQ(fresh->volume, 0);
  EXPECT_TRUE(fresh->loop);
  EXPECT_TRUE(fresh->isPlaying());
  // Here the clip does change, so the new page's fade time takes effect, unlike in the test above.
  EXPECT_EQ(manager().musicCrossfadeDuration, 2);

  float oldVolume = old->volume, freshVolume = fresh->volume;
  int frames = 0;
  // The frame limit ends the loop if the old source is never destroyed; the checks after it then
  // fail instead of the test hanging.
  while (old && frames < 200) {
    world.Step();
    ++frames;
    // The step may have destroyed the source, so the reference is tested again before its volume
    // is read.
    if (!old) break;
    EXPECT_LE(old->volume, oldVolume);
    EXPECT_GE(fresh->volume, freshVolume);
    EXPECT_EQ(old->priority, 2);
    EXPECT_EQ(fresh->priority, 1);
    oldVolume = old->volume;
    freshVolume = fresh->volume;
  }
  EXPECT_FALSE(old) << "the silent source is destroyed";
  // Every frame restarts the smoothstep from the volume reached, so the old track falls silent
  // before the full fade time, but not in its first part.
  EXPECT_GT(frames, 15);
  // Two seconds are 120 frames at 1/60 s, and one more is allowed for rounding.
  EXPECT_LE(frames, 121) << "silent by the page's fade time";
  ASSERT_EQ(manager().musicSources.size(), 1u);
  EXPECT_EQ(currentMusic(), fresh.get());
  EXPECT_EQ(fresh->volume, 0.5f);
}

TEST_F(AudioManagerTest, NewTrackStartsAtThePreviousPositionOnlyWithSyncMusic) {
  struct Case {
    bool syncMusic;
    std::shared_ptr<engine::AudioClip> next;
    float expected;
  };
  // 4.5 s into the forest track; a 4 s clip wraps to 0.5 s.
  const Case cases[] = {{true, Clip(20), 4.5f}, {false, Clip(20), 0.0f}, {true, Clip(4), 0.5f}};
  // A fresh world for each case gives it a manager with no earlier tracks or fades.
  for (const Case& c : cases) {
    engine::World caseWorld;
    Music* first = caseWorld.CreateGameObject("First")->AddComponent<Music>();
    first->music = forest;
    first->PlayTrack();
    // 270 frames at 1/60 s are the 4.5 s that the expected positions build on.
    caseWorld.RunFrames(270);
    AudioManager* m = first->audioManager.get();
    const float before = m->musicSources.back()->time();
    ASSERT_NEAR(before, 4.5f, 1e-3f);

    Music* second = caseWorld.CreateGameObject("Second")->AddComponent<Music>();
    second->music = c.next;
    second->syncMusic = c.syncMusic;
    second->PlayTrack();
    // No frame has run since PlayTrack, so this reads the start position itself, before playback
    // moves it.
    EXPECT_NEAR(m->musicSources.back()->time(), c.expected, 1e-3f) << "syncMusic " << c.syncMusic;
    caseWorld.Step();
    EXPECT_NEAR(m->musicSources.back()->time(), c.expected + caseWorld.frameTime(), 1e-3f)
        << "and plays on from there";
  }
}

TEST_F(AudioManagerTest, ChangeMusicFalseKeepsTheTrackUnlessForcedWithASevenSecondFade) {
  Page(forest)->PlayTrack();
  world.RunSeconds(3.1f);
  Ref<AudioSource> track = currentMusic();

  Music* keeps = Page(river, 0.7f);
  // The page names another clip, but with this flag off only its volume should reach the manager.
  keeps->changeMusic = false;
  keeps->PlayTrack();
  world.RunSeconds(3.1f);
  ASSERT_EQ(manager().musicSources.size(), 1u);
  EXPECT_EQ(currentMusic(), track.get());
  EXPECT_EQ(track->volume, 0.7f) << "the kept track still takes the page's volume";

  // The same page content reached through an option with forceMusicChange: page activation
  // overrides these two before PlayTrack.
  Music* forced = Page(river, 0.7f);
  forced->changeMusic = true;
  forced->musicFadeDuration = 7;
  forced->PlayTrack();
  ASSERT_EQ(manager().musicSources.size(), 2u);
  EXPECT_EQ(currentMusic()->clip, river);
  EXPECT_EQ(manager().musicCrossfadeDuration, 7);
  // One second into a 7 s fade the old track is still clearly audible (a 3 s fade would have
  // brought it below 0.01).
  world.RunSeconds(1.0f);
  // Asserted before the volume is read, since a source that had already been destroyed could not
  // be dereferenced.
  ASSERT_TRUE(track);
  EXPECT_GT(track->volume, 0.1f);
  // This brings the total to 7.05 s, just past the fade.
  world.RunSeconds(6.05f);
  EXPECT_FALSE(track);
  EXPECT_EQ(currentMusic()->volume, 0.7f);
}

TEST_F(AudioManagerTest, PageWithoutMusicFadesTheTrackOutBehindASilentSource) {
  Page(forest)->PlayTrack();
  world.RunSeconds(3.1f);
  Ref<AudioSource> track = currentMusic();

  Page(nullptr)->PlayTrack();
  // A missing clip counts as a different track: it gets a source of its own that never plays, and
  // the old track fades out by the normal cross-fade.
  ASSERT_EQ(manager().musicSources.size(), 2u);
  Ref<AudioSource> silent = currentMusic();
  EXPECT_EQ(silent->clip, nullptr);
  EXPECT_FALSE(silent->isPlaying());
  world.RunSeconds(3.1f);
  EXPECT_FALSE(track);
  ASSERT_EQ(manager().musicSources.size(), 1u);
  EXPECT_EQ(currentMusic(), silent.get());

  // Another silent page changes nothing.
  Page(nullptr)->PlayTrack();
  // The current clip is already null, so null compares as the same track and no source is added.
  EXPECT_EQ(manager().musicSources.size(), 1u);
}

TEST_F(AudioManagerTest, PageChangeDuringAFadeRestartsTheProgressAndOldSourcesKeepFalling) {
  Page(forest)->PlayTrack();
  world.RunSeconds(3.1f);
  Ref<AudioSource> first = currentMusic();
  Page(river)->PlayTrack();
  world.RunSeconds(1.0f);
  Ref<AudioSource> second = currentMusic();
  const float firstVolume = first->volume, secondVolume = second->volume;
  ASSERT_GT(firstVolume, 0);
  ASSERT_GT(secondVolume, 0);
  // One second into a 3 s fade the progress is about 0.333. Together with the two volume checks
  // this proves that the page change below really interrupts a running fade.
  ASSERT_GT(manager().musicFadeProgress, 0.3f);

  Page(cave, 1, 4)->PlayTrack();
  EXPECT_EQ(manager().musicFadeProgress, 0);
  ASSERT_EQ(manager().musicSources.size(), 3u);
  world.Step();
  EXPECT_LE(first->volume, firstVolume) << "no jump back up: the fade starts from the current volume";
  EXPECT_LE(second->volume, secondVolume) << "the interrupted track now fades out";
  // The current source has priority 1 and the fading ones count up from 2 in list order, so the
  // oldest gets 2 and the interrupted one 3.
  EXPECT_EQ(first->priority, 2);
  EXPECT_EQ(second->priority, 3);
  EXPECT_EQ(currentMusic()->priority, 1);
  // One frame of the new 4 s fade is 1/60 / 4, about 0.0042. Progress carried over from the old
  // fade, or the old 3 s duration, would give a different value.
  EXPECT_NEAR(manager().musicFadeProgress, world.frameTime() / 4, 1e-6f);

  world.RunSeconds(4.05f);
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
  EXPECT_EQ(manager().musicSources.size(), 1u);
  EXPECT_EQ(currentMusic()->clip, cave);
}

TEST_F(AudioManagerTest, AmbienceCrossFadesLikeMusicAndFollowsItsOwnFlags) {
  auto wind = Clip(5), rain = Clip(5);
  Music* a = Page(nullptr);
  a->ambience = wind;
  a->ambienceVolume = 0.6f;
  a->ambienceFadeDuration = 2;
  a->PlayTrack();
  AudioManager& m = manager();
  // The second source is the empty one from start-up, which fades out behind the first real
  // ambience just as it does for music.
  ASSERT_EQ(m.ambienceSources.size(), 2u);
  EXPECT_EQ(m.ambienceCrossfadeDuration, 2);
  world.RunSeconds(2.05f);
  ASSERT_EQ(m.ambienceSources.size(), 1u);
  Ref<AudioSource> loop = m.ambienceSources.back();
  EXPECT_EQ(loop->clip, wind);
  EXPECT_EQ(loop->volume, 0.6f);
  EXPECT_TRUE(loop->loop);
  // The clip is 5 s long, so six more seconds carry it past its end and show that it starts again.
  world.RunSeconds(6);
  EXPECT_TRUE(loop->isPlaying()) << "the ambience loops past its end";

  Music* keeps = Page(nullptr);
  keeps->ambience = rain;
  keeps->ambienceVolume = 0.2f;
  keeps->changeAmbience = false;
  keeps->PlayTrack();
  EXPECT_EQ(m.ambienceSources.size(), 1u);
  // The kept loop still fades over the 2 s set by the earlier page, because the ambience did not
  // change.
  world.RunSeconds(2.05f);
  EXPECT_EQ(loop->volume, 0.2f) << "the kept loop fades to the new page's volume";

  Music* changes = Page(nullptr);
  changes->ambience = rain;
  changes->ambienceFadeDuration = 1;
  changes->PlayTrack();
  world.RunSeconds(1.05f);
  EXPECT_FALSE(loop);
  EXPECT_EQ(m.ambienceSources.back()->clip, rain);
  EXPECT_EQ(m.musicSources.size(), 1u) << "music untouched: both pages named none";
}

TEST_F(AudioManagerTest, FadeTimeOfZeroOrLessSwitchesAtOnce) {
  // NaN is listed because every comparison with it is false: a plain test for zero or less would
  // let it through and it would then spread into the volumes.
  const float durations[] = {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()};
  for (float duration : durations) {
    engine::World caseWorld;
    Music* first = caseWorld.CreateGameObject("First")->AddComponent<Music>();
    first->music = forest;
    first->PlayTrack();
    caseWorld.RunSeconds(3.1f);
    AudioManager* m = first->audioManager.get();
    Ref<AudioSource> old = m->musicSources.back();

    Music* second = caseWorld.CreateGameObject("Second")->AddComponent<Music>();
    second->music = river;
    second->musicVolume = 0.5f;
    second->musicFadeDuration = duration;
    second->PlayTrack();
    // A single frame must finish the whole switch: the old source gone, the new one at its target
    // and the progress at exactly 1.
    caseWorld.Step();
    EXPECT_FALSE(old) << "duration " << duration;
    ASSERT_EQ(m->musicSources.size(), 1u);
    EXPECT_EQ(m->musicSources.back()->volume, 0.5f) << "duration " << duration;
    EXPECT_EQ(m->musicFadeProgress, 1) << "duration " << duration;
  }
}

TEST_F(AudioManagerTest, TonesCycleFromTheSecondAndChimesPlayAtTheirScales) {
  auto t0 = Clip(0.5f), t1 = Clip(0.5f), t2 = Clip(0.5f), chime = Clip(0.5f);
  Music* page = Page(nullptr);
  page->tones = {t0, t1, t2};
  page->chimes = {chime};
  page->PlayTrack();
  AudioManager& m = manager();

  struct Played {
    std::shared_ptr<engine::AudioClip> clip;
    float scale;
  };
  // Returns the clip and scale of the newest source's one-shot, and checks that the source carries
  // just that one. The list must not be empty.
  auto lastShot = [](const std::vector<Ref<AudioSource>>& sources) {
    const AudioSource* s = sources.back().get();
    EXPECT_EQ(s->oneShots().size(), 1u);
    return Played{s->oneShots().back().clip, s->oneShots().back().volumeScale};
  };
  // The position starts at 0 and is advanced before playing, so the first tone is t1 and t0 comes
  // only after the wrap.
  const std::shared_ptr<engine::AudioClip> toneOrder[] = {t1, t2, t0, t1};
  for (const auto& expected : toneOrder) {
    m.PlayNextTone();
    Played p = lastShot(m.toneSources);
    EXPECT_EQ(p.clip, expected);
    EXPECT_FLOAT_EQ(p.scale, 0.8f);
  }
  // No frame has run, so no source has been cleaned up yet and the four calls can be counted.
  EXPECT_EQ(m.toneSources.size(), 4u) << "one source per tone";
  for (int i = 0; i < 3; ++i) {
    m.PlayNextChime();
    // Advancing in a list of one wraps straight back to index 0, so the same chime repeats.
    EXPECT_EQ(lastShot(m.chimeSources).clip, chime) << "a single chime always plays";
    EXPECT_FLOAT_EQ(lastShot(m.chimeSources).scale, 0.8f);
  }

  m.isMenu = true;
  m.PlayNextTone();
  EXPECT_FLOAT_EQ(lastShot(m.toneSources).scale, 0.6f);
  m.PlayNextChime();
  EXPECT_FLOAT_EQ(lastShot(m.chimeSources).scale, 0.7f);
}

TEST_F(AudioManagerTest, ChimeAndToneSourcesGoOnceTheyHavePlayed) {
  Music* page = Page(nullptr);
  page->tones = {Clip(0.5f)};
  page->chimes = {Clip(1.0f)};
  page->PlayTrack();
  AudioManager& m = manager();
  m.PlayNextTone();
  m.PlayNextChime();
  Ref<AudioSource> tone = m.toneSources.back(), chime = m.chimeSources.back();

  // At 0.4 s both clips still play. At 0.6 s the 0.5 s tone is over but the 1 s chime is not, and
  // at 1.1 s the chime has ended too.
  world.RunSeconds(0.4f);
  EXPECT_TRUE(tone);
  EXPECT_EQ(m.toneSources.size(), 1u);
  world.RunSeconds(0.2f);
  EXPECT_FALSE(tone);
  EXPECT_TRUE(m.toneSources.empty());
  EXPECT_TRUE(chime);
  world.RunSeconds(0.5f);
  EXPECT_FALSE(chime);
  EXPECT_TRUE(m.chimeSources.empty());
  EXPECT_TRUE(m.introSource) << "the intro source is never cleared";
}

TEST_F(AudioManagerTest, NextPageReplacesTheClipListsAndKeepsThePositions) {
  auto a = Clip(0.5f), b = Clip(0.5f), c = Clip(0.5f), d = Clip(0.5f);
  Music* first = Page(nullptr);
  first->tones = {a, b, c};
  first->PlayTrack();
  AudioManager& m = manager();
  m.PlayNextTone();
  m.PlayNextTone();
  ASSERT_EQ(m.nextTone, 2);

  Music* second = Page(nullptr);
  second->tones = {d, c, b, a};
  second->PlayTrack();
  EXPECT_EQ(m.tones, second->tones);
  EXPECT_EQ(m.nextTone, 2) << "positions carry over";
  m.PlayNextTone();
  // From position 2 the next call moves to 3, which is a in the second list; starting over would
  // have played c.
  EXPECT_EQ(m.toneSources.back()->oneShots().back().clip, a);

  Music* shorter = Page(nullptr);
  shorter->tones = {b};
  shorter->PlayTrack();
  m.PlayNextTone();
  // The position was 3 and the list now has one entry, so advancing must wrap to 0 rather than
  // index past the end.
  EXPECT_EQ(m.nextTone, 0) << "past the end of a shorter list the cycle restarts";
  EXPECT_EQ(m.toneSources.back()->oneShots().back().clip, b);
}

TEST_F(AudioManagerTest, NothingToPlayIsLoggedAndPlaysNothing) {
  Page(nullptr)->PlayTrack();
  AudioManager& m = manager();
  engine::LogCapture log;
  m.PlayNextTone();
  m.PlayNextChime();
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Info, "No tones have been set up in the music object for this level."));
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Info, "No chimes have been set up in the music object for this level."));
  EXPECT_TRUE(m.toneSources.empty());
  EXPECT_TRUE(m.chimeSources.empty());
  // A failed request leaves the positions alone, so a later page with clips still starts from the
  // usual place.
  EXPECT_EQ(m.nextTone, 0);
  EXPECT_EQ(m.nextChime, 0);

  m.ChangeTrack(nullptr);
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error,
                   "AudioManager.ChangeTrack: no Music given; the music and ambience stay as they are"));
}

TEST_F(AudioManagerTest, SourceDestroyedFromOutsideIsReplacedRatherThanUsed) {
  Page(forest)->PlayTrack();
  world.RunSeconds(3.1f);
  // The source dies at once, with no frame in between, so the manager's list still refers to it
  // when the next page asks for a track.
  world.DestroyImmediate(currentMusic());
  Page(river)->PlayTrack();
  world.RunSeconds(3.1f);
  ASSERT_EQ(manager().musicSources.size(), 1u);
  EXPECT_EQ(currentMusic()->clip, river);
  EXPECT_EQ(currentMusic()->volume, 1.0f);
}

}  // namespace
