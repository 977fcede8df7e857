/*
 * Runs pages through their life in a small test world: creation, loading of the display and
 * narration, activation, loading of the neighbours, and the change to a chosen neighbour. Some
 * tests build a page by hand and call PageInternals directly; the others write YAML resources,
 * make a start page and wait until Page::_instance points to it. Camera, resources and preferences
 * have to be in place before the page is made, and a choice is made only after optionsUnlocked is
 * true. In AR the choice is a turn of the page, in 2D a shift of the holder. Results are read from
 * the page's fields, the preference store and the captured log, whose order is often part of the
 * check.
 */
#include "app/story/page.h"

#include <gtest/gtest.h>

#include "app/presentation/music.h"
#include "app/story/option_if.h"
#include "engine/audio/audio_source.h"
#include "tests/app/story/story_test_world.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using story_test::StoryKey;
using story_test::StoryWorld;

// Takes the lines of every level, so comparing with an empty list checks that nothing was logged
// at all.
std::vector<std::string> Texts(const engine::LogCapture& log) {
  std::vector<std::string> out;
  for (const auto& line : log.lines()) out.push_back(line.text);
  return out;
}

// The lines starting with one of the prefixes, in order.
std::vector<std::string> Lines(const engine::LogCapture& log, std::initializer_list<std::string> prefixes) {
  std::vector<std::string> out;
  for (const auto& text : Texts(log))
    for (const auto& prefix : prefixes)
      if (text.rfind(prefix, 0) == 0) {
        out.push_back(text);
        // One matching prefix is enough; without the break a line that matches two prefixes would
        // be listed twice.
        break;
      }
  return out;
}

// A page with one option per entry "Name:Direction:link" (link may be empty).
std::string PageYaml(const std::string& name, const std::string& pageFields,
                     std::initializer_list<std::string> options) {
  std::string y = "name: " + name + "\ncomponents:\n  - type: Page\n" + pageFields + "children:\n  - name: Frame\n";
  for (const std::string& o : options) {
    // For "Go:Left:Leaf" a is 2 and b is 7, which gives the name "Go", the direction "Left" and
    // the link "Leaf". Both colons are required: without the second one b is npos, b + 1 wraps to
    // 0 and the link becomes the whole entry.
    const size_t a = o.find(':'), b = o.find(':', a + 1);
    y += "  - name: " + o.substr(0, a) + "\n    components:\n      - type: Option\n        text: " + o.substr(0, a) +
         "\n        preferredDirection: " + o.substr(a + 1, b - a - 1) + "\n        linkedPage: " + o.substr(b + 1) + "\n";
  }
  return y;
}

// Returns null only when the page could not be made. A page that never activates is reported as a
// failure but still returned, because the fatal ASSERT macros need a function that returns void.
// Callers therefore check the pointer themselves.
Page* StartAndActivate(StoryWorld& s, const std::string& name) {
  Page* page = s.MakePage(name);
  if (!page) return nullptr;
  EXPECT_TRUE(s.world.RunUntil([&] { return Page::_instance.get() == page; }, 20)) << name << " never activated";
  return page;
}

TEST(PageTest, CreationAppliesAForcedModeOnStartPagesOnly) {
  const struct {
    bool start, force2D, forceAR;
    // The stored mode, 1 for AR and 0 for 2D. With both flags set the 2D step runs first and the
    // AR step second, so the value goes 1, 0, 1 and ends as AR, with both lines logged.
    int before, after;
    std::vector<std::string> lines;
  } cases[] = {
      {true, true, false, 1, 0, {"Forcing 2D version..."}},
      {true, false, true, 0, 1, {"Forcing AR version..."}},
      {true, true, true, 1, 1, {"Forcing 2D version...", "Forcing AR version..."}},
      {false, true, false, 1, 1, {}},
  };
  for (const auto& c : cases) {
    StoryWorld s;
    s.prefs().SetInt(StoryKey("arEnabled"), c.before);
    engine::LogCapture log;
    engine::GameObject* go = s.world.CreateGameObject("Start");
    // Kept inactive while the fields are filled in, so that the page's creation code runs at
    // SetActive(true) and sees them. On an active object it could run with the default values.
    go->SetActive(false);
    auto* page = go->AddComponent<Page>();
    page->start = c.start;
    page->force2D = c.force2D;
    page->forceAR = c.forceAR;
    go->SetActive(true);
    EXPECT_EQ(s.prefs().GetInt(StoryKey("arEnabled")), c.after);
    EXPECT_EQ(Texts(log), c.lines);
  }
}

TEST(PageTest, AStartPageLoadsItsDisplayAndNarrationThenActivatesFacingTheCamera) {
  StoryWorld s;
  s.AddCamera();
  s.WritePage("Gate", PageYaml("Gate", "    start: true\n", {}));
  s.WriteNarration("Gate", 1.5f);
  // An earlier value, so the check at the end shows that activation replaced it rather than
  // finding the key empty.
  s.prefs().SetString(StoryKey("currentPage"), "Old");
  Page* page = s.MakePage("Gate");
  ASSERT_NE(page, nullptr);
  page->transform()->SetLocalRotation(Quaternion::Euler(0, 180, 0));  // its back to the camera
  // A single frame, to catch the state between creation and activation: the frame is already
  // hidden and the page is parked far away until its display and narration are loaded.
  s.world.Step();
  EXPECT_FALSE(page->transform()->Find("Frame")->gameObject()->activeSelf()) << "the frame is hidden at once";
  EXPECT_EQ(page->transform()->localPosition(), Vector3(10000, 10000, 10000)) << "out of sight while loading";
  ASSERT_TRUE(s.world.RunUntil([&] { return Page::_instance.get() == page; }, 20));

  ASSERT_TRUE(page->cube);
  EXPECT_EQ(page->cube->gameObject()->name(), "Cube(Clone)") << "AR mode loads \"Cube\"";
  EXPECT_EQ(page->cube->transform()->parent(), page->transform());
  EXPECT_EQ(page->cube->transform()->localPosition(), Vector3::zero());
  EXPECT_TRUE(page->cube->lockedOpen);
  ASSERT_TRUE(page->narration);
  EXPECT_FLOAT_EQ(page->narration->length(), 1.5f);
  ASSERT_TRUE(page->audioSource);
  EXPECT_EQ(page->audioSource->clip, page->narration);
  EXPECT_TRUE(page->audioSource->isPlaying());
  EXPECT_EQ(page->transform()->localPosition(), Vector3::zero());
  EXPECT_LT(Vector3::Angle(page->transform()->forward(), Vector3::forward()), 0.01f) << "turned to face the camera";
  EXPECT_EQ(s.prefs().GetString(StoryKey("currentPage")), "Gate");
}

// No narration is written for this page, so the same run covers a missing clip. The stored page
// name "Old" must survive, because saveProgress is off.
TEST(PageTest, AForced2DStartPageLoadsThe2DDisplayAndAPageWithoutNarrationStaysSilent) {
  StoryWorld s;
  s.AddCamera({0, 0, -15});
  s.WritePage("Meadow", PageYaml("Meadow", "    start: true\n    force2D: true\n    saveProgress: false\n", {}));
  s.prefs().SetString(StoryKey("currentPage"), "Old");
  engine::LogCapture log;
  Page* page = StartAndActivate(s, "Meadow");
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->cube);
  EXPECT_EQ(page->cube->gameObject()->name(), "2DFrame(Clone)");
  EXPECT_EQ(page->narration, nullptr);
  EXPECT_FALSE(page->audioSource->isPlaying());
  EXPECT_EQ(s.prefs().GetString(StoryKey("currentPage")), "Old") << "saveProgress off keeps the previous value";
  // A page without narration is a normal case, so its absence may not be logged as an error.
  for (const auto& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

// Sides as "up down left right", "-" for an empty side.
std::string Sides(const Page& p) {
  auto name = [](const engine::Ref<Option>& o) { return o ? o->gameObject()->name() : std::string("-"); };
  return name(p.upOption) + " " + name(p.downOption) + " " + name(p.leftOption) + " " + name(p.rightOption);
}

// One option to build. When offered is false the option gets a condition that fails, so it exists
// on the page but may not take a side.
struct OptionSpec {
  const char* name;
  Direction prefer;
  int priority;
  bool offered;
};

// The order of specs is the order in which the options are added, and the tests on equal
// priorities rely on it. The parent stays inactive until the end, so the page and its options are
// created with their fields and conditions already set.
Page* PageWithOptions(StoryWorld& s, const std::vector<OptionSpec>& specs) {
  engine::GameObject* go = s.world.CreateGameObject("Hub");
  go->SetActive(false);
  Page* page = go->AddComponent<Page>();
  for (const OptionSpec& spec : specs) {
    engine::GameObject* child = s.world.CreateGameObject(spec.name);
    child->transform()->SetParent(go->transform());
    auto* option = child->AddComponent<Option>();
    option->preferredDirection = spec.prefer;
    option->priority = spec.priority;
    if (!spec.offered) {
      // No test sets this variable, so a condition that asks for it to be true does not hold.
      auto* never = child->AddComponent<OptionIf>();
      never->variableName = "neverSet";
      never->operation = ComparisonOperation::True;
    }
  }
  go->SetActive(true);
  return page;
}

// Places the options in order of priority. An option whose preferred side is taken moves to the
// first free one of up, down, left and right, and is dropped when none is left.
TEST(PageTest, SidesGoByPriorityThenPreferenceThenTheFirstFreeSide) {
  using D = Direction;
  const struct {
    const char* what;
    std::vector<OptionSpec> options;
    const char* sides;  // up down left right
  } cases[] = {
      {"equal priorities keep registration order; the loser takes the first free side",
       {{"A", D::Right, 1, true}, {"B", D::Right, 1, true}},
       "B - - A"},
      {"a higher priority registered later wins the contested side",
       {{"A", D::Right, 1, true}, {"B", D::Right, 2, true}},
       "A - - B"},
      {"a fallback skips taken sides in the order up, down, left, right",
       {{"U", D::Up, 3, true}, {"D", D::Down, 3, true}, {"R", D::Right, 3, true}, {"X", D::Up, 1, true}},
       "U D X R"},
      {"a fifth option that holds is dropped once all sides are taken",
       {{"U", D::Up, 1, true}, {"D", D::Down, 1, true}, {"L", D::Left, 1, true}, {"R", D::Right, 1, true},
        {"E", D::Right, 1, true}},
       "U D L R"},
      {"an option that does not hold frees its side for a lower priority",
       {{"Hi", D::Left, 5, false}, {"Lo", D::Left, 1, true}},
       "- - Lo -"},
  };
  for (const auto& c : cases) {
    StoryWorld s;
    Page* page = PageWithOptions(s, c.options);
    // Called without SortOptions first, so it has to respect the priorities by itself. In the
    // second row B, with priority 2, takes right although A was added earlier; A finds right taken
    // and falls back to up, which gives "A - - B".
    PageInternals::ProcessOptions(*page);
    EXPECT_EQ(Sides(*page), c.sides) << c.what;
  }
}

TEST(PageTest, SortingIsByPriorityHighestFirstAndStableAmongEquals) {
  StoryWorld s;
  Page* page = PageWithOptions(s, {{"A", Direction::Up, 1, true},
                                   {"B", Direction::Up, 3, true},
                                   {"C", Direction::Up, 1, true},
                                   {"D", Direction::Up, 3, true},
                                   {"E", Direction::Up, 2, true}});
  PageInternals::SortOptions(*page);
  std::string order;
  for (const auto& o : page->options) order += o->gameObject()->name();
  // B and D share priority 3, E has 2, A and C share 1. Within each pair the earlier one stays in
  // front; an unstable sort could give "DBECA", and the side an option gets would then no longer
  // depend on the order in the resource.
  EXPECT_EQ(order, "BDEAC");
}

// The same condition is placed once before and once after the Option on its object. Both must end
// up without a side, so the result may not depend on which component is created first.
TEST(PageTest, AnOptionSwitchedOffAtCreationIsNotOfferedWhicheverComponentRanFirst) {
  StoryWorld s;
  s.WritePage("Hill", R"(name: Hill
components: [{type: Page}]
children:
  - name: Frame
  - name: EnableFirst
    components:
      - {type: EnableIf, variableName: visits, compareToInt: 1}
      - {type: Option, preferredDirection: Up}
  - name: OptionFirst
    components:
      - {type: Option, preferredDirection: Down}
      - {type: EnableIf, variableName: visits, compareToInt: 1}
  - name: Kept
    components: [{type: Option, preferredDirection: Left}]
)");
  Page* page = s.MakePage("Hill");
  ASSERT_NE(page, nullptr);
  // No frame runs between MakePage and this call, so creation alone must have switched the two
  // options off.
  PageInternals::ProcessOptions(*page);
  EXPECT_EQ(Sides(*page), "- - Kept -");
}

TEST(PageTest, AlignToCameraTurnsTheSeenFaceToTheFront) {
  // Facing the front, facing away, quarter turns to both sides, tips up and down, and 100 degrees,
  // which is not a multiple of a quarter turn.
  const Vector3 starts[] = {{0, 0, 0}, {0, 180, 0}, {0, 90, 0}, {0, -90, 0}, {90, 0, 0}, {-90, 0, 0}, {0, 100, 0}};
  for (const Vector3& start : starts) {
    StoryWorld s;
    s.AddCamera();
    engine::GameObject* go = s.world.CreateGameObject("P");
    auto* page = go->AddComponent<Page>();
    go->transform()->SetLocalRotation(Quaternion::Euler(start));
    PageInternals::AlignToCamera(*page);
    // The bound is 45 degrees, not zero, because a start between two quarter turns need not end
    // exactly in front: 100 degrees turned back by 90 leaves 10, which passes.
    EXPECT_LT(Vector3::Angle(go->transform()->forward(), Vector3::forward()), 45.0f)
        << "start (" << start.x << ", " << start.y << ", " << start.z << ")";
  }
}

// Hub (start) with options to Leaf; Leaf has no options.
void WriteHub(StoryWorld& s, std::initializer_list<std::string> options, const std::string& leafFields = "") {
  s.WritePage("Hub", PageYaml("Hub", "    start: true\n", options));
  s.WritePage("Leaf", PageYaml("Leaf", leafFields, {}));
}

// Follows two links to the same leaf through the log. The second request may go out only after the
// first neighbour is done, and both instances then wait inactive without becoming the current
// page.
TEST(PageTest, NeighboursLoadOneAtATimeAndWaitHiddenAtTheSceneRoot) {
  StoryWorld s;
  s.AddCamera();
  // The leaf's resource says start and forceAR: as a neighbour it never starts, but its creation
  // call still forces the mode.
  WriteHub(s, {"First:Up:Leaf", "Second:Left:Leaf"}, "    start: true\n    forceAR: true\n");
  engine::LogCapture log;
  Page* hub = StartAndActivate(s, "Hub");
  ASSERT_NE(hub, nullptr);
  // RunUntil has just stopped at the activation, so this frame number is the base from which the
  // expected log lines are counted.
  const int activated = s.world.frameCount();
  // All four flags are awaited although only up and left have links. A side without an option is
  // also marked as loaded, otherwise this wait would never end.
  ASSERT_TRUE(s.world.RunUntil([&] { return hub->upLoaded && hub->downLoaded && hub->leftLoaded && hub->rightLoaded; },
                               400));

  const std::string a = std::to_string(activated);
  const std::string b = std::to_string(activated + 63);
  EXPECT_EQ(Lines(log, {"Loading resource", "Leaf progress", "Forcing"}),
            (std::vector<std::string>{"Loading resource Leaf on " + a, "Leaf progress: 0.5 " + std::to_string(activated + 61),
                                      "Forcing AR version...", "Loading resource Leaf on " + b,
                                      "Leaf progress: 0.5 " + std::to_string(activated + 124), "Forcing AR version..."}))
      << "one second before each request, and the second waits for the first";

  ASSERT_TRUE(hub->upPage && hub->leftPage);
  EXPECT_NE(hub->upPage.get(), hub->leftPage.get()) << "two links to one page give two instances";
  EXPECT_EQ(hub->downPage.get(), nullptr);
  EXPECT_EQ(hub->rightPage.get(), nullptr);
  s.world.RunFrames(5);  // the last neighbour finishes its own loading
  for (Page* leaf : {hub->upPage.get(), hub->leftPage.get()}) {
    EXPECT_EQ(leaf->gameObject()->name(), "Leaf") << "named by the link that reached it";
    EXPECT_FALSE(leaf->start);
    EXPECT_FALSE(leaf->gameObject()->activeSelf()) << "waiting neighbours are inactive";
    EXPECT_EQ(leaf->transform()->parent(), nullptr);
    EXPECT_TRUE(leaf->cube) << "its cube display loaded before it went to wait";
    EXPECT_NE(Page::_instance.get(), leaf);
  }
}

TEST(PageTest, ALinkToNoPageResourceLeavesThatSideEmptyAndTheOthersUnlock) {
  StoryWorld s;
  s.AddCamera();
  // The first link names no resource, the second tries to leave the page folder and the third is
  // valid. The valid side must still unlock after the other two have failed.
  WriteHub(s, {"Lost:Up:Nowhere", "Escape:Down:../Leaf", "Fine:Left:Leaf"});
  s.WritePage("Hollow", "name: Hollow\n");
  s.WritePage("Shell", PageYaml("Shell", "    start: true\n", {"Odd:Right:Hollow"}));
  engine::LogCapture log;
  Page* hub = StartAndActivate(s, "Hub");
  ASSERT_NE(hub, nullptr);
  s.Pose(*hub, Quaternion::Euler(0, 5, 0));
  ASSERT_TRUE(s.RunTrackedUntil([&] { return hub->optionsUnlocked; }, 600));

  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "Hub: no page resource \"Pages/Nowhere\" for the option linked to \"Nowhere\"; the up side "
                           "stays without a neighbour"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "Hub: no page resource \"Pages/../Leaf\" for the option linked to \"../Leaf\"; the down "
                           "side stays without a neighbour"))
      << "a link that would leave the page folder is refused like a missing one";
  // The option is cleared along with the page, so a side that leads nowhere cannot be offered: its
  // arrow stays hidden and its text empty.
  EXPECT_EQ(hub->upOption.get(), nullptr);
  EXPECT_EQ(hub->downOption.get(), nullptr);
  EXPECT_EQ(hub->upPage.get(), nullptr);
  ASSERT_TRUE(hub->leftOption);
  EXPECT_TRUE(hub->leftOption->unlocked);
  EXPECT_TRUE(hub->cube->leftArrow->activeSelf());
  EXPECT_FALSE(hub->cube->upArrow->activeSelf());
  EXPECT_EQ(hub->cube->upText->text, "");

  // A resource without a page at its root is refused the same way.
  log.Clear();
  Page* shell = s.MakePage("Shell");
  // rightLoaded turns true for a refused neighbour too. It says that the side is finished, not
  // that it has a page.
  ASSERT_TRUE(s.world.RunUntil([&] { return shell->rightLoaded; }, 300));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "Shell: the page resource \"Pages/Hollow\" has no Page component at its root; the right "
                           "side stays without a neighbour"));
  // The object made from the resource must not be left behind in the world after the refusal.
  EXPECT_EQ(s.world.Find("Hollow(Clone)"), nullptr);
}

// Turns the hub by -90 degrees, which chooses the left option, and runs one tracked frame. In that
// frame the leaf must take over the hub's place and the hub and its unused neighbours must be
// destroyed.
TEST(PageTest, ChangePageInARPutsTheChosenNeighbourInPlaceTurnedTowardItsSide) {
  StoryWorld s;
  s.AddCamera();
  s.WritePage("Hub", PageYaml("Hub", "    start: true\n", {"Up:Up:Leaf", "Left:Left:Leaf", "Right:Right:Other"}));
  s.WritePage("Leaf", PageYaml("Leaf", "", {}));
  s.WritePage("Other", PageYaml("Other", "", {}));
  Page* hub = StartAndActivate(s, "Hub");
  ASSERT_NE(hub, nullptr);
  // Set on the live option instead of in the resource, so the flag found on the leaf later must
  // have been handed over during the change.
  hub->leftOption->forceMusicChange = true;
  s.Pose(*hub, Quaternion::Euler(0, 5, 0));
  ASSERT_TRUE(s.RunTrackedUntil([&] { return hub->optionsUnlocked; }, 600));
  s.RunTracked(5);

  engine::Ref<Page> chosen = hub->leftPage;
  engine::Ref<Page> up = hub->upPage, right = hub->rightPage;
  // A Ref tests false once its page is destroyed, which a raw pointer cannot show. The plain hub
  // pointer may not be used after the frame that changes the page.
  engine::Ref<Page> old = hub;
  const Quaternion before = Quaternion::Euler(0, -90, 0);
  s.Pose(*hub, before);
  // Read after posing and before the change, because the hub no longer exists when the two places
  // are compared.
  const Vector3 placeBefore = hub->transform()->localPosition();
  // Started right before the changing frame, so the first and last captured lines are the start
  // and the end of the page change.
  engine::LogCapture log;
  s.RunTracked(1);

  ASSERT_EQ(Page::_instance.get(), chosen.get());
  EXPECT_EQ(Texts(log).front(), "Change page to Leaf (Page) on frame " + std::to_string(s.world.frameCount()));
  EXPECT_EQ(Texts(log).back(), "DestroyThisPage");
  EXPECT_FALSE(old) << "the replaced page is gone at the end of the frame";
  EXPECT_FALSE(up);
  EXPECT_FALSE(right);
  Page* leaf = chosen.get();
  EXPECT_TRUE(leaf->gameObject()->activeSelf());
  EXPECT_TRUE(leaf->forceMusicChange) << "the option's music flag goes to the next page";
  EXPECT_EQ(leaf->transform()->parent(), s.holder()->transform());
  EXPECT_LT(Vector3::Distance(leaf->transform()->localPosition(), placeBefore), 1e-4f) << "where the old page was";
  // The left neighbour is turned by +90 degrees relative to the old page. With the hub at -90 the
  // sum is 0, so the leaf faces front while the cube is held still.
  EXPECT_LT(Quaternion::Angle(leaf->transform()->rotation(), before * Quaternion::Euler(0, 90, 0)), 0.01f);
  EXPECT_LT(Vector3::Angle(leaf->transform()->forward(), Vector3::forward()), 0.01f)
      << "with the cube held as it was, the new page faces the camera";
}

// Stands in for the 2D turner, which the page reaches by its type and method names.
class TouchTurner : public engine::Behaviour {
  ENGINE_COMPONENT(TouchTurner, engine::Behaviour)

 public:
  int ignored = 0;
  void IgnoreTouch() { ++ignored; }
  // Makes the method callable by its name. The cast to TouchTurner holds because the method is
  // registered on that type alone.
  static void Describe() {
    StaticType().AddMethod("IgnoreTouch", [](engine::Component& c, const engine::MethodArg&) {
      static_cast<TouchTurner&>(c).IgnoreTouch();
    });
  }
};

TEST(PageTest, ChangePageIn2DShiftsTheHolderAcrossTheCentre) {
  StoryWorld s;
  // Has to run before the page change, since the page finds IgnoreTouch by name at that moment.
  TouchTurner::Describe();
  auto* turner = s.holder()->AddComponent<TouchTurner>();
  s.AddCamera({0, 0, -15});
  s.WritePage("Hub", PageYaml("Hub", "    start: true\n    force2D: true\n", {"Go:Left:Leaf"}));
  s.WritePage("Leaf", PageYaml("Leaf", "", {}));
  Page* hub = StartAndActivate(s, "Hub");
  ASSERT_NE(hub, nullptr);
  // Runs without a pose or tracking, because in 2D the options unlock without a tracked cube.
  ASSERT_TRUE(s.world.RunUntil([&] { return hub->optionsUnlocked; }, 600));
  s.world.RunFrames(5);
  engine::Ref<Page> leaf = hub->leftPage;
  s.holder()->transform()->SetPosition({9.5f, 0, 0});
  s.world.Step();
  ASSERT_EQ(Page::_instance.get(), leaf.get());
  // The holder moves by 10 * 16 / 9, about 17.78, to the other side of the centre: from 9.5 to
  // about -8.28. The page keeps its local zero, so it is the holder alone that carries the shift.
  EXPECT_NEAR(s.holder()->transform()->position().x, 9.5f - 10.0f * 16.0f / 9.0f, 1e-4f);
  EXPECT_EQ(leaf->transform()->parent(), s.holder()->transform());
  EXPECT_EQ(leaf->transform()->localPosition(), Vector3::zero());
  EXPECT_EQ(leaf->cube->gameObject()->name(), "2DFrame(Clone)");
  EXPECT_EQ(turner->ignored, 1) << "the turner ignores the finger that made the choice";
}

// The leaf's own Music says changeMusic: false, so its track would not take over by itself. The
// chosen option carries forceMusicChange, which must reach the leaf and overrule that setting.
TEST(PageTest, ActivationHandsTheMusicOverAndAChosenOptionForcesAChange) {
  StoryWorld s;
  s.AddCamera();
  story_test::WriteFile(s.resources() / "Audio/Music/Theme.wav", story_test::SilentWav(2));
  story_test::WriteFile(s.resources() / "Audio/Music/Other.wav", story_test::SilentWav(2));
  s.WritePage("Hub", R"(name: Hub
components:
  - {type: Page, start: true}
  - {type: Music, music: Audio/Music/Theme}
children:
  - name: Frame
  - name: Go
    components: [{type: Option, linkedPage: Leaf, preferredDirection: Left, forceMusicChange: true}]
)");
  s.WritePage("Leaf", R"(name: Leaf
components:
  - {type: Page, forceMusicChangeFadeDuration: 5}
  - {type: Music, music: Audio/Music/Other, changeMusic: false}
children: [{name: Frame}]
)");
  engine::LogCapture log;
  Page* hub = StartAndActivate(s, "Hub");
  ASSERT_NE(hub, nullptr);
  auto* manager = s.world.Find("AudioManager")->GetComponent<AudioManager>();
  ASSERT_NE(manager, nullptr);
  // The last entry of musicSources is the one that plays the newest track; the check after the
  // page change reads the same place.
  EXPECT_EQ(manager->musicSources.back()->clip, hub->GetComponent<Music>()->music) << "activation plays the track";

  s.Pose(*hub, Quaternion::Euler(0, 5, 0));
  ASSERT_TRUE(s.RunTrackedUntil([&] { return hub->optionsUnlocked; }, 600));
  s.RunTracked(5);
  engine::Ref<Page> leaf = hub->leftPage;
  s.Pose(*hub, Quaternion::Euler(0, -90, 0));
  s.RunTracked(1);
  ASSERT_EQ(Page::_instance.get(), leaf.get());
  Music* music = leaf->GetComponent<Music>();
  EXPECT_TRUE(music->changeMusic) << "the option's flag overrides the page's own setting";
  // The 5 is set on the leaf's Page and not on its Music. The forced change copies it to the Music
  // component, and the manager then uses it for its crossfade.
  EXPECT_FLOAT_EQ(music->musicFadeDuration, 5);
  EXPECT_EQ(manager->musicSources.back()->clip, music->music);
  EXPECT_FLOAT_EQ(manager->musicCrossfadeDuration, 5);
  for (const auto& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

// Uses one variable, label, to show when each page reads and writes. A writes on activation, then
// B is created and reads it; B writes on its own activation, then C is created and reads that.
TEST(PageTest, VariableEffectsFollowThePageChangeOrder) {
  StoryWorld s;
  s.AddCamera();
  s.WritePage("A", R"(name: A
components:
  - {type: Page, start: true}
  - {type: SetVariable, variableName: label, savableType: String, stringValue: fromA}
children:
  - name: Frame
  - name: ToB
    components: [{type: Option, linkedPage: B, preferredDirection: Left}]
)");
  // key is written by B alone, so the option to C holds only if B's writes come before its
  // conditions are checked.
  s.WritePage("B", R"(name: B
components:
  - {type: Page}
  - {type: SetVariable, variableName: label, savableType: String, stringValue: fromB}
  - {type: SetVariable, variableName: key, intValue: 2}
children:
  - name: Frame
  - name: ToC
    components:
      - {type: Option, linkedPage: C, preferredDirection: Left}
      - {type: OptionVariableLinkText, variableName: label}
      - {type: OptionIf, variableName: key, operation: EqualTo, compareToInt: 2}
)");
  s.WritePage("C", R"(name: C
components: [{type: Page}]
children:
  - name: Frame
  - name: Shown
    components:
      - {type: Option, linkedPage: A, preferredDirection: Up}
      - {type: OptionVariableLinkText, variableName: label}
)");
  engine::LogCapture log;
  Page* a = StartAndActivate(s, "A");
  ASSERT_NE(a, nullptr);
  s.Pose(*a, Quaternion::Euler(0, 5, 0));
  ASSERT_TRUE(s.RunTrackedUntil([&] { return a->optionsUnlocked; }, 600));
  s.RunTracked(5);
  // Taken before the change, because a is destroyed together with its page.
  engine::Ref<Page> b = a->leftPage;
  ASSERT_TRUE(b);
  EXPECT_EQ(b->options[0]->text, "fromA") << "B's creation reads what A's activation wrote";
  s.Pose(*a, Quaternion::Euler(0, -90, 0));
  s.RunTracked(1);
  ASSERT_EQ(Page::_instance.get(), b.get());
  EXPECT_EQ(b->leftOption.get(), b->options[0].get()) << "B's conditions see B's own writes";
  ASSERT_TRUE(s.world.RunUntil([&] { return b->leftLoaded; }, 200));
  EXPECT_EQ(b->leftPage->options[0]->text, "fromB") << "B's neighbours see B's writes";
  std::vector<std::string> lines = Lines(log, {"Variable", "Setting", "Change"});
  // Must stop the test when the count is wrong, since lines[2] is read next.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[2].rfind("Change page to B (Page) on frame ", 0), 0u) << lines[2];
  // The line ends in a frame number, so its start is checked separately and the text is replaced
  // by a fixed word. The whole order can then be compared at once.
  lines[2] = "Change";
  EXPECT_EQ(lines, (std::vector<std::string>{"Variable Please Enter Player Namelabel set to fromA.",
                                             "Setting Option text to: fromA", "Change",
                                             "Variable Please Enter Player Namelabel set to fromB.",
                                             "Variable Please Enter Player Namekey set to 2.",
                                             "Setting Option text to: fromB"}));
}

// What the file on disk holds: a fresh store opened from it, as the next start would.
std::string StoredString(const std::filesystem::path& file, const std::string& key) {
  engine::PreferenceStore next;
  EXPECT_TRUE(next.Open(file.string()));
  return next.GetString(key);
}

// A phone app is killed without warning: the story's progress is on disk once a page has
// activated, and once the app has gone to the background, without a quit.
TEST(PageTest, ProgressIsOnDiskAfterEachActivationAndAPause) {
  StoryWorld s;
  test_support::TempFolder data;
  const std::filesystem::path file = data.path() / "prefs.store";
  // Opened before any page exists, so what the pages write goes to this file.
  ASSERT_TRUE(s.prefs().Open(file.string()));
  s.AddCamera();
  s.WritePage("A", R"(name: A
components:
  - {type: Page, start: true}
  - {type: SetVariable, variableName: label, savableType: String, stringValue: fromA}
children:
  - name: Frame
  - name: ToB
    components: [{type: Option, linkedPage: B, preferredDirection: Left}]
)");
  s.WritePage("B", R"(name: B
components:
  - {type: Page}
  - {type: SetVariable, variableName: label, savableType: String, stringValue: fromB}
children: [{name: Frame}]
)");
  Page* a = StartAndActivate(s, "A");
  ASSERT_NE(a, nullptr);
  // Nothing here saves or quits, so the value can be on disk only if the activation wrote it out.
  EXPECT_EQ(StoredString(file, StoryKey("label")), "fromA");
  s.Pose(*a, Quaternion::Euler(0, 5, 0));
  ASSERT_TRUE(s.RunTrackedUntil([&] { return a->optionsUnlocked; }, 600));
  s.RunTracked(5);
  s.Pose(*a, Quaternion::Euler(0, -90, 0));
  s.RunTracked(1);
  ASSERT_EQ(Page::_instance->gameObject()->name(), "B");
  EXPECT_EQ(StoredString(file, StoryKey("label")), "fromB");

  // Written after B has activated, so the activation cannot have saved it and the pause has to.
  s.prefs().SetString(StoryKey("later"), "set by a component");
  s.world.SetPaused(true);
  // The pause takes effect in a step, so the file is read only after one has run.
  s.world.Step();
  EXPECT_EQ(StoredString(file, StoryKey("later")), "set by a component");
  EXPECT_FALSE(s.prefs().dirty());
}

// Repeats the path from start page to page change with the bundled displays, once in AR and once
// in 2D, and accepts no error line in either.
TEST(PageTest, PagesRunOnTheBundledCubeDisplays) {
  for (bool twoD : {false, true}) {
    StoryWorld s({}, story_test::Displays::Bundled);
    s.AddCamera({0, 0, twoD ? -15.0f : -35.0f});
    s.WritePage("Hub", PageYaml("Hub", twoD ? "    start: true\n    force2D: true\n" : "    start: true\n",
                                {"Go:Left:Leaf", "Stay:Up:Leaf"}));
    s.WritePage("Leaf", PageYaml("Leaf", "", {}));
    engine::LogCapture log;
    Page* hub = StartAndActivate(s, "Hub");
    ASSERT_NE(hub, nullptr);
    if (!twoD) s.Pose(*hub, Quaternion::Euler(0, 5, 0));
    ASSERT_TRUE(s.RunTrackedUntil([&] { return hub->optionsUnlocked; }, 600)) << (twoD ? "2D" : "AR");
    // The extra frames give the display time to move its parts, so the position check below would
    // notice a page that is dragged along.
    s.RunTracked(30);
    EXPECT_EQ(hub->cube->leftText->text, "Go");
    EXPECT_LT(Vector3::Distance(hub->transform()->position(), s.holder()->transform()->position()), 1e-4f)
        << "the display moves its own parts, never the page";
    engine::Ref<Page> leaf = hub->leftPage;
    // Both moves choose the left option: 2D shifts the holder to the right, AR turns the page by
    // -90 degrees.
    if (twoD) s.holder()->transform()->SetPosition({9.5f, 0, 0});
    else s.Pose(*hub, Quaternion::Euler(0, -90, 0));
    s.RunTracked(1);
    EXPECT_EQ(Page::_instance.get(), leaf.get()) << (twoD ? "2D" : "AR");
    for (const auto& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
  }
}

}  // namespace
