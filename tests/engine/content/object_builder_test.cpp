/*
 * Builds object trees from YAML text and checks the fields, the references between objects, and
 * the error messages. A built tree is a template: it is not live and gets no Awake call until
 * Instantiate copies it into the world. References and event bindings that point inside the tree
 * must follow each copy, while those pointing outside it, and shared assets, stay as they are. A
 * refused file must leave neither roots nor objects behind.
 */
#include "engine/content/object_builder.h"

#include <gtest/gtest.h>

#include "engine/content/yaml_reader.h"
#include "tests/engine/content/content_test_types.h"

namespace engine {
namespace {

using content_test::Marker;

// Each test gets its own world and registry, so root counts and registrations start fresh.
class ObjectBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override { content_test::RegisterTestTypes(registry); }
  // Text that does not parse comes back as a BuildResult with no roots and the reader's error, so
  // callers check both stages in one way. The same file name goes to the reader and the builder
  // because messages from both begin with it.
  BuildResult Build(const std::string& yaml) {
    YamlResult parsed = ReadYaml(yaml, "Pages/Test.yaml");
    if (!parsed.ok()) return BuildResult{{}, {parsed.error}};
    return BuildObjectTree(world, registry, nullptr, parsed.value, "Pages/Test.yaml");
  }
  World world;
  Registry registry;
};

// The root's Marker names Left and Right, which are declared further down, so references can be
// resolved only once the whole tree is known. An empty object name means the root itself, as in
// the second entry of others.
constexpr const char* kPage = R"(name: Page
transform: {position: [1, 2, 3], rotation: [0, 90, 0], scale: [2, 2, 2]}
components:
  - type: Marker
    speed: 4.5
    count: 7
    flag: true
    label: "Follow the river"
    side: Left
    offset: [0.5, 0, -1]
    tint: [1, 0, 0, 0.5]
    numbers: [1, 2, 3]
    target: {object: Right}
    peer: {object: Left}
    others: [{object: Left}, {object: ""}]
    onPoke: [{object: Left, component: Marker, method: Poke}]
children:
  - name: Left
    components:
      - type: Marker
        target: {object: Right}
  - name: Right
    active: false
    tag: Finish
    layer: 5
)";

TEST_F(ObjectBuilderTest, FieldsAndDefaultsFromContent) {
  BuildResult r = Build(kPage);
  ASSERT_TRUE(r.ok()) << r.errors[0];
  GameObject* page = r.roots[0];
  // Being a template, the page is kept out of the live world, which is why awakeCalls is still 0
  // below.
  EXPECT_FALSE(page->isLive());
  auto* m = page->GetComponent<Marker>();
  EXPECT_EQ(m->awakeCalls, 0) << "templates get no creation calls";
  EXPECT_FLOAT_EQ(m->speed, 4.5f);
  EXPECT_EQ(m->count, 7);
  EXPECT_TRUE(m->flag);
  EXPECT_EQ(m->label, "Follow the river");
  EXPECT_EQ(m->side, content_test::Side::Left);
  EXPECT_EQ(m->offset, Vector3(0.5f, 0, -1));
  EXPECT_EQ(m->tint, Color(1, 0, 0, 0.5f));
  EXPECT_EQ(m->numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(page->transform()->localPosition(), Vector3(1, 2, 3));
  // Rotation is given in degrees and read back from the transform, so it is compared with a
  // tolerance.
  EXPECT_NEAR(page->transform()->localEulerAngles().y, 90, 1e-3);
  // Find has to reach Right although it is inactive.
  GameObject* right = page->transform()->Find("Right")->gameObject();
  EXPECT_FALSE(right->activeSelf());
  EXPECT_EQ(right->tag(), "Finish");
  EXPECT_EQ(right->layer(), 5);
  auto* left = page->transform()->Find("Left")->gameObject()->GetComponent<Marker>();
  EXPECT_FLOAT_EQ(left->speed, 1.5f) << "a field not given keeps the component's default";
  EXPECT_EQ(left->label, "none");
}

TEST_F(ObjectBuilderTest, DebugDumpNamesEveryFieldInItsTextForm) {
  BuildResult r = Build(kPage);
  ASSERT_TRUE(r.ok()) << r.errors[0];
  std::string dump = registry.Dump(*r.roots[0]->GetComponent<Marker>());
  // References are printed by object name, with the component type in brackets when they point at
  // a component. Looking for single lines leaves the dump free to hold others and to order them as
  // it likes.
  for (const char* line : {"speed: 4.5\n", "flag: True\n", "side: Left\n", "offset: [0.5, 0, -1]\n",
                           "target: Right\n", "peer: Left (Marker)\n", "onPoke: [Left (Marker).Poke]\n",
                           "enabled: True\n"})
    EXPECT_NE(dump.find(line), std::string::npos) << line << " in\n" << dump;
}

TEST_F(ObjectBuilderTest, InstantiatedCopiesPointAtTheirOwnObjects) {
  GameObject* outside = world.CreateGameObject("Outside");
  BuildResult r = Build(kPage);
  ASSERT_TRUE(r.ok()) << r.errors[0];
  GameObject* templ = r.roots[0];
  // The page names no clip, so one is set by hand; it is 800 samples at 8000 Hz, or 0.1 s.
  templ->GetComponent<Marker>()->clip = std::make_shared<AudioClip>(1, 8000, std::vector<float>(800));
  auto* leftTemplate = templ->transform()->Find("Left")->gameObject()->GetComponent<Marker>();
  leftTemplate->peer = nullptr;
  // Replaces the list with one object that is not part of the tree, to compare with the references
  // that must move.
  leftTemplate->others = {Ref<GameObject>(outside)};

  // Two copies, because a copy that changed the template's own references would show only in the
  // second one.
  for (int copy = 0; copy < 2; ++copy) {
    GameObject* page = world.Instantiate(*templ);
    auto* m = page->GetComponent<Marker>();
    GameObject* left = page->transform()->Find("Left")->gameObject();
    GameObject* right = page->transform()->Find("Right")->gameObject();
    EXPECT_EQ(m->awakeCalls, 1);
    EXPECT_EQ(m->target.get(), right) << "copy " << copy;
    EXPECT_EQ(m->peer.get(), left->GetComponent<Marker>()) << "a component reference moves to the copy's component";
    EXPECT_EQ(m->others[0].get(), left);
    // The empty name resolved to the template's root, so in the copy it must be the copy's root.
    EXPECT_EQ(m->others[1].get(), page);
    EXPECT_EQ(left->GetComponent<Marker>()->target.get(), right) << "a child pointing at its sibling";
    EXPECT_EQ(left->GetComponent<Marker>()->others[0].get(), outside) << "outside references stay";
    EXPECT_EQ(m->clip, templ->GetComponent<Marker>()->clip) << "asset references stay";
    m->onPoke.Invoke();
    // Each copy has its own Left, so the count is 1 in both rounds; a binding still aimed at the
    // template would raise the count checked below instead.
    EXPECT_EQ(left->GetComponent<Marker>()->pokes, 1) << "event bindings move to the copy";
    EXPECT_EQ(leftTemplate->pokes, 0);
  }
}

// A binding's argument may name an object of the file; in a copy it names the copy's object, as
// the binding's target does.
TEST_F(ObjectBuilderTest, AnObjectArgumentOfABindingFollowsTheCopy) {
  // Both the target and the argument are references here: the target is the root's own Marker, the
  // argument its child Right.
  BuildResult r = Build(R"(name: Page
components:
  - type: Marker
    onPoke: [{object: "", component: Marker, method: PokeWith, argument: {object: Right}}]
children:
  - name: Right
)");
  ASSERT_TRUE(r.ok()) << r.errors[0];
  GameObject* templ = r.roots[0];
  auto* m = templ->GetComponent<Marker>();
  // Bindings work on the template too, where the argument is the template's own child.
  m->onPoke.Invoke();
  EXPECT_EQ(m->pokedWith, templ->transform()->Find("Right")->gameObject());
  GameObject* copy = world.Instantiate(*templ);
  auto* copied = copy->GetComponent<Marker>();
  copied->onPoke.Invoke();
  // Compared with the copy's Right: an ObjectId carried over unchanged would still look up the
  // template's child.
  EXPECT_EQ(copied->pokedWith, copy->transform()->Find("Right")->gameObject());

  BuildResult bad = Build(R"(name: Page
components:
  - type: Marker
    onPoke: [{object: "", method: PokeWith, argument: {object: Nope}}]
)");
  // Exactly one error: the unknown argument object is reported once.
  ASSERT_EQ(bad.errors.size(), 1u);
  EXPECT_NE(bad.errors[0].find("no object 'Nope' in this file"), std::string::npos) << bad.errors[0];
}

TEST_F(ObjectBuilderTest, BadFilesAreRefusedWithExactMessages) {
  struct Case {
    const char* yaml;
    const char* message;
  };
  // Only the first error of each file is compared, as a whole string. The position is that of the
  // bad value, or of the key when the key is unknown: "    speed: " takes 11 characters, so 'fast'
  // is at column 12. A suggestion is expected where a known name is close to the one given.
  const Case cases[] = {
      {"name: [unclosed", "Pages/Test.yaml:1:1: bad YAML: end of sequence flow not found"},
      {"name: A\ncomponents:\n  - type: Markr\n", "Pages/Test.yaml:3:11: A: unknown component type 'Markr' (did you mean 'Marker'?)"},
      {"name: A\ncomponents:\n  - type: Marker\n    sped: 2\n",
       "Pages/Test.yaml:4:5: A (Marker): unknown field 'sped' (did you mean 'speed'?)"},
      {"name: A\ncomponents:\n  - type: Marker\n    speed: fast\n",
       "Pages/Test.yaml:4:12: Marker.speed: expected a number, found 'fast'"},
      {"name: A\ncomponents:\n  - type: Marker\n    count: 2.5\n",
       "Pages/Test.yaml:4:12: Marker.count: expected an integer, found '2.5'"},
      {"name: A\ncomponents:\n  - type: Marker\n    target: {object: Nope}\n",
       "Pages/Test.yaml:4:13: Marker.target: no object 'Nope' in this file"},
      {"name: A\ncomponents:\n  - type: Marker\n    side: Lefft\n",
       "Pages/Test.yaml:4:11: Marker.side: unknown Side member 'Lefft' (did you mean 'Left'?); members: Up, Down, "
       "Left, Right"},
      {"name: A\ncomponents:\n  - type: Marker\n    offset: [1, 2]\n",
       "Pages/Test.yaml:4:13: Marker.offset: expected Vector3 as a list of 3 numbers, found a list"},
      {"name: A\nchildern: []\n", "Pages/Test.yaml:2:1: A: unknown key 'childern' (did you mean 'children'?)"},
      {"components: []\n", "Pages/Test.yaml:1:1: an object needs a 'name'"},
      {"name: A\nlayer: 40\n", "Pages/Test.yaml:2:8: A.layer: a layer is 0..31, found 40"},
      {"name: A\ncomponents:\n  - type: Marker\n    peer: {object: \"\", component: Camera}\n",
       "Pages/Test.yaml:4:11: Marker.peer: object '' has no component Camera"},
  };
  for (const auto& c : cases) {
    // Counted before the build, so that objects left over from a half-built tree would show as a
    // difference afterwards.
    size_t before = world.rootObjects().size();
    BuildResult r = Build(c.yaml);
    ASSERT_FALSE(r.ok()) << c.yaml;
    EXPECT_EQ(r.errors[0], c.message) << c.yaml;
    EXPECT_TRUE(r.roots.empty());
    EXPECT_EQ(world.rootObjects().size(), before);
  }
}

}  // namespace
}  // namespace engine
