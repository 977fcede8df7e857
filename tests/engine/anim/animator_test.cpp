/*
 * Drives an Animator through frames of a small world, then reads its states from content values.
 * Play picks a state by name, on a given layer or on the first layer that has it, and poses the
 * objects at once; each frame then moves the time on by 1/60 s. Normalised time is a fraction of
 * the clip's length, and each layer keeps its own state and time. AnimatorTest builds a fresh
 * world and cube for each test, while the content tests build ContentValue trees by hand and
 * collect the errors in a RecordingContext.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/color_target.h"
#include "engine/anim/register_anim.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"

namespace engine {
namespace {

// The target for the "alpha" track. White at the start, so the fade can be told apart from a
// change to the other channels.
class Tint : public Component, public ColorTarget {
  ENGINE_COMPONENT(Tint, Component)
 public:
  Color color = Color::white();
  Color GetColor() const override { return color; }
  void SetColor(const Color& c) override { color = c; }
};

// Poses a state at a fixed normalised time every frame, as a display driving a flap would.
class Poser : public Behaviour {
  ENGINE_COMPONENT(Poser, Behaviour)
 public:
  Ref<Animator> animator;
  std::string state;
  float value = 0;
  void Update() override {
    // Layer -1 leaves the choice of layer to Play. Calling this each frame sets the time anew, so
    // whatever the animator advanced in between must not show.
    if (animator) animator->Play(state, -1, value);
  }
};

// Builds a clip that states can share, hence the pointer to const. A refused track is reported as
// a test failure but does not stop the test.
std::shared_ptr<const AnimationClip> MakeClip(
    float length, AnimationWrap wrap,
    std::initializer_list<std::tuple<const char*, const char*, std::vector<std::vector<float>>>> tracks) {
  auto clip = std::make_shared<AnimationClip>();
  clip->wrap = wrap;
  for (const auto& [path, property, keys] : tracks) EXPECT_EQ(clip->AddTrack(path, property, keys), "");
  // Set after the tracks, because AddTrack stretches the length to the last key and the caller's
  // length has to win.
  clip->length = length;
  return clip;
}

// A cube with one flap: "Open" moves the flap from (0,0,0) to (2,4,0) and fades it out over 2 s.
class AnimatorTest : public ::testing::Test {
 protected:
  // Builds Cube > Flap > Left, with the animator on the cube, so track paths start at "Flap". The
  // member flap is the object "Left", not "Flap".
  void SetUp() override {
    cube = world.CreateGameObject("Cube");
    GameObject* holder = world.CreateGameObject("Flap");
    flap = world.CreateGameObject("Left");
    holder->transform()->SetParent(cube->transform());
    flap->transform()->SetParent(holder->transform());
    tint = flap->AddComponent<Tint>();
    animator = cube->AddComponent<Animator>();
    // The keys span the whole length, so at normalised time t the flap is at (2t, 4t, 0) with
    // alpha 1 - t. "Open" is not a default state, so nothing plays until a test asks for it.
    animator->AddState("Open", MakeClip(2, AnimationWrap::Once,
                                        {{"Flap/Left", "localPosition", {{0, 0, 0, 0}, {2, 2, 4, 0}}},
                                         {"Flap/Left", "alpha", {{0, 1}, {2, 0}}}}));
  }

  Vector3 flapPosition() const { return flap->transform()->localPosition(); }

  World world;
  GameObject* cube = nullptr;
  GameObject* flap = nullptr;
  Tint* tint = nullptr;
  Animator* animator = nullptr;
};

// No frame runs between Play and the checks, so the pose must come from Play itself. The clip does
// not loop, so 1.7 shows its end and -0.3 its start.
TEST_F(AnimatorTest, PlayAtANormalisedTimePosesAtOnce) {
  struct Case {
    float normalizedTime;
    Vector3 position;
    float alpha;
  };
  const Case cases[] = {{0.0f, {0, 0, 0}, 1.0f},
                        {0.5f, {1, 2, 0}, 0.5f},
                        {1.0f, {2, 4, 0}, 0.0f},
                        {1.7f, {2, 4, 0}, 0.0f},
                        {-0.3f, {0, 0, 0}, 1.0f}};
  for (const Case& c : cases) {
    animator->Play("Open", -1, c.normalizedTime);
    EXPECT_EQ(flapPosition(), c.position) << c.normalizedTime;
    EXPECT_FLOAT_EQ(tint->color.a, c.alpha) << c.normalizedTime;
    EXPECT_FLOAT_EQ(tint->color.g, 1.0f);  // alpha alone leaves the other channels
  }
  animator->Play("Open", -1, 0.5f);
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.5f);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Open");
}

TEST_F(AnimatorTest, PlayFromStartAdvancesWithFramesAndStopsAtTheEnd) {
  world.RunFrames(2);  // the animator has run; nothing plays yet
  EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0).valid);

  animator->Play("Open");
  EXPECT_EQ(flapPosition(), Vector3(0, 0, 0));
  world.RunFrames(30);  // 0.5 s of 2 s
  // 30 frames are 0.5 s, a quarter of the 2 s clip: x is 2 * 0.25 = 0.5 and alpha is 0.75.
  EXPECT_NEAR(animator->normalizedTime(), 0.25f, 1e-5f);
  EXPECT_NEAR(flapPosition().x, 0.5f, 1e-5f);
  EXPECT_NEAR(tint->color.a, 0.75f, 1e-5f);
  EXPECT_TRUE(animator->IsPlaying());

  // 130 frames in all are about 2.17 s, past the end, so the time must stop at exactly 1 and the
  // state no longer counts as playing.
  world.RunFrames(100);
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 1.0f);
  EXPECT_EQ(flapPosition(), Vector3(2, 4, 0));
  EXPECT_FALSE(animator->IsPlaying());

  animator->Play("Open");  // again from its start
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.0f);
  EXPECT_EQ(flapPosition(), Vector3(0, 0, 0));
}

TEST_F(AnimatorTest, PosedEveryFrameShowsExactlyThatTimeWhateverTheOrderOfCalls) {
  // One poser created before the animator runs its update, one after: neither drifts by a frame.
  GameObject* other = world.CreateGameObject("Other");
  auto* otherAnimator = other->AddComponent<Animator>();
  otherAnimator->AddState("Open",
                          MakeClip(2, AnimationWrap::Once, {{"", "localPosition.x", {{0, 0}, {2, 2}}}}));
  GameObject* posers = world.CreateGameObject("Posers");
  auto* late = posers->AddComponent<Poser>();
  late->animator = animator;
  late->state = "Open";
  late->value = 0.5f;
  GameObject* early = world.CreateGameObject("EarlyPoser");
  auto* first = early->AddComponent<Poser>();
  first->animator = otherAnimator;
  first->state = "Open";
  first->value = 0.25f;

  // One frame of drift would add (1/60) / 2, about 0.008, to the normalised time, far more than
  // these comparisons allow.
  world.RunFrames(10);
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.5f);
  EXPECT_EQ(flapPosition(), Vector3(1, 2, 0));
  EXPECT_FLOAT_EQ(otherAnimator->normalizedTime(), 0.25f);
  EXPECT_FLOAT_EQ(other->transform()->localPosition().x, 0.5f);
}

TEST_F(AnimatorTest, LayersAreSearchedInOrderWhenNoLayerIsGiven) {
  // The last argument of AddState is the layer. The highest one used here is 3, so the animator
  // has 4 layers, counting those without a state.
  animator->AddState("Blink", MakeClip(1, AnimationWrap::Loop, {{"", "localScale.x", {{0, 1}, {1, 3}}}}), 2);
  animator->AddState("Wave", MakeClip(1, AnimationWrap::Once, {{"", "localScale.y", {{0, 1}, {1, 5}}}}), 3);
  // "Wave" goes on layer 3 first and on layer 1 second, with different end values. A y scale of 9
  // rather than 5 then proves that the layer number decides, not the order of adding.
  animator->AddState("Wave", MakeClip(1, AnimationWrap::Once, {{"", "localScale.y", {{0, 1}, {1, 9}}}}), 1);
  EXPECT_EQ(animator->layerCount(), 4);
  EXPECT_TRUE(animator->HasState("Blink"));
  EXPECT_TRUE(animator->HasState("Blink", 2));
  EXPECT_FALSE(animator->HasState("Blink", 0));

  animator->Play("Blink", -1, 0.5f);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(2).name, "Blink");
  EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0).valid);
  EXPECT_FLOAT_EQ(cube->transform()->localScale().x, 2.0f);

  animator->Play("Wave", -1, 1.0f);  // the lower layer of the two that have it
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(1).name, "Wave");
  EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(3).valid);
  EXPECT_FLOAT_EQ(cube->transform()->localScale().y, 9.0f);

  // Both layers keep playing side by side.
  animator->Play("Open", -1, 1.0f);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(2).name, "Blink");
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Open");
}

// Warnings are counted by what is missing: "Opne" asked for twice gives one line, and "Open" on
// layer 4 gives another, since that layer lacks it. A refused Play leaves the running state and
// its time alone.
TEST_F(AnimatorTest, UnknownStateWarnsOnceAndChangesNothing) {
  animator->Play("Open", -1, 0.5f);
  LogCapture log;
  animator->Play("Opne");
  animator->Play("Opne");
  animator->Play("Open", 4);
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Cube (Animator): no animation state 'Opne'"));
  EXPECT_TRUE(log.Contains("Cube (Animator): no animation state 'Open' on layer 4"));
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.5f);
}

TEST_F(AnimatorTest, LoopingStateWrapsAndCountsPasses) {
  animator->AddState("Spin", MakeClip(1, AnimationWrap::Loop, {{"", "localPosition.z", {{0, 0}, {1, 10}}}}),
                     1);
  animator->Play("Spin");
  world.RunFrames(90);  // 1.5 passes
  // The normalised time keeps counting passes and is not wrapped; only the pose is. 1.5 passes
  // show the clip at 0.5, where z is 5.
  EXPECT_NEAR(animator->normalizedTime(1), 1.5f, 1e-4f);
  EXPECT_NEAR(cube->transform()->localPosition().z, 5.0f, 1e-3f);
  EXPECT_TRUE(animator->IsPlaying(1));
  animator->Play("Spin", -1, 1.0f);  // a whole pass shows the end
  EXPECT_FLOAT_EQ(cube->transform()->localPosition().z, 10.0f);
}

// While disabled, Play still records the state and its time but moves nothing, and frames do not
// advance it. Enabling it again carries on from the recorded time.
TEST_F(AnimatorTest, DisabledAnimatorNeitherPosesNorAdvances) {
  animator->SetEnabled(false);
  animator->Play("Open", -1, 0.5f);
  EXPECT_EQ(flapPosition(), Vector3(0, 0, 0));
  world.RunFrames(30);
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.5f);
  EXPECT_EQ(flapPosition(), Vector3(0, 0, 0));

  animator->SetEnabled(true);
  world.Step();
  // One step of 1/60 s in a 2 s clip adds half of 1/60 to the normalised time, and x, which covers
  // 2 units, grows by 1/60.
  EXPECT_NEAR(animator->normalizedTime(), 0.5f + (1.0f / 60.0f) / 2.0f, 1e-5f);
  EXPECT_NEAR(flapPosition().x, 1.0f + 1.0f / 60.0f, 1e-4f);
}

TEST_F(AnimatorTest, DefaultStateAndSpeedParameter) {
  auto clip = MakeClip(1, AnimationWrap::Loop, {{"", "localPosition.y", {{0, 0}, {1, 1}}}});
  // The last argument makes this the default state of its layer, so it starts with the frames and
  // needs no Play.
  ASSERT_TRUE(animator->AddState("Idle", clip, 1, true));
  // The state now takes its speed from a parameter. One that was never set reads as 0, so the
  // state is current but stands still until SetFloat.
  animator->states.back().speedParameter = "pace";
  world.RunFrames(30);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(1).name, "Idle");
  EXPECT_FLOAT_EQ(animator->normalizedTime(1), 0.0f);  // no pace set: speed 0

  animator->SetFloat("pace", 2.0f);
  EXPECT_TRUE(animator->HasParameter("pace"));
  EXPECT_FLOAT_EQ(animator->GetFloat("pace"), 2.0f);
  EXPECT_FLOAT_EQ(animator->GetFloat("none"), 0.0f);
  world.RunFrames(15);  // 0.25 s at double speed
  // 15 frames are 0.25 s, doubled to 0.5 s by the pace, which is half of the 1 s clip.
  EXPECT_NEAR(animator->normalizedTime(1), 0.5f, 1e-4f);
  EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0).valid);  // layer 0 has no default
}

TEST_F(AnimatorTest, AddStateRefusesBadLayersAndMissingClips) {
  LogCapture log;
  // kMaxLayers is itself out of range, as layers count from 0. Each refusal logs one line and adds
  // nothing, so only the "Open" from SetUp is left.
  EXPECT_FALSE(animator->AddState("Far", MakeClip(1, AnimationWrap::Once, {}), Animator::kMaxLayers));
  EXPECT_FALSE(animator->AddState("Empty", nullptr));
  EXPECT_EQ(animator->states.size(), 1u);
  EXPECT_EQ(log.lines().size(), 2u);
}

// A copy takes over the states and parameters but not what is playing. The clips are shared, which
// works because they are const and hold paths instead of objects.
TEST_F(AnimatorTest, CopyHasTheStatesAndPlaysNothing) {
  animator->Play("Open", -1, 0.5f);
  animator->SetFloat("pace", 3);
  GameObject* copy = world.Instantiate(*cube);
  auto* copied = copy->GetComponent<Animator>();
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->HasState("Open"));
  EXPECT_EQ(copied->states[0].clip, animator->states[0].clip);  // shared, not copied
  EXPECT_FALSE(copied->GetCurrentAnimatorStateInfo(0).valid);
  EXPECT_FLOAT_EQ(copied->GetFloat("pace"), 3.0f);
  copied->Play("Open", -1, 1.0f);
  // Each animator resolves "Flap/Left" below its own object, so the copy's flap goes to the end
  // while the original stays at its halfway pose.
  EXPECT_EQ(copy->transform()->Find("Flap/Left")->localPosition(), Vector3(2, 4, 0));
  EXPECT_EQ(flapPosition(), Vector3(1, 2, 0));
}

TEST_F(AnimatorTest, PlayIsCallableByName) {
  // A registry of its own shows what RegisterAnimComponents adds, independent of the global one.
  Registry registry;
  RegisterAnimComponents(registry);
  ASSERT_NE(registry.Find("Animator"), nullptr);
  ASSERT_NE(registry.FindField(Animator::StaticType(), "states"), nullptr);
  // Only the state's name is passed, so the layer and time take Play's defaults.
  EXPECT_TRUE(CallMethodByName(*animator, "Play", MethodArg(std::string("Open"))));
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Open");
}

// ---- content ----

ContentValue S(std::string text) { return ContentValue::Scalar(std::move(text), 7, 3); }
ContentValue Seq(std::vector<ContentValue> items) {
  ContentValue v;
  v.kind = ContentValue::Kind::Sequence;
  v.items = std::move(items);
  return v;
}
ContentValue Map(std::vector<std::pair<std::string, ContentValue>> entries) {
  ContentValue v;
  v.kind = ContentValue::Kind::Map;
  v.entries = std::move(entries);
  return v;
}
// Numbers are given as text, as scalars in content are, so turning them into floats is part of
// what is tested. That also lets a case pass "x" as a number.
ContentValue Key(std::initializer_list<const char*> numbers) {
  std::vector<ContentValue> items;
  for (const char* n : numbers) items.push_back(S(n));
  return Seq(std::move(items));
}

// Collects each failure and returns, so a reader carries on after an error and one read can leave
// several messages. References and assets come out null, which is enough because the states here
// use neither.
class RecordingContext : public FieldContext {
 public:
  void Fail(const ContentValue&, const std::string& message) override { errors.push_back(message); }
  void ResolveReference(const ContentValue&, const TypeInfo*, std::function<void(Object*)> assign) override {
    assign(nullptr);
  }
  std::shared_ptr<Asset> LoadAsset(const ContentValue&, std::type_index) override { return nullptr; }
  std::string all() const {
    std::string s;
    for (const auto& e : errors) s += e + "\n";
    return s;
  }
  std::vector<std::string> errors;
};

// Sets every entry to something other than what a bare state gets. The length of 1 is longer than
// the keys, which end at 0.5, and the second track has no path, so it drives the animator's own
// object.
ContentValue FadeState() {
  return Map(
      {{"name", S("Fade")},
       {"layer", S("1")},
       {"wrap", S("ClampForever")},
       {"speed", S("2")},
       {"default", S("true")},
       {"tracks", Seq({Map({{"path", S("Flap/Left")},
                            {"property", S("alpha")},
                            {"keys", Seq({Key({"0", "1"}), Key({"0.5", "0"})})}}),
                       Map({{"property", S("localScale")}, {"keys", Seq({Key({"0", "1", "1", "1"})})}})})},
       {"length", S("1")}});
}

TEST(AnimatorContentTest, ReadsStatesFromContent) {
  RecordingContext ctx;
  std::vector<AnimatorState> states;
  FieldTraits<std::vector<AnimatorState>>::Read(states, Seq({FadeState(), Map({{"name", S("Still")}})}), ctx);
  ASSERT_TRUE(ctx.errors.empty()) << ctx.all();
  ASSERT_EQ(states.size(), 2u);
  const AnimatorState& fade = states[0];
  EXPECT_EQ(fade.name, "Fade");
  EXPECT_EQ(fade.layer, 1);
  EXPECT_EQ(fade.speed, 2.0f);
  EXPECT_TRUE(fade.isDefault);
  ASSERT_NE(fade.clip, nullptr);
  EXPECT_EQ(fade.clip->length, 1.0f);  // given, though the keys end at 0.5
  EXPECT_EQ(fade.clip->wrap, AnimationWrap::ClampForever);
  ASSERT_EQ(fade.clip->tracks.size(), 2u);
  EXPECT_EQ(fade.clip->tracks[0].path, "Flap/Left");
  EXPECT_EQ(fade.clip->tracks[1].path, "");
  // A state with only a name still gets a clip, an empty one of length 0, so its clip pointer can
  // be followed.
  EXPECT_EQ(states[1].clip->length, 0.0f);
  EXPECT_EQ(FieldTraits<AnimatorState>::Dump(fade),
            "{name: Fade, layer: 1, length: 1, wrap: ClampForever, tracks: 2}");

  // The clip drives a live object; a track whose path is missing there is named once.
  World world;
  GameObject* cube = world.CreateGameObject("Cube");
  auto* animator = cube->AddComponent<Animator>();
  animator->states = states;
  // The scale track has a single key of 1, so the cube must start at another scale for the change
  // to show.
  cube->transform()->SetLocalScale({2, 2, 2});
  LogCapture log;
  // This cube has no children, so the alpha track finds no object while the scale track still
  // works. Two calls at different times must give one line, not one per pose.
  animator->Play("Fade", -1, 0.25f);
  animator->Play("Fade", -1, 0.5f);
  EXPECT_EQ(cube->transform()->localScale(), Vector3(1, 1, 1));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(
      log.lines()[0].text,
      "Cube (Animator): animation state 'Fade' cannot drive 'alpha' at 'Flap/Left': no object at this path");
}

// Each case must leave a message that contains its fragment. Other messages beside it do not fail
// the test.
TEST(AnimatorContentTest, BadStatesNameTheProblem) {
  // Starts from a state that is valid with its name alone, so the added entry is the only thing
  // that can be wrong.
  auto withEntry = [](std::string key, ContentValue value) {
    ContentValue state = Map({{"name", S("Open")}});
    state.entries.emplace_back(std::move(key), std::move(value));
    return state;
  };
  auto track = [](const char* property, ContentValue keys) {
    return Seq({Map({{"property", S(property)}, {"keys", std::move(keys)}})});
  };
  struct Case {
    ContentValue states;
    const char* mention;
  };
  // 40 and -1 try both sides of the layer range. Key {0, 1, 2} has one value too many for alpha,
  // which takes a time and 1 value. The two states named "Open" clash because a state without a
  // layer goes on layer 0.
  const Case cases[] = {
      {Seq({withEntry("lenght", S("1"))}), "unknown animation state key 'lenght' (did you mean 'length'?)"},
      {Seq({Map({{"layer", S("0")}})}), "needs a 'name'"},
      {Seq({withEntry("layer", S("40"))}), "the layer must be a whole number from 0 to 31"},
      {Seq({withEntry("layer", S("-1"))}), "the layer must be"},
      {Seq({withEntry("wrap", S("Loops"))}), "unknown wrap 'Loops' (did you mean 'Loop'?)"},
      {Seq({withEntry("length", S("-2"))}), "must not be negative"},
      {Seq({withEntry("speed", S(".inf"))}), "finite number"},
      {Seq({withEntry("tracks", track("postion", Seq({Key({"0", "1"})})))}),
       "track 1: unknown animated property"},
      {Seq({withEntry("tracks", track("alpha", Seq({Key({"0", "1", "2"})})))}), "expected [time, 1 value]"},
      {Seq({withEntry("tracks", track("alpha", Seq({Key({"0", "x"})})))}), "expected a number, found 'x'"},
      {Seq({withEntry("tracks", track("alpha", S("0")))}), "needs 'keys'"},
      {Seq({withEntry("tracks", Seq({Map({{"property", S("alpha")}, {"key", S("1")}})}))}),
       "unknown animation track key 'key' (did you mean 'keys'?)"},
      {Seq({Map({{"name", S("Open")}}), Map({{"name", S("Open")}})}),
       "a second animation state named 'Open' on layer 0"},
      {S("Open"), "expected a list of animation states"},
  };
  for (const Case& c : cases) {
    RecordingContext ctx;
    std::vector<AnimatorState> states;
    FieldTraits<std::vector<AnimatorState>>::Read(states, c.states, ctx);
    EXPECT_NE(ctx.all().find(c.mention), std::string::npos)
        << "wanted: " << c.mention << "\ngot: " << ctx.all();
  }
  // Two states of one name on different layers are fine.
  RecordingContext ctx;
  std::vector<AnimatorState> states;
  // The same name as the state beside it, but on layer 1 instead of 0: the name and layer together
  // must be unique, not the name alone.
  ContentValue other = Map({{"name", S("Open")}, {"layer", S("1")}});
  FieldTraits<std::vector<AnimatorState>>::Read(states, Seq({Map({{"name", S("Open")}}), other}), ctx);
  EXPECT_TRUE(ctx.errors.empty()) << ctx.all();
}

}  // namespace
}  // namespace engine
