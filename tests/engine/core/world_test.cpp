#include "engine/core/world.h"

#include <gtest/gtest.h>

#include "tests/engine/core/lifecycle_recorder.h"

namespace engine {
namespace {

using testing::Journal;
using testing::Recorder;
using Calls = std::vector<std::string>;

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { Journal().clear(); }
  Calls Take() {
    Calls c = Journal();
    Journal().clear();
    return c;
  }
  // A template tree: Root(Recorder) -> A(Recorder) -> A1(Recorder); Root -> B(Recorder).
  GameObject* MakeTemplate() {
    GameObject* root = world.CreateTemplateObject("Root");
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

  GameObject* copy = world.Instantiate(*templ);
  EXPECT_EQ(copy->name(), "Root(Clone)");
  EXPECT_EQ(copy->transform()->GetChild(0)->gameObject()->name(), "A");
  EXPECT_EQ(Take(), (Calls{"Root.Awake", "Root.OnEnable", "A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable",
                           "B.Awake", "B.OnEnable"}));

  world.Step();
  EXPECT_EQ(Take(), (Calls{"Root.Start", "A.Start", "A1.Start", "B.Start", "Root.Update", "A.Update", "A1.Update",
                           "B.Update", "Root.LateUpdate", "A.LateUpdate", "A1.LateUpdate", "B.LateUpdate"}));

  GameObject* a = copy->transform()->Find("A")->gameObject();
  a->SetActive(false);
  EXPECT_EQ(Take(), (Calls{"A.OnDisable", "A1.OnDisable"}));
  world.Step();
  EXPECT_EQ(Take(), (Calls{"Root.Update", "B.Update", "Root.LateUpdate", "B.LateUpdate"}));
  a->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"A.OnEnable", "A1.OnEnable"})) << "creation runs once only";

  Ref<GameObject> ref(copy);
  world.Destroy(copy);
  EXPECT_TRUE(Take().empty()) << "Destroy waits for the end of the frame";
  EXPECT_TRUE(ref);
  world.Step();
  Calls calls = Take();
  Calls tail(calls.end() - 8, calls.end());
  EXPECT_EQ(tail, (Calls{"Root.OnDisable", "A.OnDisable", "A1.OnDisable", "B.OnDisable", "Root.OnDestroy",
                         "A.OnDestroy", "A1.OnDestroy", "B.OnDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_TRUE(ref == nullptr);
  world.Destroy(ref.get());  // destroying twice (here: none) is harmless
  world.Step();
}

TEST_F(WorldTest, InactiveTemplateIsCreatedOnFirstActivation) {
  GameObject* templ = MakeTemplate();
  templ->transform()->Find("A")->gameObject()->SetActive(false);
  GameObject* copy = world.Instantiate(*templ);
  EXPECT_EQ(Take(), (Calls{"Root.Awake", "Root.OnEnable", "B.Awake", "B.OnEnable"}));
  copy->transform()->Find("A")->gameObject()->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable"}));
}

TEST_F(WorldTest, ComponentAddedInsideAnotherCallIsCreatedAtOnce) {
  GameObject* go = world.CreateGameObject("Host");
  auto* first = go->AddComponent<Recorder>();
  first->onCall = [](Recorder& self, const char* call) {
    if (std::string(call) != "Start") return;
    auto added = std::make_unique<Recorder>();
    added->label = "Added";
    self.gameObject()->AddComponent(std::move(added));
  };
  Take();
  world.Step();
  EXPECT_EQ(Take(), (Calls{"Host.Start", "Added.Awake", "Added.OnEnable", "Host.Update", "Host.LateUpdate"}));
  world.Step();
  EXPECT_EQ(Take(), (Calls{"Added.Start", "Host.Update", "Added.Update", "Host.LateUpdate", "Added.LateUpdate"}));
}

TEST_F(WorldTest, ObjectsCreatedDuringUpdateStartNextFrame) {
  GameObject* spawner = world.CreateGameObject("Spawner");
  auto* rec = spawner->AddComponent<Recorder>();
  int spawned = 0;
  rec->onCall = [&](Recorder& self, const char* call) {
    if (std::string(call) == "Update" && spawned++ == 0)
      self.world()->CreateGameObject("Child")->AddComponent<Recorder>();
  };
  Take();
  world.Step();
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
    if (std::string(call) == "Update" && childRef) world.DestroyImmediate(childRef.get());
  };
  Take();
  world.Step();
  Calls calls = Take();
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
    bool wholeObject = false;
    void Awake() override { world()->DestroyImmediate(wholeObject ? static_cast<Object*>(gameObject()) : this); }
  };
  GameObject* host = world.CreateGameObject("Host");
  host->AddComponent<Recorder>();
  host->AddComponent<SelfDestroyer>();
  EXPECT_EQ(host->GetComponent<SelfDestroyer>(), nullptr);
  EXPECT_NE(host->GetComponent<Recorder>(), nullptr);

  GameObject* templ = world.CreateTemplateObject("Doomed");
  templ->AddComponent<SelfDestroyer>()->wholeObject = true;
  templ->AddComponent<Recorder>();
  GameObject* child = world.CreateTemplateObject("Child");
  child->transform()->SetParent(templ->transform());
  child->AddComponent<Recorder>();
  Take();
  Ref<GameObject> copy(world.Instantiate(*templ));
  EXPECT_FALSE(copy);
  EXPECT_EQ(Take(), Calls{}) << "nothing of a tree destroyed by its first creation call runs";
  world.Step();
}

TEST_F(WorldTest, PauseAndResumeReachEveryBehaviour) {
  world.CreateGameObject("One")->AddComponent<Recorder>();
  GameObject* two = world.CreateGameObject("Two");
  two->AddComponent<Recorder>();
  world.Step();
  Take();
  world.SetPaused(true);
  world.Step();
  EXPECT_EQ(Take(), (Calls{"One.Pause(True)", "Two.Pause(True)", "One.Update", "Two.Update", "One.LateUpdate",
                           "Two.LateUpdate"}));
  world.SetPaused(false);
  world.Step();
  EXPECT_EQ(Take()[0], "One.Pause(False)");
}

TEST_F(WorldTest, DisabledBehaviourSkipsUpdatesAndStartsWhenEnabled) {
  auto* rec = world.CreateGameObject("Lazy")->AddComponent<Recorder>();
  rec->SetEnabled(false);
  Take();
  world.RunFrames(2);
  EXPECT_TRUE(Take().empty());
  rec->SetEnabled(true);
  world.Step();
  EXPECT_EQ(Take(), (Calls{"Lazy.OnEnable", "Lazy.Start", "Lazy.Update", "Lazy.LateUpdate"}));
}

TEST_F(WorldTest, InstantiateRemapsInternalReferencesOnly) {
  struct Pointer : Behaviour {
    ENGINE_COMPONENT(Pointer, Behaviour)
   public:
    Ref<GameObject> sibling;
    Ref<Transform> outside;
  };
  static bool registered = [] {
    Pointer::StaticType().AddRemapper([](Component& c, const IdRemap& map) {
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
  EXPECT_EQ(world.Find("Canvas/Title"), title);
  EXPECT_EQ(world.Find("Hidden"), nullptr) << "inactive objects are not found by name";
  EXPECT_EQ(root->transform()->Find("Title/Hidden"), hidden->transform()) << "Find by path sees inactive children";
  EXPECT_EQ(world.FindWithTag("MainCamera"), title);
  EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
  EXPECT_NE(world.FindObjectOfType<Recorder>(true), nullptr);
  EXPECT_NE(root->GetComponentInChildren<Recorder>(true), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(false), nullptr);
  EXPECT_EQ(hidden->GetComponentInParent<Transform>(), hidden->transform());
}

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
  a->transform()->SetParent(parent->transform());
  EXPECT_NEAR(a->transform()->position().x, 1, 1e-5);
  EXPECT_NEAR(a->transform()->localPosition().x, -4.5f, 1e-5);
  EXPECT_NEAR(a->transform()->lossyScale().x, 1, 1e-5);
  GameObject* b = world.CreateGameObject("B");
  b->transform()->SetLocalPosition({1, 0, 0});
  b->transform()->SetParent(parent->transform(), false);
  EXPECT_NEAR(b->transform()->position().x, 12, 1e-5);
  b->transform()->SetSiblingIndex(0);
  EXPECT_EQ(parent->transform()->GetChild(0), b->transform());
  EXPECT_EQ(world.rootObjects().size(), 1u);
}

TEST_F(WorldTest, SceneLoadKeepsSurvivorsAndHappensAtFrameEnd) {
  world.SetSceneLoader([](World& w, int index, std::vector<GameObject*>& roots, std::string* error) {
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
  world.LoadScene(1);
  EXPECT_NE(world.Find("Scene0"), nullptr);
  world.Step();
  EXPECT_EQ(world.Find("Scene0"), nullptr);
  EXPECT_NE(world.Find("Scene1"), nullptr);
  EXPECT_NE(world.Find("Keeper"), nullptr);
  EXPECT_EQ(world.activeSceneIndex(), 1);
  LogCapture log;
  EXPECT_FALSE(world.LoadSceneNow(7));
  EXPECT_EQ(log.lines().size(), 1u);
  world.CreateGameObject("Broken");
  EXPECT_FALSE(world.LoadSceneNow(1));
  EXPECT_NE(world.Find("Scene1"), nullptr) << "a scene that fails to load leaves the old one in place";
}

TEST_F(WorldTest, TimeAdvancesByFrameTime) {
  world.SetFrameTime(0.5f);
  world.RunFrames(3);
  EXPECT_EQ(world.frameCount(), 3);
  EXPECT_FLOAT_EQ(world.time(), 1.5f);
  EXPECT_FLOAT_EQ(world.deltaTime(), 0.5f);
  world.RunSeconds(1.0f);
  EXPECT_EQ(world.frameCount(), 5);
  int frames = 0;
  EXPECT_TRUE(world.RunUntil([&] { return ++frames == 3; }, 10));
  EXPECT_FALSE(world.RunUntil([] { return false; }, 4));
}

}  // namespace
}  // namespace engine
