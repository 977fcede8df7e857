// The per-frame choice logic of the active page: unlock conditions, the lock, and choosing a side.
#include <gtest/gtest.h>

#include "app/story/page.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/box_collider.h"
#include "tests/app/story/story_test_world.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using story_test::StoryWorld;

// Length of one simulated frame in seconds, so 90 frames last 1.5 s.
constexpr float kFrame = 1.0f / 60.0f;

using story_test::MakeHub;

// A side without an option counts as loaded too: hubs with a single option also reach this state.
bool AllLoaded(const Page& p) { return p.upLoaded && p.downLoaded && p.leftLoaded && p.rightLoaded; }

// Compares whole lines, so a longer line that merely contains the text is not counted.
int Count(const engine::LogCapture& log, const std::string& text) {
  int n = 0;
  for (const auto& line : log.lines()) n += line.text == text;
  return n;
}

// With width 3 the first line holds 2 characters, so "a b c" breaks after "a", and "b c" fills the
// second line. At 25, "Walk the forest road and" is exactly the 24 characters the first line
// allows. The last case is 5 characters in 9 bytes: it fits the first line at width 6 only if
// characters are counted.
TEST(PageChoiceTest, LineLengthWrapsAtWordsWithTheFirstLineOneShorter) {
  const struct {
    const char* text;
    int width;
    const char* wrapped;
  } cases[] = {
      {"a b c", 3, "a\nb c"},
      {"", 25, ""},
      {"Enter the forest", 100, "Enter the forest"},
      {"Walk the forest road and never look back", 25, "Walk the forest road and\nnever look back"},
      {"abcd efgh", 5, "abcd\nefgh"},
      {"abcde fg", 5, "abcde\nfg"},  // too long a first word: the empty first line's feed goes
      {"a verylongword b", 5, "a\nverylongword\nb"},
      {"a  b", 10, "a  b"},
      {"\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9", 6, "\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9"},  // characters, not bytes
  };
  for (const auto& c : cases)
    EXPECT_EQ(PageInternals::LineLength(c.text, c.width), c.wrapped) << '"' << c.text << "\" at " << c.width;
}

TEST(PageChoiceTest, OptionsUnlockOnlyOnceEveryNeighbourHasLoaded) {
  StoryWorld s;
  s.AddCamera();
  Page* hub = MakeHub(s, "", {"Up:U", "Down:D", "Left:L", "Right:R"});
  // Five degrees off the front, because a page facing the camera exactly does not unlock.
  s.Pose(*hub, Quaternion::Euler(0, 5, 0));
  engine::LogCapture log;
  while (!AllLoaded(*hub)) {
    ASSERT_FALSE(hub->optionsUnlocked) << "frame " << s.world.frameCount();
    // Bounds the loop, so a neighbour that never loads fails the test instead of hanging it.
    ASSERT_LT(s.world.frameCount(), 600);
    s.RunTracked(1);
  }
  // The options are still locked when the last load is seen; the unlock follows in the next frame.
  s.RunTracked(1);
  EXPECT_TRUE(hub->optionsUnlocked);
  EXPECT_EQ(Count(log, "Unlock Options called on Hub"), 1);
  EXPECT_FALSE(hub->cube->lockedOpen);
  for (Option* o : {hub->upOption.get(), hub->downOption.get(), hub->leftOption.get(), hub->rightOption.get()})
    EXPECT_TRUE(o->unlocked);
  for (engine::GameObject* arrow : {hub->cube->upArrow.get(), hub->cube->downArrow.get(), hub->cube->leftArrow.get(),
                                    hub->cube->rightArrow.get()})
    EXPECT_TRUE(arrow->activeSelf());
  EXPECT_EQ(hub->cube->leftText->text, "Go to L");
}

TEST(PageChoiceTest, TheFirstTrackingHoldsTheOptionsLocked) {
  StoryWorld s;
  s.AddCamera();
  Page* hub = MakeHub(s, "", {"Left:L"});
  engine::GameObject* trackOnce = s.world.CreateGameObject("TrackOnce");
  hub->trackOnce = trackOnce;
  s.Pose(*hub, Quaternion::Euler(0, 5, 0));
  s.RunTracked(200);
  EXPECT_TRUE(AllLoaded(*hub));
  EXPECT_FALSE(hub->optionsUnlocked) << "the cube has not been found yet";
  // Hiding the object is not enough: the lock lasts until the object is destroyed.
  trackOnce->SetActive(false);
  s.RunTracked(2);
  EXPECT_FALSE(hub->optionsUnlocked) << "an inactive TrackOnce still exists";
  s.world.Destroy(trackOnce);
  s.RunTracked(2);
  EXPECT_TRUE(hub->optionsUnlocked);
}

TEST(PageChoiceTest, ACubeHeldStillTooLongCountsAsLostAndDoesNotUnlock) {
  StoryWorld s;
  s.AddCamera();
  // The delay is longer than the 2 s after which a still cube counts as lost, so by the time it
  // has passed the cube is already lost and the unlock is held back.
  Page* hub = MakeHub(s, "    optionDelay: 2.5\n", {"Left:L"});
  s.Pose(*hub, Quaternion::Euler(0, 5, 0));
  // 240 frames without movement are 4 s, past both the delay and the limit.
  s.RunTracked(240, false);
  EXPECT_GT(hub->timeSinceTrack, 2.0f);
  EXPECT_FALSE(hub->optionsUnlocked);
  s.RunTracked(1);
  EXPECT_EQ(hub->timeSinceTrack, 0.0f) << "the slightest movement resets the time";
  // The movement clears the time in one frame, and the unlock is checked after another.
  s.RunTracked(1);
  EXPECT_TRUE(hub->optionsUnlocked);
}

// The wait is the narration less 2 s plus the delay, and not below 0: 4.0 - 2 + 1.0 gives 3.0,
// while 1.5 - 2 gives 0. Without narration it is the delay alone, and with skipping allowed it is
// 0.
TEST(PageChoiceTest, NarrationTailOptionDelayAndSkipDecideTheWait) {
  const struct {
    const char* what;
    float narration;  // 0: none
    float optionDelay;
    bool allowSkip;
    float wait;  // options unlock once the timer reaches this, or once the loads are done
  } cases[] = {
      {"a short narration is over before the loads", 1.5f, 0, false, 0},
      {"a long narration holds them until 2 s before its end", 4.0f, 0, false, 2.0f},
      {"the delay adds to the narration", 4.0f, 1.0f, false, 3.0f},
      {"without narration only the delay counts", 0, 2.5f, false, 2.5f},
      {"skipping ignores both", 4.0f, 1.0f, true, 0},
  };
  for (const auto& c : cases) {
    StoryWorld s;
    s.AddCamera();
    if (c.narration > 0) s.WriteNarration("Hub", c.narration);
    std::string fields = "    optionDelay: " + std::to_string(c.optionDelay) + "\n";
    if (c.allowSkip) fields += "    allowSkipNarration: true\n";
    Page* hub = MakeHub(s, fields, {"Left:L"});
    ASSERT_NE(hub, nullptr);
    s.Pose(*hub, Quaternion::Euler(0, 5, 0));
    ASSERT_TRUE(s.RunTrackedUntil([&] { return AllLoaded(*hub); }, 400)) << c.what;
    // Loading takes time of its own, so the unlock is due at the later of this reading and the
    // wait.
    const float loadedAt = hub->optionTimer;
    ASSERT_TRUE(s.RunTrackedUntil([&] { return hub->optionsUnlocked; }, 400)) << c.what;
    const float expected = std::max(loadedAt, c.wait);
    EXPECT_GE(hub->optionTimer, c.wait - 1e-4f) << c.what;
    // The unlock falls on a whole frame and may follow the condition by one, hence a tolerance of
    // a frame and a half.
    EXPECT_NEAR(hub->optionTimer, expected, 1.5f * kFrame) << c.what;
  }
}

TEST(PageChoiceTest, ARUnlocksOnlyWhileTheFrontIsWithinThirtyDegreesButNotExactlyFacing) {
  const struct {
    float yaw;
    bool unlocks;
  } cases[] = {{0, false}, {5, true}, {29, true}, {31, false}};
  // 29 and 31 lie on either side of the 30 degree limit. The 150 frames are enough for the loads,
  // as the 5 and 29 degree cases unlock within them.
  for (const auto& c : cases) {
    StoryWorld s;
    s.AddCamera();
    Page* hub = MakeHub(s, "", {"Left:L"});
    s.Pose(*hub, Quaternion::Euler(0, c.yaw, 0));
    s.RunTracked(150);
    EXPECT_EQ(hub->optionsUnlocked, c.unlocks) << "front " << c.yaw << " degrees off";
  }
}

TEST(PageChoiceTest, OptionsLockAfterTwoSecondsWithoutMovementAndUnlockAgain) {
  StoryWorld s;
  s.AddCamera();
  Page* hub = MakeHub(s, "", {"Left:L", "Up:U"});
  s.Pose(*hub, Quaternion::Euler(0, 5, 0));
  ASSERT_TRUE(s.RunTrackedUntil([&] { return hub->optionsUnlocked; }, 600));
  // Opened after the first unlock, so the one unlock line counted at the end belongs to the
  // second.
  engine::LogCapture log;

  // Still for 1.5 s, one movement, still for 1.5 s: never 2 s in a row.
  s.RunTracked(90, false);
  s.RunTracked(1);
  s.RunTracked(90, false);
  EXPECT_TRUE(hub->optionsUnlocked);

  // These 40 frames add to the 90 still ones before them: 130 frames are about 2.17 s without
  // movement, just over the limit.
  s.RunTracked(40, false);
  EXPECT_FALSE(hub->optionsUnlocked);
  EXPECT_EQ(Count(log, "Lock Options called on Hub"), 1);
  EXPECT_TRUE(hub->cube->lockedOpen);
  EXPECT_FALSE(hub->leftOption->unlocked);
  EXPECT_FALSE(hub->cube->leftArrow->activeSelf());
  EXPECT_FALSE(hub->cube->upArrow->activeSelf());
  EXPECT_EQ(hub->cube->leftText->text, "Go to L") << "texts stay; the locked display hides them";

  // A locked option cannot be chosen.
  s.Pose(*hub, Quaternion::Euler(0, -90, 0));
  // The pose would take the left side if it were unlocked. Passing false keeps the cube counted as
  // still, so this frame cannot unlock it.
  s.RunTracked(1, false);
  EXPECT_EQ(Page::_instance.get(), hub);

  s.Pose(*hub, Quaternion::Euler(0, 5, 0));
  // Movement first clears the lost state, after which the options can unlock again.
  s.RunTracked(3);
  EXPECT_TRUE(hub->optionsUnlocked);
  EXPECT_EQ(Count(log, "Unlock Options called on Hub"), 1) << "unlocks again at once: the timer is never reset";
}

// Each case unlocks at the same near-front pose and only then turns the cube or moves the page, so
// a case with no choice fails on the angle or the cone and not on locked options. Left lies at -90
// degrees, so -90 + 19.5 is 19.5 degrees short of it and is taken, while 20.5 is not.
TEST(PageChoiceTest, ASideIsTakenBelowTwentyDegreesWithThePageInTheCentreCone) {
  const struct {
    const char* what;
    Quaternion pose;
    Vector3 holder;
    const char* chosen;  // "" for none
  } cases[] = {
      {"left at 19.5 degrees", Quaternion::Euler(0, -90 + 19.5f, 0), {}, "L"},
      {"left at 20.5 degrees", Quaternion::Euler(0, -90 + 20.5f, 0), {}, ""},
      {"right", Quaternion::Euler(0, 90, 0), {}, "R"},
      {"up", Quaternion::Euler(-90, 0, 0), {}, "U"},
      {"down", Quaternion::Euler(90, 0, 0), {}, "D"},
      {"page outside the centre cone", Quaternion::Euler(0, -90, 0), {20, 0, 0}, ""},
  };
  for (const auto& c : cases) {
    StoryWorld s;
    s.AddCamera();
    Page* hub = MakeHub(s, "", {"Up:U", "Down:D", "Left:L", "Right:R"});
    s.Pose(*hub, Quaternion::Euler(0, 5, 0));
    ASSERT_TRUE(s.RunTrackedUntil([&] { return hub->optionsUnlocked; }, 600));
    s.RunTracked(5);
    s.holder()->transform()->SetPosition(c.holder);
    s.Pose(*hub, c.pose);
    s.RunTracked(1);
    Page* active = Page::_instance.get();
    // The hub still being active means that nothing was chosen; otherwise the new page's name
    // equals the link of its option.
    EXPECT_EQ(active == hub ? std::string() : active->gameObject()->name(), c.chosen) << c.what;
  }
}

TEST(PageChoiceTest, ANeighbourStillLoadingIsNotActivatedUntilItIsReady) {
  StoryWorld s;
  s.AddCamera();
  // The narration gives R more to load, so the hub unlocks while R is still unfinished, which the
  // check on its cube confirms.
  s.WriteNarration("R", 1.0f);
  Page* hub = MakeHub(s, "", {"Right:R"});
  s.Pose(*hub, Quaternion::Euler(0, 5, 0));
  ASSERT_TRUE(s.RunTrackedUntil([&] { return hub->optionsUnlocked; }, 600));
  engine::Ref<Page> right = hub->rightPage;
  ASSERT_TRUE(right);
  ASSERT_FALSE(right->cube) << "the neighbour has not finished its own loading yet";
  s.Pose(*hub, Quaternion::Euler(0, 90, 0));
  // The right side is now in the choosing pose, but the hub has to stay active while R is not
  // ready.
  s.RunTracked(1);
  EXPECT_EQ(Page::_instance.get(), hub);
  // The pose is left unchanged, so the pending choice goes through once R has loaded.
  ASSERT_TRUE(s.RunTrackedUntil([&] { return Page::_instance.get() == right.get(); }, 10));
  // Half a second more shows that the new page stays active and plays its narration after the
  // hand-over.
  s.RunTracked(30);
  EXPECT_TRUE(right->gameObject()->activeSelf()) << "it does not deactivate itself after taking over";
  EXPECT_TRUE(right->cube);
  ASSERT_TRUE(right->narration);
  EXPECT_TRUE(right->audioSource->isPlaying());
}

// The sideways threshold is 5.1 * 16 / 9, about 9.07, so 9.1 chooses and 9.0 does not. The
// vertical one lies between 5.0 and 5.2. The side taken is opposite to the move: shifting the page
// right chooses left, and shifting it down chooses up.
TEST(PageChoiceTest, TwoDThresholdsOnASixteenByNineScreen) {
  const struct {
    Vector3 holder;
    const char* chosen;
  } cases[] = {
      {{9.1f, 0, 0}, "L"}, {{9.0f, 0, 0}, ""}, {{-9.1f, 0, 0}, "R"}, {{-9.0f, 0, 0}, ""},
      {{0, -5.2f, 0}, "U"}, {{0, -5.0f, 0}, ""}, {{0, 5.2f, 0}, "D"},  {{0, 5.0f, 0}, ""},
  };
  for (const auto& c : cases) {
    StoryWorld s;
    s.AddCamera({0, 0, -15});
    Page* hub = MakeHub(s, "    force2D: true\n", {"Up:U", "Down:D", "Left:L", "Right:R"});
    // Plain frames without tracked movement are enough here, since 2D does not need a moving cube
    // to unlock.
    ASSERT_TRUE(s.world.RunUntil([&] { return hub->optionsUnlocked; }, 600));
    s.world.RunFrames(5);
    EXPECT_NEAR(hub->horizontalEnable, 5.1f * 16 / 9, 1e-4f);
    s.holder()->transform()->SetPosition(c.holder);
    s.world.Step();
    Page* active = Page::_instance.get();
    EXPECT_EQ(active == hub ? std::string() : active->gameObject()->name(), c.chosen)
        << "holder at " << c.holder.x << ", " << c.holder.y;
  }
}

TEST(PageChoiceTest, TwoDUnlocksInTheCentreBoxPutsTapCollidersOnTextsAndNeverLocks) {
  // The box ends between 4.5 and 4.6 sideways and between 2.5 and 2.6 vertically, narrower than
  // the distances at which a side is chosen.
  const struct {
    Vector3 holder;
    bool unlocks;
  } cases[] = {{{4.5f, 0, 0}, true}, {{4.6f, 0, 0}, false}, {{0, 2.5f, 0}, true}, {{0, -2.6f, 0}, false}};
  for (const auto& c : cases) {
    StoryWorld s;
    s.AddCamera({0, 0, -15});
    s.holder()->transform()->SetPosition(c.holder);
    Page* hub = MakeHub(s, "    force2D: true\n", {"Left:L"});
    s.world.RunFrames(200);
    EXPECT_EQ(hub->optionsUnlocked, c.unlocks) << "page at " << c.holder.x << ", " << c.holder.y;
  }

  StoryWorld s;
  s.AddCamera({0, 0, -15});
  Page* hub = MakeHub(s, "    force2D: true\n", {"Left:L"});
  ASSERT_TRUE(s.world.RunUntil([&] { return hub->optionsUnlocked; }, 600));
  engine::TextMesh* text = hub->cube->leftText.get();
  auto colliders = text->gameObject()->GetComponents<engine::BoxCollider>();
  ASSERT_EQ(colliders.size(), 1u);
  // Measures the same text on a separate object. Text and renderer are in place before the
  // collider is added, because its size is read straight away. The tap collider must be that size
  // plus 7 in width and 1 in depth.
  engine::GameObject* reference = s.world.CreateGameObject("Reference");
  reference->AddComponent<engine::TextMesh>()->text = text->text;
  reference->AddComponent<engine::MeshRenderer>();
  const Vector3 measured = reference->AddComponent<engine::BoxCollider>()->size;
  EXPECT_EQ(colliders[0]->size, measured + Vector3(7, 0, 1));
  EXPECT_TRUE(hub->cube->upText->gameObject()->GetComponents<engine::BoxCollider>().empty())
      << "a side without option gets none";

  // 200 frames are about 3.3 s, longer than the 2 s that lock a still cube outside 2D.
  s.world.RunFrames(200);
  EXPECT_TRUE(hub->optionsUnlocked) << "a still page in 2D is not a lost cube";
  EXPECT_EQ(hub->timeSinceTrack, 0.0f);
}

}  // namespace
