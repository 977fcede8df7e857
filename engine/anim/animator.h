#pragma once
// The animation state player. An Animator holds named states, each a clip on a layer; every
// layer plays at most one state at a time. Layers are applied in index order, so where two
// layers drive the same property the higher one wins (there is no blending).
//
//   animator->Play("Open");                 // from its start, on the first layer that has it
//   animator->Play("Iris", -1, 0.25f);      // posed at a quarter of its length, at once
//
// Per frame (while enabled and active) each layer's state advances by frame time x the
// animator's speed x the state's speed (x its speed parameter, when it names one), and the pose
// is written. A layer played during a frame starts advancing in the next one, so a state posed
// at a normalised time every frame shows exactly that time, whatever order the calls run in.
//
// Content (the "states" field):
//   states:
//     - name: Open
//       layer: 0                 # default 0
//       length: 0.5              # seconds; default: the last key's time
//       loop: false              # or wrap: Once | Loop | ClampForever (default Once)
//       speed: 1
//       speedParameter: openSpeed   # optional float parameter multiplying the speed
//       default: true            # entered by its layer when the animator first runs
//       tracks:
//         - path: Panel          # "" (default) is the animated object itself
//           property: localPosition
//           keys: [[0, 0, -100, 0], [0.5, 0, 0, 0]]    # [time, values...]
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {

struct AnimatorState {
  std::string name;
  int layer = 0;
  float speed = 1;
  std::string speedParameter;
  bool isDefault = false;
  // Shared: instantiated copies of an animator refer to the same immutable clip.
  std::shared_ptr<const AnimationClip> clip;
};

// What a layer is playing.
struct AnimatorStateInfo {
  bool valid = false;  // false when the layer plays nothing (or does not exist)
  std::string name;
  float normalizedTime = 0;  // see AnimationWrap for values above 1
  float length = 0;
  bool loop = false;
};

class Animator : public Behaviour {
  ENGINE_COMPONENT(Animator, Behaviour)

 public:
  // Layers beyond this are refused (a typo in content must not allocate thousands of layers).
  static constexpr int kMaxLayers = 32;
  static constexpr float kFromStart = -std::numeric_limits<float>::infinity();

  std::vector<AnimatorState> states;
  float speed = 1;

  Animator() = default;
  // A copy has the states, speed and parameters, and plays nothing yet.
  Animator(const Animator& other);

  // Adds (or replaces, by name and layer) a state. False with an error log line for a layer
  // outside 0..kMaxLayers-1 or a missing clip.
  bool AddState(std::string name, std::shared_ptr<const AnimationClip> clip, int layer = 0,
                bool isDefault = false);

  int layerCount() const;
  // On `layer`, or on any layer when it is -1.
  bool HasState(std::string_view name, int layer = -1) const;

  // Plays the state on the first layer that has it (layer -1) or on the given layer. From its
  // start by default; at a normalised time (0 start, 1 end) the pose is written at once. An
  // unknown state logs a warning (once per name) and changes nothing. While the animator is
  // disabled or inactive the state and time are taken but nothing is posed until it runs again.
  void Play(std::string_view state, int layer = -1, float normalizedTime = kFromStart);
  // The one-argument form for calls by name (bindable events, messages).
  void PlayState(const std::string& state) { Play(state); }

  void SetFloat(std::string_view name, float value);
  // 0 for a parameter never set.
  float GetFloat(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  // The current state's normalised time on the layer (0 when it plays nothing).
  float normalizedTime(int layer = 0) const { return GetCurrentAnimatorStateInfo(layer).normalizedTime; }
  // True while the layer's state still advances (a Once state that reached its end stops).
  bool IsPlaying(int layer = 0) const;

  // Advances every layer by `seconds` and writes the pose; Update does this with frame time.
  void Advance(float seconds);
  // Writes the current pose of every layer without advancing.
  void Evaluate();

  void Update() override;

 private:
  struct LayerPlayback {
    int state = -1;  // index into states
    float time = 0;  // seconds into the state
    int playedFrame = -1;
    bool finished = false;
  };

  int FindState(std::string_view name, int layer) const;
  void EnsureLayers();
  void EnterDefaultStates();
  void AdvanceLayers(float seconds, bool skipPlayedThisFrame);
  void PoseLayer(int layer);
  void WarnOnce(const std::string& text) const;
  int currentFrame() const;

  std::vector<LayerPlayback> layers_;
  std::map<std::string, float, std::less<>> parameters_;
  mutable std::vector<std::string> warned_;
  bool defaultsEntered_ = false;
};

// Content files carry states through these.
template <>
struct FieldTraits<AnimatorState> {
  static std::string Kind() { return "AnimatorState"; }
  static void Read(AnimatorState& f, const ContentValue& v, FieldContext& ctx);
  static std::string Dump(const AnimatorState& f);
};
// The list form also refuses two states of one name on one layer.
template <>
struct FieldTraits<std::vector<AnimatorState>> {
  static std::string Kind() { return "list of AnimatorState"; }
  static void Read(std::vector<AnimatorState>& f, const ContentValue& v, FieldContext& ctx);
  static std::string Dump(const std::vector<AnimatorState>& f);
};

}  // namespace engine
