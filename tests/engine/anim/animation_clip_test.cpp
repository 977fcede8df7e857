/*
 * Checks the path from a property text and a list of keys to changed objects.
 * ParseAnimatedProperty turns the text into a track's kind and channel range, AddTrack checks the
 * keys and stretches the clip, Sample blends between keys, PoseTime folds a play time into the
 * clip, and Apply finds each track's object below a root and writes the sampled channels. Most
 * tests are tables of cases, with a fresh track or clip for each case. The tests that name Gauge's
 * fields must call RegisterGauge first, because those fields are looked up by name in the global
 * registry.
 */
#include "engine/anim/animation_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/anim/color_target.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"

namespace engine {
namespace {

// A component with registered fields of every animatable kind, and one that is not animatable.
class Gauge : public Component {
  ENGINE_COMPONENT(Gauge, Component)
 public:
  float level = 0;
  int steps = 0;
  bool lit = false;
  Vector3 offset;
  std::string label;
};

// Gives Apply a ColorTarget to write through. It starts white, so a channel that no track drives
// still reads 1.
class Tint : public Component, public ColorTarget {
  ENGINE_COMPONENT(Tint, Component)
 public:
  Color color = Color::white();
  Color GetColor() const override { return color; }
  void SetColor(const Color& c) override { color = c; }
};

// The global registry outlives a single test, so the static flag makes this add Gauge only once,
// however many tests call it and in whatever order they run.
void RegisterGauge() {
  static bool done = false;
  if (done) return;
  done = true;
  Registry::Global()
      .Add<Gauge>()
      .Field("level", &Gauge::level)
      .Field("steps", &Gauge::steps)
      .Field("lit", &Gauge::lit)
      .Field("offset", &Gauge::offset)
      .Field("label", &Gauge::label);
}

TEST(AnimatedPropertyTest, ResolvesPropertyTexts) {
  RegisterGauge();
  struct Case {
    const char* text;
    AnimatedProperty kind;
    // The range of channels the track drives: "localPosition.y" starts at 1 and is 1 wide, while
    // the whole of "color" starts at 0 and is 4 wide. "alpha" is the colour's channel 3 under a
    // name of its own.
    int first, channels;
  };
  const Case cases[] = {
      {"localPosition", AnimatedProperty::LocalPosition, 0, 3},
      {"localPosition.y", AnimatedProperty::LocalPosition, 1, 1},
      {"localScale.z", AnimatedProperty::LocalScale, 2, 1},
      {"localRotation", AnimatedProperty::LocalRotation, 0, 3},
      {"localEulerAngles.x", AnimatedProperty::LocalRotation, 0, 1},
      {"color", AnimatedProperty::Color, 0, 4},
      {"color.g", AnimatedProperty::Color, 1, 1},
      {"alpha", AnimatedProperty::Color, 3, 1},
      {"active", AnimatedProperty::Active, 0, 1},
      {"Gauge.level", AnimatedProperty::ComponentField, 0, 1},
      {"Gauge.offset", AnimatedProperty::ComponentField, 0, 3},
  };
  for (const Case& c : cases) {
    AnimationTrack track;
    EXPECT_EQ(ParseAnimatedProperty(c.text, track), "") << c.text;
    EXPECT_EQ(track.kind, c.kind) << c.text;
    EXPECT_EQ(track.firstChannel, c.first) << c.text;
    EXPECT_EQ(track.channels, c.channels) << c.text;
  }
}

// An empty return means success, so a refusal must be a message. Each case looks for a fragment of
// it, which leaves the rest of the wording free to change.
TEST(AnimatedPropertyTest, RefusesWhatCannotBeAnimatedAndSaysWhy) {
  RegisterGauge();
  struct Case {
    const char* text;
    const char* mention;
  };
  // The suggestion depends on which part is wrong: "Gauge.levle" has a known type and gets a field
  // name, "Gauges.level" gets a type name, and "Nowhere.level" only has to say that the type is
  // not registered.
  const Case cases[] = {
      {"localPositon", "did you mean 'localPosition'"},
      {"localPosition.w", "x, y or z"},
      {"color.x", "r, g, b or a"},
      {"Gauge.levle", "did you mean 'level'"},
      {"Gauge.label", "kind string cannot be animated"},
      {"Nowhere.level", "no component type 'Nowhere' is registered"},
      {"Gauges.level", "(did you mean 'Gauge'?)"},
      {"", "unknown animated property"},
  };
  for (const Case& c : cases) {
    AnimationTrack track;
    std::string error = ParseAnimatedProperty(c.text, track);
    EXPECT_NE(error.find(c.mention), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(AnimationTrackTest, InterpolatesLinearlyAndHoldsTheEndKeys) {
  AnimationClip clip;
  // A key is its time followed by one value per channel, so {3, 4, 20, -2} means (4, 20, -2) at
  // time 3.
  ASSERT_EQ(clip.AddTrack("", "localPosition", {{1, 0, 10, 0}, {3, 4, 20, -2}}), "");
  const AnimationTrack& track = clip.tracks[0];
  struct Case {
    float time;
    Vector3 expected;
  };
  // Time 2.5 lies three quarters of the way from key 1 to key 3, so y is 10 + 0.75 * 10 = 17.5.
  // Times 0 and 9 fall outside the keys and take the nearest one.
  const Case cases[] = {{0, {0, 10, 0}},           {1, {0, 10, 0}},  {2, {2, 15, -1}},
                        {2.5f, {3, 17.5f, -1.5f}}, {3, {4, 20, -2}}, {9, {4, 20, -2}}};
  for (const Case& c : cases) {
    float v[3];
    track.Sample(c.time, v);
    EXPECT_FLOAT_EQ(v[0], c.expected.x) << c.time;
    EXPECT_FLOAT_EQ(v[1], c.expected.y) << c.time;
    EXPECT_FLOAT_EQ(v[2], c.expected.z) << c.time;
  }
  // The length is the time of the last key, not the distance of 2 between the first and the last.
  EXPECT_EQ(clip.length, 3.0f);
}

TEST(AnimationTrackTest, ActiveStepsFromKeyToKey) {
  AnimationClip clip;
  ASSERT_EQ(clip.AddTrack("", "active", {{0, 1}, {1, 0}, {2, 1}}), "");
  float v = -1;
  clip.tracks[0].Sample(0.99f, &v);
  EXPECT_EQ(v, 1.0f);
  clip.tracks[0].Sample(1.0f, &v);
  EXPECT_EQ(v, 0.0f);
  clip.tracks[0].Sample(1.5f, &v);
  EXPECT_EQ(v, 0.0f);
}

TEST(AnimationClipTest, AddTrackRefusesBadKeysAndKeepsTheClip) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::vector<std::vector<float>> keys;
    const char* mention;
  };
  // localScale has three channels, so a key needs four numbers and {0, 1, 2} is one short.
  // Messages count keys from 1, which makes the one that steps back from 1 to 0.5 "key 2".
  const Case cases[] = {
      {{}, "at least one key"},       {{{0, 1, 2}}, "expected [time, 3 values]"},
      {{{-1, 0, 0, 0}}, "0 or more"}, {{{1, 0, 0, 0}, {0.5f, 0, 0, 0}}, "key 2: times must not go backwards"},
      {{{0, nan, 0, 0}}, "finite"},   {{{nan, 0, 0, 0}}, "time must be"},
  };
  for (const Case& c : cases) {
    AnimationClip clip;
    // A length set beforehand shows whether a refused track left a trace: the keys that go
    // backwards start at time 1, which would have stretched the clip past 0.25.
    clip.length = 0.25f;
    std::string error = clip.AddTrack("", "localScale", c.keys);
    EXPECT_NE(error.find(c.mention), std::string::npos) << error;
    EXPECT_TRUE(clip.tracks.empty());
    EXPECT_EQ(clip.length, 0.25f);
  }
}

// With a length of 2, a loop takes 4.5 to 0.5 and -0.5 to 1.5, while Once clamps to the range from
// 0 to 2. A clip of length 0 gives 0 for a late time.
TEST(AnimationClipTest, PoseTimeWrapsLoopsAndClampsTheRest) {
  AnimationClip clip;
  clip.length = 2;
  clip.wrap = AnimationWrap::Loop;
  EXPECT_FLOAT_EQ(clip.PoseTime(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(clip.PoseTime(4.5f), 0.5f);
  EXPECT_FLOAT_EQ(clip.PoseTime(2.0f), 2.0f);  // a whole pass shows the end, not the start
  EXPECT_FLOAT_EQ(clip.PoseTime(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(clip.PoseTime(-0.5f), 1.5f);
  clip.wrap = AnimationWrap::Once;
  EXPECT_FLOAT_EQ(clip.PoseTime(4.5f), 2.0f);
  EXPECT_FLOAT_EQ(clip.PoseTime(-1.0f), 0.0f);
  clip.length = 0;
  EXPECT_FLOAT_EQ(clip.PoseTime(3.0f), 0.0f);
}

TEST(AnimationClipTest, AppliesEveryKindOfTrackToTheRightObjects) {
  RegisterGauge();
  World world;
  GameObject* root = world.CreateGameObject("Root");
  // Mind the names: flap is the object called "Left", and holder is its parent, called "Flap". The
  // track paths below use the object names.
  GameObject* flap = world.CreateGameObject("Left");
  GameObject* holder = world.CreateGameObject("Flap");
  holder->transform()->SetParent(root->transform());
  flap->transform()->SetParent(holder->transform());
  auto* tint = flap->AddComponent<Tint>();
  auto* gauge = root->AddComponent<Gauge>();
  // Values other than zero in x and z show that a track for y alone keeps what was there.
  flap->transform()->SetLocalPosition({7, 8, 9});

  AnimationClip clip;
  // Paths start below the transform given to Apply, and an empty path means that transform's own
  // object.
  ASSERT_EQ(clip.AddTrack("Flap/Left", "localPosition.y", {{0, 0}, {1, 2}}), "");
  ASSERT_EQ(clip.AddTrack("Flap/Left", "alpha", {{0, 1}, {1, 0}}), "");
  ASSERT_EQ(clip.AddTrack("Flap", "localRotation", {{0, 0, 0, 0}, {1, 0, 0, 90}}), "");
  ASSERT_EQ(clip.AddTrack("", "Gauge.level", {{0, 0}, {1, 10}}), "");
  ASSERT_EQ(clip.AddTrack("", "Gauge.steps", {{0, 0}, {1, 10}}), "");
  ASSERT_EQ(clip.AddTrack("", "Gauge.lit", {{0, 0}, {0.5f, 1}}), "");
  ASSERT_EQ(clip.AddTrack("", "Gauge.offset", {{0, 0, 0, 0}, {1, 2, 4, 6}}), "");
  ASSERT_EQ(clip.AddTrack("Flap", "active", {{0, 1}, {0.75f, 0}}), "");
  ASSERT_EQ(clip.AddTrack("Missing/Child", "localScale", {{0, 1, 1, 1}}), "");

  std::vector<std::string> missing;
  // At 0.5 the linear tracks are halfway, so steps gets 5 and the rotation 45 degrees. The key
  // that sets lit falls exactly on 0.5 and counts, while the one that switches "Flap" off at 0.75
  // has not been reached.
  clip.Apply(*root->transform(), 0.5f,
             [&](const AnimationTrack& t, std::string_view) { missing.push_back(t.path); });

  EXPECT_EQ(flap->transform()->localPosition(), Vector3(7, 1, 9));  // only y is driven
  EXPECT_FLOAT_EQ(tint->color.a, 0.5f);
  EXPECT_FLOAT_EQ(tint->color.r, 1.0f);
  EXPECT_NEAR(holder->transform()->localEulerAngles().z, 45.0f, 1e-3f);
  EXPECT_FLOAT_EQ(gauge->level, 5.0f);
  EXPECT_EQ(gauge->steps, 5);
  EXPECT_TRUE(gauge->lit);
  EXPECT_EQ(gauge->offset, Vector3(1, 2, 3));
  EXPECT_TRUE(holder->activeSelf());
  // A path that leads nowhere is reported once in this pass and does not keep the other tracks
  // from being applied.
  EXPECT_EQ(missing, std::vector<std::string>{"Missing/Child"});

  // The callback may be left out, even with a track that finds no object. The alpha of "Left"
  // still reaches 0 although its parent is switched off in the same pass.
  clip.Apply(*root->transform(), 1.0f);
  EXPECT_FALSE(holder->activeSelf());
  EXPECT_FLOAT_EQ(tint->color.a, 0.0f);
}

// Here the object is found but has no ColorTarget, so the report has to name the missing colour
// instead of a path.
TEST(AnimationClipTest, ColorTrackWithoutAColourComponentIsReported) {
  World world;
  GameObject* root = world.CreateGameObject("Root");
  AnimationClip clip;
  ASSERT_EQ(clip.AddTrack("", "color", {{0, 1, 0, 0, 1}}), "");
  std::string what;
  clip.Apply(*root->transform(), 0,
             [&](const AnimationTrack&, std::string_view w) { what = std::string(w); });
  EXPECT_NE(what.find("colour"), std::string::npos);
}

}  // namespace
}  // namespace engine
