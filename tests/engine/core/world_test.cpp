/*
 * Runs a World through object creation, frames, pausing, scene loads and destruction, and checks
 * which lifecycle calls its behaviours get and in what order. Recorder components write each call
 * into a shared journal as "label.Call", and most tests drain it with Take after a step, so an
 * expectation covers just the calls made since the last drain. Template objects stay silent until
 * they are instantiated or handed over by a scene loader, which lets a test build a whole tree
 * before any call runs. Several tests put a hook on a Recorder to change the world from inside a
 * lifecycle call, where the walk over objects is still under way.
 */
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include "tests/engine/core/lifecycle_recorder.h"

namespace engine {
namespace {

using testing::Journal;
using testing::Recorder;
using Calls = std::vector<std::string>;

// Googletest builds a new fixture, and so a new World, for each test. The journal lives outside
// the fixture and must be emptied by hand.
class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { Journal().clear(); }
  // Returns the calls since the last drain and empties the journal. Where a test ignores the
  // result, it is discarding calls it doesn't want to check, such as the Awake and OnEnable of its
  // setup.
  Calls Take() {
    Calls c = Journal();
    Journal().clear();
    return c;
  }
  // A template tree: Root(Recorder) -> A(Recorder) -> A1(Recorder); Root -> B(Recorder).
  GameObject* MakeTemplate() {
    GameObject* root = world.CreateTemplateObject("Root");
    // The label is set by hand and copied with the component, so a clone's entries read
    // "Root.Awake" although the clone itself is named "Root(Clone)".
    root->AddComponent<Recorder>()->label = "Root";
    GameObject* a = world.CreateTemplateObject("A");
    a->transform()->SetParent(root->transform());
    a->AddComponent<Recorder>()->label = "A";
    GameObject* a1 = world.CreateTemplateObject("A1");
    a1->transform()->SetParent(a->transform());
    a1->AddComponent<Recorder>()->label = "A1";
    GameObject* b = world.CreateTemplateObject("B");
    b->transform()->SetParent(root->transform());
    b->AddComponent<Recorder>()->label = "B";
    return root;
  }
  World world;
};

TEST_F(WorldTest, TreeLifecycleFromInstantiateToDestroy) {
  GameObject* templ = MakeTemplate();
  EXPECT_TRUE(Take().empty()) << "a template gets no lifecycle calls";

  // The walk is depth first, parent before child, and finishes Awake and OnEnable on one object
  // before it goes to the next. Only the copy's root gets the "(Clone)" suffix; children keep
  // their names, which the Find calls below rely on.
  GameObject* copy = world.Instantiate(*templ);
  EXPECT_EQ(copy->name(), "Root(Clone)");
  EXPECT_EQ(copy->transform()->GetChild(0)->gameObject()->name(), "A");
  EXPECT_EQ(Take(), (Calls{"Root.Awake", "Root.OnEnable", "A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable",
                           "B.Awake", "B.OnEnable"}));

  // Unlike creation, a frame goes phase by phase: every pending Start, then every Update, then
  // every LateUpdate, each in tree order.
  world.Step();
  EXPECT_EQ(Take(), (Calls{"Root.Start", "A.Start", "A1.Start", "B.Start", "Root.Update", "A.Update", "A1.Update",
                           "B.Update", "Root.LateUpdate", "A.LateUpdate", "A1.LateUpdate", "B.LateUpdate"}));

  GameObject* a = copy->transform()->Find("A")->gameObject();
  // Takes effect at once, without a step, and reaches A1 through its parent although A1's own flag
  // was never touched.
  a->SetActive(false);
  EXPECT_EQ(Take(), (Calls{"A.OnDisable", "A1.OnDisable"}));
  world.Step();
  EXPECT_EQ(Take(), (Calls{"Root.Update", "B.Update", "Root.LateUpdate", "B.LateUpdate"}));
  a->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"A.OnEnable", "A1.OnEnable"})) << "creation runs once only";

  // The Ref notices when its object is gone, while the raw pointer copy does not. After the next
  // Step only ref may be asked about the object.
  Ref<GameObject> ref(copy);
  world.Destroy(copy);
  EXPECT_TRUE(Take().empty()) << "Destroy waits for the end of the frame";
  EXPECT_TRUE(ref);
  world.Step();
  Calls calls = Take();
  // Only the last eight entries count, four OnDisable and four OnDestroy; whatever the frame
  // recorded earlier is left out. The whole tree is disabled before the first OnDestroy runs.
  Calls tail(calls.end() - 8, calls.end());
  EXPECT_EQ(tail, (Calls{"Root.OnDisable", "A.OnDisable", "A1.OnDisable", "B.OnDisable", "Root.OnDestroy",
                         "A.OnDestroy", "A1.OnDestroy", "B.OnDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_TRUE(ref == nullptr);
  // ref.get() is null by now, so this checks that Destroy and the following frame cope with a null
  // object.
  world.Destroy(ref.get());  // destroying twice (here: none) is harmless
  world.Step();
}

TEST_F(WorldTest, InactiveTemplateIsCreatedOnFirstActivation) {
  GameObject* templ = MakeTemplate();
  // Switched off in the template, so the copy's A starts inactive. A1 must wait along with it, and
  // both get their Awake when A is first activated, not at Instantiate.
  templ->transform()->Find("A")->gameObject()->SetActive(false);
  GameObject* copy = world.Instantiate(*templ);
  EXPECT_EQ(Take(), (Calls{"Root.Awake", "Root.OnEnable", "B.Awake", "B.OnEnable"}));
  copy->transform()->Find("A")->gameObject()->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable"}));
}

TEST_F(WorldTest, ComponentAddedInsideAnotherCallIsCreatedAtOnce) {
  GameObject* go = world.CreateGameObject("Host");
  auto* first = go->AddComponent<Recorder>();
  // The hook runs after the Recorder has journalled the call, hence "Host.Start" ahead of
  // "Added.Awake". It must filter on the call name, or every later call on Host would add another
  // component.
  first->onCall = [](Recorder& self, const char* call) {
    if (std::string(call) != "Start") return;
    auto added = std::make_unique<Recorder>();
    // Set before the component is handed over, because Awake runs inside AddComponent and already
    // uses the label.
    added->label = "Added";
    self.gameObject()->AddComponent(std::move(added));
  };
  Take();
  world.Step();
  // Added gets its creation calls in the middle of the frame but no Update or LateUpdate, since
  // its Start has to come first and waits for the next frame.
  EXPECT_EQ(Take(), (Calls{"Host.Start", "Added.Awake", "Added.OnEnable", "Host.Update", "Host.LateUpdate"}));
  world.Step();
  EXPECT_EQ(Take(), (Calls{"Added.Start", "Host.Update", "Added.Update", "Host.LateUpdate", "Added.LateUpdate"}));
}

TEST_F(WorldTest, ObjectsCreatedDuringUpdateStartNextFrame) {
  GameObject* spawner = world.CreateGameObject("Spawner");
  auto* rec = spawner->AddComponent<Recorder>();
  int spawned = 0;
  rec->onCall = [&](Recorder& self, const char* call) {
    // The name test comes first, so only Update calls are counted, and the post-increment lets
    // just the first of them spawn a child.
    if (std::string(call) == "Update" && spawned++ == 0)
      self.world()->CreateGameObject("Child")->AddComponent<Recorder>();
  };
  Take();
  world.Step();
  // Child wakes inside Spawner's Update, yet is left out of this frame's LateUpdate as well: a
  // behaviour that hasn't started gets neither.
  EXPECT_EQ(Take(), (Calls{"Spawner.Start", "Spawner.Update", "Child.Awake", "Child.OnEnable", "Spawner.LateUpdate"}));
  world.Step();
  EXPECT_EQ(Take(), (Calls{"Child.Start", "Spawner.Update", "Child.Update", "Spawner.LateUpdate", "Child.LateUpdate"}));
}

TEST_F(WorldTest, ChildDestroyedDuringParentUpdate) {
  GameObject* parent = world.CreateGameObject("Parent");
  GameObject* child = world.CreateGameObject("Child");
  child->transform()->SetParent(parent->transform());
  auto* rec = parent->AddComponent<Recorder>();
  child->AddComponent<Recorder>();
  Ref<GameObject> childRef(child);
  rec->onCall = [&](Recorder&, const char* call) {
    // Removes the child while the update walk that was about to reach it is running. The childRef
    // test is needed for the second frame, when the hook runs again and the child is already gone.
    if (std::string(call) == "Update" && childRef) world.DestroyImmediate(childRef.get());
  };
  Take();
  world.Step();
  Calls calls = Take();
  // Child.Start ran, but Child.Update must be missing: the walk has to skip an object that died
  // after the frame began.
  EXPECT_EQ(calls, (Calls{"Parent.Start", "Child.Start", "Parent.Update", "Child.OnDisable", "Child.OnDestroy",
                          "Parent.LateUpdate"}));
  EXPECT_FALSE(childRef);
  EXPECT_EQ(parent->transform()->childCount(), 0);
  world.Step();
  EXPECT_EQ(Take(), (Calls{"Parent.Update", "Parent.LateUpdate"}));
}

TEST_F(WorldTest, DestroyingItselfDuringItsCreationCallIsSafe) {
  // Outside a frame, and inside AddComponent and Instantiate: the memory must outlive the walk.
  struct SelfDestroyer : Behaviour {
    ENGINE_COMPONENT(SelfDestroyer, Behaviour)
   public:
    // Picks the victim: false destroys only this component, true the object that owns it.
    // Instantiate copies the value into the clone.
    bool wholeObject = false;
    // The cast gives both branches of the conditional a common type, Object*; a GameObject* and a
    // component pointer have none of their own.
    void Awake() override { world()->DestroyImmediate(wholeObject ? static_cast<Object*>(gameObject()) : this); }
  };
  GameObject* host = world.CreateGameObject("Host");
  host->AddComponent<Recorder>();
  // The returned pointer is deliberately not used, since the component is destroyed before
  // AddComponent returns. The lookups below ask the host instead.
  host->AddComponent<SelfDestroyer>();
  EXPECT_EQ(host->GetComponent<SelfDestroyer>(), nullptr);
  EXPECT_NE(host->GetComponent<Recorder>(), nullptr);

  GameObject* templ = world.CreateTemplateObject("Doomed");
  // Setting the flag after AddComponent is early enough here, because a template runs no Awake. On
  // a live object the call would already have happened.
  templ->AddComponent<SelfDestroyer>()->wholeObject = true;
  templ->AddComponent<Recorder>();
  GameObject* child = world.CreateTemplateObject("Child");
  child->transform()->SetParent(templ->transform());
  child->AddComponent<Recorder>();
  Take();
  Ref<GameObject> copy(world.Instantiate(*templ));
  EXPECT_FALSE(copy);
  // Doomed's Recorder comes after the SelfDestroyer in the component list and Child comes later in
  // the walk, so neither may have been created when the tree dies.
  EXPECT_EQ(Take(), Calls{}) << "nothing of a tree destroyed by its first creation call runs";
  world.Step();
}

// A paused app runs no frames: its behaviours get the pause and resume calls and nothing else, a
// behaviour made meanwhile has its creation calls but waits for its first frame, and the app's
// clock stands while the device's goes on; the platform's hooks and the drawing still run.
TEST_F(WorldTest, PauseAndResumeReachEveryBehaviourAndAPausedAppRunsNoFrames) {
  world.CreateGameObject("One")->AddComponent<Recorder>();
  GameObject* two = world.CreateGameObject("Two");
  two->AddComponent<Recorder>();
  int platformHooks = 0, renderHooks = 0;
  // The two hooks count steps independently of behaviours, which shows that a paused step still
  // passes through these phases.
  world.AddFrameHook(FramePhase::PlatformEvents, [&] { ++platformHooks; });
  world.AddFrameHook(FramePhase::Render, [&] { ++renderHooks; });
  world.Step();
  Take();
  world.SetPaused(true);
  world.Step();
  EXPECT_EQ(Take(), (Calls{"One.Pause(True)", "Two.Pause(True)"}));
  const double appTime = world.timeAsDouble();
  world.CreateGameObject("Late")->AddComponent<Recorder>();
  // Late is made during the pause and gets no Pause(True) of its own, yet it is among those told
  // Pause(False) on resume.
  EXPECT_EQ(Take(), (Calls{"Late.Awake", "Late.OnEnable"}));
  world.RunFrames(30);
  EXPECT_EQ(Take(), Calls{}) << "no first frame, update or late update while paused";
  EXPECT_EQ(world.timeAsDouble(), appTime);
  EXPECT_EQ(world.deltaTime(), 0.0f);
  // One normal step, one that pauses and 30 paused ones make 32. Real time and the frame count
  // include them all, while the app clock stopped after the first.
  EXPECT_NEAR(world.realtimeSinceStartup(), 32.0 / 60.0, 1e-6);
  EXPECT_EQ(world.frameCount(), 32);
  EXPECT_EQ(platformHooks, 32);
  EXPECT_EQ(renderHooks, 32) << "drawn as it stands while paused";
  world.SetPaused(false);
  world.Step();
  EXPECT_EQ(Take(), (Calls{"One.Pause(False)", "Two.Pause(False)", "Late.Pause(False)"}))
      << "the tick that brings the app back runs no frame either";
  EXPECT_EQ(world.timeAsDouble(), appTime);
  world.Step();
  EXPECT_EQ(Take(), (Calls{"Late.Start", "One.Update", "Two.Update", "Late.Update", "One.LateUpdate",
                           "Two.LateUpdate", "Late.LateUpdate"}));
  // The resuming step added nothing, so only the one real frame after it moves the app clock, by
  // 1/60 of a second.
  EXPECT_NEAR(world.timeAsDouble(), appTime + 1.0 / 60.0, 1e-6);
}

TEST_F(WorldTest, DisabledBehaviourSkipsUpdatesAndStartsWhenEnabled) {
  auto* rec = world.CreateGameObject("Lazy")->AddComponent<Recorder>();
  // The creation calls have already run by now, and the Take below drops them along with the
  // OnDisable. What stays pending is Start, which waits for the first frame in which the behaviour
  // is enabled.
  rec->SetEnabled(false);
  Take();
  world.RunFrames(2);
  EXPECT_TRUE(Take().empty());
  rec->SetEnabled(true);
  world.Step();
  EXPECT_EQ(Take(), (Calls{"Lazy.OnEnable", "Lazy.Start", "Lazy.Update", "Lazy.LateUpdate"}));
}

TEST_F(WorldTest, InstantiateRemapsInternalReferencesOnly) {
  // Holds one reference into the tree being copied and one to an object beyond it, the two cases a
  // remapper must tell apart.
  struct Pointer : Behaviour {
    ENGINE_COMPONENT(Pointer, Behaviour)
   public:
    Ref<GameObject> sibling;
    Ref<Transform> outside;
  };
  // A static initialiser runs once per process, so repeating the test doesn't register the
  // remapper a second time on the shared type.
  static bool registered = [] {
    Pointer::StaticType().AddRemapper([](Component& c, const IdRemap& map) {
      // Both references are offered to the map. One whose target was copied is switched to the
      // copy, and one whose target isn't in the map stays as it was.
      RemapRef(static_cast<Pointer&>(c).sibling, map);
      RemapRef(static_cast<Pointer&>(c).outside, map);
    });
    return true;
  }();
  (void)registered;
  GameObject* outside = world.CreateGameObject("Outside");
  GameObject* templ = world.CreateTemplateObject("Page");
  GameObject* left = world.CreateTemplateObject("Left");
  GameObject* right = world.CreateTemplateObject("Right");
  left->transform()->SetParent(templ->transform());
  right->transform()->SetParent(templ->transform());
  auto* p = left->AddComponent<Pointer>();
  p->sibling = right;
  p->outside = outside->transform();

  GameObject* c1 = world.Instantiate(*templ);
  // A second copy shows that each clone points to its own Right, not to the template's or to that
  // of the first clone.
  GameObject* c2 = world.Instantiate(*templ);
  auto* p1 = c1->transform()->Find("Left")->gameObject()->GetComponent<Pointer>();
  auto* p2 = c2->transform()->Find("Left")->gameObject()->GetComponent<Pointer>();
  EXPECT_EQ(p1->sibling.get(), c1->transform()->Find("Right")->gameObject());
  EXPECT_EQ(p2->sibling.get(), c2->transform()->Find("Right")->gameObject());
  EXPECT_EQ(p1->outside.get(), outside->transform());
  EXPECT_EQ(p->sibling.get(), right) << "the template itself is untouched";
}

TEST_F(WorldTest, FindByNamePathTypeAndTag) {
  GameObject* root = world.CreateGameObject("Canvas");
  GameObject* title = world.CreateGameObject("Title");
  title->transform()->SetParent(root->transform());
  GameObject* hidden = world.CreateGameObject("Hidden");
  hidden->transform()->SetParent(title->transform());
  hidden->AddComponent<Recorder>();
  hidden->SetActive(false);
  title->SetTag("MainCamera");

  EXPECT_EQ(world.Find("Title"), title);
  // A bare name also finds a nested object, as the line above shows; with slashes the text is
  // matched as a path down from a root.
  EXPECT_EQ(world.Find("Canvas/Title"), title);
  EXPECT_EQ(world.Find("Hidden"), nullptr) << "inactive objects are not found by name";
  EXPECT_EQ(root->transform()->Find("Title/Hidden"), hidden->transform()) << "Find by path sees inactive children";
  EXPECT_EQ(world.FindWithTag("MainCamera"), title);
  // The only Recorder sits on the inactive Hidden, so the search by type finds it only when told
  // to include inactive objects.
  EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
  EXPECT_NE(world.FindObjectOfType<Recorder>(true), nullptr);
  EXPECT_NE(root->GetComponentInChildren<Recorder>(true), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(false), nullptr);
  // The search upwards begins with the object itself, so Hidden's own Transform wins over Title's.
  EXPECT_EQ(hidden->GetComponentInParent<Transform>(), hidden->transform());
}

// Has no tie to Behaviour, so a lookup by this type has to go across from a component to another
// of its bases.
struct Clickable {
  virtual ~Clickable() = default;
  virtual void Click() = 0;
};
struct ClickCounter : Behaviour, Clickable {
  ENGINE_COMPONENT(ClickCounter, Behaviour)
 public:
  int clicks = 0;
  void Click() override { ++clicks; }
};

TEST_F(WorldTest, ComponentsFoundByTheInterfaceTheyImplement) {
  GameObject* go = world.CreateGameObject("Button");
  go->AddComponent<Recorder>();
  auto* counter = go->AddComponent<ClickCounter>();
  Clickable* found = go->GetComponent<Clickable>();
  // The cast matters: the Clickable part of a ClickCounter can lie at another address than the
  // component, and the lookup must return the adjusted pointer. Calling Click through it then has
  // to change the counter itself.
  ASSERT_EQ(found, static_cast<Clickable*>(counter)) << "the first component implementing it, in list order";
  found->Click();
  EXPECT_EQ(counter->clicks, 1);
  EXPECT_EQ(world.FindObjectOfType<Clickable>(), found);
}

TEST_F(WorldTest, ParentingKeepsWorldPlacementOrLocalValues) {
  GameObject* parent = world.CreateGameObject("Parent");
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetLocalScale({2, 2, 2});
  GameObject* a = world.CreateGameObject("A");
  a->transform()->SetPosition({1, 2, 3});
  // By default the world placement is kept and local values are recomputed: x is (1 - 10) / 2 =
  // -4.5, and the local scale makes up for the parent's 2 so that the total stays 1.
  a->transform()->SetParent(parent->transform());
  EXPECT_NEAR(a->transform()->position().x, 1, 1e-5);
  EXPECT_NEAR(a->transform()->localPosition().x, -4.5f, 1e-5);
  EXPECT_NEAR(a->transform()->lossyScale().x, 1, 1e-5);
  GameObject* b = world.CreateGameObject("B");
  b->transform()->SetLocalPosition({1, 0, 0});
  // With false the local values are kept and the world placement changes: x becomes 10 + 2 * 1 =
  // 12.
  b->transform()->SetParent(parent->transform(), false);
  EXPECT_NEAR(b->transform()->position().x, 12, 1e-5);
  // B was added after A, so index 0 has to move it in front.
  b->transform()->SetSiblingIndex(0);
  EXPECT_EQ(parent->transform()->GetChild(0), b->transform());
  EXPECT_EQ(world.rootObjects().size(), 1u);
}

TEST_F(WorldTest, SceneLoadKeepsSurvivorsAndHappensAtFrameEnd) {
  world.SetSceneLoader([](World& w, int index, std::vector<GameObject*>& roots, std::string* error) {
    // Gives the test a way to make scene 1 fail on demand, by creating an object named "Broken"
    // beforehand.
    if (index == 1 && w.Find("Broken")) {
      *error = "refused";
      return false;
    }
    GameObject* root = w.CreateTemplateObject("Scene" + std::to_string(index));
    root->AddComponent<Recorder>();
    roots.push_back(root);
    return true;
  }, 2);
  ASSERT_TRUE(world.LoadSceneNow(0));
  GameObject* keeper = world.CreateGameObject("Keeper");
  world.DontDestroyOnLoad(keeper);
  world.Step();
  Take();
  // Only requests the load. Scene0 is still found right after it, and the swap comes at the end of
  // the next Step, unlike LoadSceneNow, which has finished when it returns.
  world.LoadScene(1);
  EXPECT_NE(world.Find("Scene0"), nullptr);
  world.Step();
  EXPECT_EQ(world.Find("Scene0"), nullptr);
  EXPECT_NE(world.Find("Scene1"), nullptr);
  EXPECT_NE(world.Find("Keeper"), nullptr);
  EXPECT_EQ(world.activeSceneIndex(), 1);
  LogCapture log;
  // The loader above would accept index 7, so the refusal and its single log line come from the
  // world's own check.
  EXPECT_FALSE(world.LoadSceneNow(7));
  EXPECT_EQ(log.lines().size(), 1u);
  world.CreateGameObject("Broken");
  // The old scene may be removed only after the loader has succeeded, otherwise this refusal would
  // leave the world without Scene1.
  EXPECT_FALSE(world.LoadSceneNow(1));
  EXPECT_NE(world.Find("Scene1"), nullptr) << "a scene that fails to load leaves the old one in place";
}

// A scene loader that builds the roots a test made as templates.
World::SceneLoader LoaderOf(std::vector<GameObject*>* scene) {
  // Keeps a pointer to the caller's list, which must therefore outlive each load. The roots are
  // handed over once and the list emptied, so a further load without refilling it produces an
  // empty scene.
  return [scene](World&, int, std::vector<GameObject*>& roots, std::string*) {
    roots = *scene;
    scene->clear();
    return true;
  };
}

TEST_F(WorldTest, ALoadingSceneIsFoundByNamePathAndTypeFromItsCreationCalls) {
  // Hub(Recorder) -> ScalerRoot, Hidden (inactive); Later(ClickCounter) is the next root.
  GameObject* hub = world.CreateTemplateObject("Hub");
  auto* probe = hub->AddComponent<Recorder>();
  GameObject* scaler = world.CreateTemplateObject("ScalerRoot");
  scaler->transform()->SetParent(hub->transform());
  GameObject* hidden = world.CreateTemplateObject("Hidden");
  hidden->transform()->SetParent(hub->transform());
  hidden->SetActive(false);
  GameObject* later = world.CreateTemplateObject("Later");
  later->AddComponent<ClickCounter>();
  std::vector<GameObject*> scene{hub, later};

  std::vector<std::string> seen;
  // Looks at the world from the first root's Awake, before Later has had any creation call. The
  // whole scene must already be in place and active by then. The template pointers scaler and
  // hidden can be asked directly, because a load uses the loader's objects themselves, not copies.
  probe->onCall = [&](Recorder& self, const char* call) {
    if (std::string(call) != "Awake") return;
    World& w = *self.world();
    seen.push_back(ToText(w.Find("ScalerRoot")));
    seen.push_back(ToText(w.Find("Hub/ScalerRoot")));
    seen.push_back(ToText(w.Find("Later")));
    seen.push_back(ToText(w.Find("Hidden")));
    seen.push_back(w.FindObjectOfType<ClickCounter>() ? "counter" : "no counter");
    seen.push_back(ToText(scaler->activeInHierarchy()));
    seen.push_back(ToText(hidden->activeInHierarchy()));
  };
  world.SetSceneLoader(LoaderOf(&scene), 1);
  ASSERT_TRUE(world.LoadSceneNow(0));
  EXPECT_EQ(seen, (std::vector<std::string>{"ScalerRoot", "ScalerRoot", "Later", "null", "counter", "True",
                                            "False"}));

  // An instantiated tree likewise, from its root's creation call.
  seen.clear();
  GameObject* page = world.CreateTemplateObject("Page");
  // The hook is copied with the component and so runs on the clone, which is why the path begins
  // with "Page(Clone)".
  page->AddComponent<Recorder>()->onCall = [&](Recorder& self, const char* call) {
    if (std::string(call) == "Awake") seen.push_back(ToText(self.world()->Find("Page(Clone)/Frame")));
  };
  world.CreateTemplateObject("Frame")->transform()->SetParent(page->transform());
  world.Instantiate(*page);
  EXPECT_EQ(seen, (std::vector<std::string>{"Frame"}));
}

TEST_F(WorldTest, ALoadSurvivesACreationCallDestroyingALaterRootAtOnce) {
  // At start-up, outside a frame: the destroyed root's memory must outlive the load's walk.
  GameObject* first = world.CreateTemplateObject("First");
  GameObject* doomed = world.CreateTemplateObject("Doomed");
  doomed->AddComponent<Recorder>();
  GameObject* last = world.CreateTemplateObject("Last");
  last->AddComponent<Recorder>();
  // Runs while the load is still on its first root and removes the second, which the walk has yet
  // to visit. Doomed was never awake, so no calls of its own are expected, not even OnDestroy, and
  // the walk must carry on to Last.
  first->AddComponent<Recorder>()->onCall = [doomed](Recorder& self, const char* call) {
    if (std::string(call) == "Awake") self.world()->DestroyImmediate(doomed);
  };
  std::vector<GameObject*> scene{first, doomed, last};
  world.SetSceneLoader(LoaderOf(&scene), 1);
  ASSERT_TRUE(world.LoadSceneNow(0));
  EXPECT_EQ(Take(), (Calls{"First.Awake", "First.OnEnable", "Last.Awake", "Last.OnEnable"}));
  EXPECT_EQ(world.rootObjects().size(), 2u);
  world.Step();
  EXPECT_EQ(Take(), (Calls{"First.Start", "Last.Start", "First.Update", "Last.Update", "First.LateUpdate",
                           "Last.LateUpdate"}));
}

TEST_F(WorldTest, DestroyCallsCannotGraftOntoOrSaveFromADyingTree) {
  // Dying -> Child; Outside is a root. Each destroy call tries to change the dying tree; the
  // tree dies whole, Outside lives on at the root, and nothing is left pointing at freed memory.
  struct Case {
    const char* name;
    // Called from Dying's OnDestroy, so the tree is already being torn down when the change is
    // tried.
    std::function<void(World&, GameObject* dying, GameObject* child, GameObject* outside)> inOnDestroy;
    // The full text expected in the log; the loop also demands that it be the only line.
    const char* warning;
  };
  const Case cases[] = {
      {"child moved to the root", [](World&, GameObject*, GameObject* child, GameObject*) {
         child->transform()->SetParent(nullptr);
       }, "Can't set the parent of 'Child' while it is being destroyed"},
      {"child moved under an outside object", [](World&, GameObject*, GameObject* child, GameObject* outside) {
         child->transform()->SetParent(outside->transform());
       }, "Can't set the parent of 'Child' while it is being destroyed"},
      {"outside object parented under it", [](World&, GameObject* dying, GameObject*, GameObject* outside) {
         outside->transform()->SetParent(dying->transform());
       }, "Can't set the parent of 'Outside' to 'Dying' while that is being destroyed"},
      {"object instantiated under it", [](World& w, GameObject* dying, GameObject*, GameObject*) {
         GameObject* templ = w.CreateTemplateObject("Spawn");
         templ->AddComponent<Recorder>();
         // The refusal must yield null, not a clone without a parent. A stray Spawn would also
         // show up through its Recorder in the last step of the loop.
         EXPECT_EQ(w.Instantiate(*templ, dying->transform()), nullptr);
       }, "Can't instantiate 'Spawn' under 'Dying' while that is being destroyed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own World, so the root count and the name lookups can't be upset by what
    // an earlier case left behind.
    World w;
    GameObject* dying = w.CreateGameObject("Dying");
    GameObject* child = w.CreateGameObject("Child");
    child->transform()->SetParent(dying->transform());
    GameObject* outside = w.CreateGameObject("Outside");
    outside->AddComponent<Recorder>();
    Ref<GameObject> childRef(child), outsideRef(outside);
    dying->AddComponent<Recorder>()->onCall = [&](Recorder&, const char* call) {
      if (std::string(call) == "OnDestroy") c.inOnDestroy(w, dying, child, outside);
    };
    // Uses up the pending Start calls, so that the closing step shows only Update and LateUpdate
    // for Outside.
    w.Step();
    Take();
    LogCapture log;
    w.DestroyImmediate(dying);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
    EXPECT_FALSE(childRef);
    // Has to be an ASSERT, as the next lines dereference outside and would read freed memory if it
    // had died with the tree.
    ASSERT_TRUE(outsideRef);
    EXPECT_EQ(outside->transform()->parent(), nullptr);
    ASSERT_EQ(w.rootObjects().size(), 1u);
    EXPECT_EQ(w.rootObjects()[0], outside->transform());
    EXPECT_EQ(w.Find("Child"), nullptr);
    Take();
    w.Step();
    EXPECT_EQ(Take(), (Calls{"Outside.Update", "Outside.LateUpdate"})) << "only Outside is left, untouched";
  }
}

TEST_F(WorldTest, OnlyRootObjectsAreKeptAcrossLoads) {
  std::vector<GameObject*> scene;
  world.SetSceneLoader(LoaderOf(&scene), 1);
  GameObject* parent = world.CreateGameObject("Parent");
  GameObject* child = world.CreateGameObject("Child");
  child->transform()->SetParent(parent->transform());
  GameObject* kept = world.CreateGameObject("Kept");
  GameObject* keptChild = world.CreateGameObject("KeptChild");
  keptChild->transform()->SetParent(kept->transform());
  LogCapture log;
  // Refused with a warning: the mark stays unset and isn't passed up to Parent, so the load below
  // removes both.
  world.DontDestroyOnLoad(child);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Only root objects are kept across scene loads: 'Child' has a parent"));
  EXPECT_FALSE(child->dontDestroyOnLoad());
  world.DontDestroyOnLoad(kept);
  // The scene list is empty, so the load adds nothing and whatever is left has survived it.
  ASSERT_TRUE(world.LoadSceneNow(0));
  EXPECT_EQ(world.Find("Parent"), nullptr);
  EXPECT_EQ(world.Find("Child"), nullptr) << "a child is not kept, nor does it keep its parent";
  EXPECT_NE(world.Find("Kept/KeptChild"), nullptr) << "a kept root keeps its children";
}

TEST_F(WorldTest, TimeAdvancesByFrameTime) {
  world.SetFrameTime(0.5f);
  world.RunFrames(3);
  EXPECT_EQ(world.frameCount(), 3);
  EXPECT_FLOAT_EQ(world.time(), 1.5f);
  EXPECT_FLOAT_EQ(world.deltaTime(), 0.5f);
  // One second at 0.5 per frame is two more frames, which takes the count from 3 to 5.
  world.RunSeconds(1.0f);
  EXPECT_EQ(world.frameCount(), 5);
  int frames = 0;
  // The condition counts its own checks and holds at the third, well within the limit of 10. The
  // second call never meets its condition and must give up at its limit, returning false.
  EXPECT_TRUE(world.RunUntil([&] { return ++frames == 3; }, 10));
  EXPECT_FALSE(world.RunUntil([] { return false; }, 4));
}

}  // namespace
}  // namespace engine
