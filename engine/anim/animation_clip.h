#pragma once
// Keyframed animation clips: tracks of linearly interpolated keys on properties of an object and
// its children. A track names its target by a path relative to the animated object ("" is the
// object itself, "Flap/Left" a grandchild) and one of these properties:
//
//   localPosition, localScale            3 values; ".x" ".y" ".z" drive one
//   localRotation (= localEulerAngles)   3 Euler degrees, interpolated as angles (not quaternions)
//   color                                4 values; ".r" ".g" ".b" ".a" drive one; "alpha" = "color.a"
//                                        (the first component of the target implementing ColorTarget)
//   active                               1 value, stepped: the object is active while it is >= 0.5
//   Type.field                           a registered field of a component on the target, through
//                                        the component registry: float, int (rounded), bool
//                                        (stepped, >= 0.5), Vector2/3/4 or Color
//
// Before its first key a track holds the first key's values, after its last key the last key's.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Transform;

enum class AnimationWrap {
  Once,          // plays to the end and stops there, holding the last pose (normalised time 1)
  Loop,          // starts over at the end; normalised time keeps counting (2.25 = third pass, 25 %)
  ClampForever,  // holds the last pose while its time keeps running (normalised time above 1)
};

enum class AnimatedProperty { LocalPosition, LocalRotation, LocalScale, Color, Active, ComponentField };

struct AnimationTrack {
  std::string path;
  std::string property;  // as written: "localPosition.x", "alpha", "CanvasGroup.alpha"

  // What the property text resolved to.
  AnimatedProperty kind = AnimatedProperty::LocalPosition;
  int firstChannel = 0;       // first channel driven (x = 0, y = 1, z = 2; r g b a = 0..3)
  int channels = 3;           // values per key
  std::string componentType;  // ComponentField only
  std::string field;
  std::string fieldKind;  // the registry's kind name: "float", "int", "bool", "Vector3", "Color", ...

  std::vector<float> times;   // ascending
  std::vector<float> values;  // `channels` per key

  // Whether the track jumps from key to key instead of interpolating.
  bool stepped() const;
  // The track's values at `time` seconds into `out` (`channels` floats).
  void Sample(float time, float* out) const;
};

// Resolves a property text into the track's kind, channels and field. "" on success, else why it
// is not a property (naming the valid ones). Component fields are checked against the global
// component registry, so their types must be registered first.
std::string ParseAnimatedProperty(std::string_view text, AnimationTrack& track);

struct AnimationClip {
  std::string name;
  float length = 0;  // seconds; AddTrack extends it to the last key
  AnimationWrap wrap = AnimationWrap::Once;
  std::vector<AnimationTrack> tracks;

  // Adds a track from keys written as [time, value...]. "" on success, else what is wrong (the
  // clip is then unchanged): an unknown property, a key with the wrong number of values, times
  // that are negative, not finite or going backwards, or values that are not finite.
  std::string AddTrack(std::string path, std::string_view property,
                       const std::vector<std::vector<float>>& keys);

  bool loops() const { return wrap == AnimationWrap::Loop; }
  // The time within the clip that `time` seconds of play show: wrapped when looping (a whole
  // number of passes shows the end, not the start), clamped to [0, length] otherwise.
  float PoseTime(float time) const;

  // Poses `root` and its children at `time` seconds (PoseTime applied). Tracks whose target
  // object or component is missing are skipped; `onMissing` (may be null) hears about each.
  using MissingTargetFn = std::function<void(const AnimationTrack&, std::string_view what)>;
  void Apply(Transform& root, float time, const MissingTargetFn& onMissing = {}) const;
};

}  // namespace engine
