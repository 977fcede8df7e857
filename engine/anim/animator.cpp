/*
 * Plays named clip states on independent layers and builds those states from content. Play picks a
 * state and a start time for one layer; AdvanceLayers later moves the stored times and PoseLayer
 * hands them to the clips, which write to the transform's object. The per-layer records hold
 * indices into the public states list, so EnsureLayers has to run before they are used for playing
 * or advancing. The second half parses content maps into states, reporting problems through the
 * field context instead of throwing.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/text_forms.h"
#include "engine/core/world.h"

namespace engine {

namespace {
// Enough distinct warnings to name every broken state and track of one animator, not so many
// that a misbehaving caller grows the list without bound.
constexpr size_t kMaxWarnings = 64;
}  // namespace

// The playback records, the remembered warnings and the defaults flag are left at their initial
// values, so a copy enters its default states on its own first Update.
Animator::Animator(const Animator& other)
    : Behaviour(other), states(other.states), speed(other.speed), parameters_(other.parameters_) {}

bool Animator::AddState(std::string name, std::shared_ptr<const AnimationClip> clip, int layer,
                        bool isDefault) {
  if (layer < 0 || layer >= kMaxLayers) {
    Log::Error(ToText(this) + ": animation state '" + name + "' asks for layer " + std::to_string(layer) +
               "; layers are 0 to " + std::to_string(kMaxLayers - 1));
    return false;
  }
  if (!clip) {
    Log::Error(ToText(this) + ": animation state '" + name + "' has no clip");
    return false;
  }
  // Replacing in place keeps the state's index, so a layer that is playing it carries on with the
  // new clip at its current time. The state's speed and speed parameter are kept too.
  for (AnimatorState& s : states) {
    if (s.name == name && s.layer == layer) {
      s.clip = std::move(clip);
      s.isDefault = isDefault;
      return true;
    }
  }
  AnimatorState state;
  state.name = std::move(name);
  state.layer = layer;
  state.isDefault = isDefault;
  state.clip = std::move(clip);
  states.push_back(std::move(state));
  return true;
}

// One more than the highest layer in use: states on layers 0 and 3 give 4, and no states give 0.
// The clamp is needed because states is public and can hold layers that AddState would refuse.
int Animator::layerCount() const {
  int count = 0;
  for (const AnimatorState& s : states) count = std::max(count, std::clamp(s.layer, 0, kMaxLayers - 1) + 1);
  return count;
}

// A negative layer searches all layers and prefers the lowest; among equals the earlier entry
// wins, because the comparison is strict. States on layers out of range are skipped, so a found
// index can be used to address layers_ once EnsureLayers has run.
int Animator::FindState(std::string_view name, int layer) const {
  int best = -1;
  for (size_t i = 0; i < states.size(); ++i) {
    const AnimatorState& s = states[i];
    if (s.name != name || s.layer < 0 || s.layer >= kMaxLayers) continue;
    if (layer >= 0 && s.layer != layer) continue;
    if (best < 0 || s.layer < states[static_cast<size_t>(best)].layer) best = static_cast<int>(i);
  }
  return best;
}

bool Animator::HasState(std::string_view name, int layer) const { return FindState(name, layer) >= 0; }

// Grows the layer list but does not shrink it, so layers that lost their states remain and simply
// play nothing. An index past the end of states is reset here, which lets AdvanceLayers index
// states without checking the upper bound again.
void Animator::EnsureLayers() {
  size_t count = static_cast<size_t>(layerCount());
  if (layers_.size() < count) layers_.resize(count);
  // States may have been replaced since a layer started playing.
  for (LayerPlayback& pb : layers_)
    if (pb.state >= static_cast<int>(states.size())) pb = LayerPlayback{};
}

int Animator::currentFrame() const { return world() ? world()->frameCount() : 0; }

// The whole text is the key, so the same problem on another state or track is logged separately.
// When the list is full, new texts are still logged but not remembered.
void Animator::WarnOnce(const std::string& text) const {
  if (std::find(warned_.begin(), warned_.end(), text) != warned_.end()) return;
  if (warned_.size() < kMaxWarnings) warned_.push_back(text);
  Log::Warning(text);
}

void Animator::Play(std::string_view name, int layer, float normalizedTime) {
  int index = FindState(name, layer);
  if (index < 0) {
    WarnOnce(ToText(this) + ": no animation state '" + std::string(name) + "'" +
             (layer >= 0 ? " on layer " + std::to_string(layer) : std::string()));
    return;
  }
  // The layer record may not exist yet when Play comes before the first Update.
  EnsureLayers();
  const AnimatorState& state = states[static_cast<size_t>(index)];
  const AnimationClip* clip = state.clip.get();
  const float length = clip ? clip->length : 0.0f;
  const AnimationWrap wrap = clip ? clip->wrap : AnimationWrap::Once;
  LayerPlayback& pb = layers_[static_cast<size_t>(state.layer)];
  // Playing the state that is already current restarts it, since time and the finished flag are
  // overwritten as well.
  pb.state = index;
  pb.playedFrame = currentFrame();
  pb.finished = false;
  // kFromStart is negative infinity, so it has to be caught before the general infinity test. NaN
  // is treated as the start too, which keeps it out of the stored time.
  if (std::isnan(normalizedTime) || normalizedTime == kFromStart) {
    pb.time = 0;
  } else if (std::isinf(normalizedTime)) {
    // Positive infinity means the end. Multiplying it by a zero length would give NaN, so the
    // length is taken directly.
    pb.time = length;
  } else {
    // With a 2 second clip, 0.25 becomes 0.5 seconds. Once is held within the clip, ClampForever
    // only from below, and Loop keeps values outside 0 to 1, such as 1.5 for halfway through the
    // second pass.
    pb.time = normalizedTime * length;
    if (wrap == AnimationWrap::Once)
      pb.time = std::clamp(pb.time, 0.0f, length);
    else if (wrap == AnimationWrap::ClampForever)
      pb.time = std::max(pb.time, 0.0f);
  }
  // A Once state placed at its end has nothing left to advance. A start from kFromStart is
  // excepted, so a clip of zero length still counts as playing until the next advance.
  if (wrap == AnimationWrap::Once && pb.time >= length && normalizedTime != kFromStart) pb.finished = true;
  if (isActiveAndEnabled()) PoseLayer(state.layer);
}

void Animator::SetFloat(std::string_view name, float value) {
  // The map's transparent comparison finds a string_view directly; a string is built only when the
  // parameter is new.
  auto it = parameters_.find(name);
  if (it == parameters_.end())
    parameters_.emplace(std::string(name), value);
  else
    it->second = value;
}

float Animator::GetFloat(std::string_view name) const {
  auto it = parameters_.find(name);
  return it == parameters_.end() ? 0.0f : it->second;
}

bool Animator::HasParameter(std::string_view name) const {
  return parameters_.find(name) != parameters_.end();
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  // Layer records appear with the first Play, Update, Advance or Evaluate, so before that every
  // layer reports an invalid info.
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return info;
  const LayerPlayback& pb = layers_[static_cast<size_t>(layer)];
  if (pb.state < 0 || pb.state >= static_cast<int>(states.size())) return info;
  const AnimatorState& state = states[static_cast<size_t>(pb.state)];
  const AnimationClip* clip = state.clip.get();
  info.valid = true;
  info.name = state.name;
  info.length = clip ? clip->length : 0.0f;
  info.loop = clip && clip->loops();
  // A clip without length counts as being at its end, which also avoids dividing by zero.
  info.normalizedTime = info.length > 0 ? pb.time / info.length : 1.0f;
  return info;
}

bool Animator::IsPlaying(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return false;
  const LayerPlayback& pb = layers_[static_cast<size_t>(layer)];
  // Only a Once state ever sets finished, so Loop and ClampForever states report true for as long
  // as they are current.
  return pb.state >= 0 && pb.state < static_cast<int>(states.size()) && !pb.finished;
}

// Runs from the first Update only. A default state added later is therefore not entered by itself.
void Animator::EnterDefaultStates() {
  defaultsEntered_ = true;
  EnsureLayers();
  for (size_t l = 0; l < layers_.size(); ++l) {
    LayerPlayback& pb = layers_[l];
    if (pb.state >= 0) continue;  // played before the animator first ran
    for (size_t i = 0; i < states.size(); ++i) {
      // The first default in list order wins when a layer has several.
      if (states[i].layer == static_cast<int>(l) && states[i].isDefault) {
        pb = LayerPlayback{};
        pb.state = static_cast<int>(i);
        // Marks the layer as played in this frame, so the AdvanceLayers call that follows in the
        // same Update skips it and the first pose shown is the one at time 0.
        pb.playedFrame = currentFrame();
        break;
      }
    }
  }
}

// Writes one layer's pose at its stored time and changes no playback data. A missing transform, an
// idle layer or a state without a clip is passed over silently.
void Animator::PoseLayer(int layer) {
  if (layer < 0 || layer >= static_cast<int>(layers_.size()) || !transform()) return;
  const LayerPlayback& pb = layers_[static_cast<size_t>(layer)];
  if (pb.state < 0 || pb.state >= static_cast<int>(states.size())) return;
  const AnimatorState& state = states[static_cast<size_t>(pb.state)];
  if (!state.clip) return;
  // Keep the clip alive through the call: a track may deactivate objects whose code edits states.
  std::shared_ptr<const AnimationClip> clip = state.clip;
  // Copied for the same reason as the clip: if states is edited during Apply, the reference to the
  // state may dangle while the warning callback still needs the name.
  const std::string stateName = state.name;
  clip->Apply(*transform(), pb.time, [this, &stateName](const AnimationTrack& track, std::string_view what) {
    WarnOnce(ToText(this) + ": animation state '" + stateName + "' cannot drive '" + track.property +
             "' at '" + track.path + "': " + std::string(what));
  });
}

// Moves times only; callers pose afterwards. Update skips layers played in this frame, while
// Advance moves them regardless.
void Animator::AdvanceLayers(float seconds, bool skipPlayedThisFrame) {
  EnsureLayers();
  const int frame = currentFrame();
  for (LayerPlayback& pb : layers_) {
    if (pb.state < 0 || pb.finished) continue;
    if (skipPlayedThisFrame && pb.playedFrame == frame) continue;
    const AnimatorState& state = states[static_cast<size_t>(pb.state)];
    const AnimationClip* clip = state.clip.get();
    if (!clip) continue;
    // The three factors multiply: animator speed 2, state speed 0.5 and parameter 3 give a rate of
    // 3. A named parameter that was never set reads as 0 and holds the state still.
    float rate = speed * state.speed * (state.speedParameter.empty() ? 1.0f : GetFloat(state.speedParameter));
    float step = seconds * rate;
    // Infinite factors, or infinity times zero, would leave the stored time unusable for good, so
    // such a step is dropped and the time stays as it was.
    if (!std::isfinite(step)) continue;
    pb.time += step;
    // Once stops at either end. The start counts as an end only when moving backwards; otherwise a
    // state resting at time 0 with a zero step would finish at once. Loop time grows past the
    // length and is folded back only when huge: with length 2, a time of 2000001 becomes 1 + 2 =
    // 3, so the normalised time still shows that a pass was completed. ClampForever keeps
    // counting.
    if (clip->wrap == AnimationWrap::Once) {
      if (pb.time >= clip->length) {
        pb.time = clip->length;
        pb.finished = true;
      } else if (pb.time <= 0 && step < 0) {
        pb.time = 0;
        pb.finished = true;
      }
    } else if (clip->wrap == AnimationWrap::Loop && clip->length > 0 && pb.time > 1e6f * clip->length) {
      // Keeps float precision in very long runs; the pose depends on the time within a pass only.
      pb.time = std::fmod(pb.time, clip->length) + clip->length;
    }
  }
}

// Does not enter default states; until the first Update, only layers started by Play move.
void Animator::Advance(float seconds) {
  AdvanceLayers(seconds, false);
  Evaluate();
}

void Animator::Evaluate() {
  EnsureLayers();
  // Ascending order matters: the higher layer writes last, and its value is the one that stays.
  for (size_t l = 0; l < layers_.size(); ++l) PoseLayer(static_cast<int>(l));
}

void Animator::Update() {
  // Defaults come before advancing, so they are part of this frame's pose.
  if (!defaultsEntered_) EnterDefaultStates();
  // Layers played in this frame already show the time they were played at.
  AdvanceLayers(world() ? world()->deltaTime() : 0.0f, true);
  Evaluate();
}

// ---------------------------------------------------------------------------------------------
// Content

namespace {

const std::vector<std::string> kStateKeys = {"name",  "layer",          "length",  "loop",  "wrap",
                                             "speed", "speedParameter", "default", "tracks"};
const std::vector<std::string> kTrackKeys = {"path", "property", "keys"};
const std::vector<std::pair<std::string, AnimationWrap>> kWraps = {
    {"Once", AnimationWrap::Once},
    {"Loop", AnimationWrap::Loop},
    {"ClampForever", AnimationWrap::ClampForever}};

// Reports every unknown key before returning false, so an author sees all misspellings in one run.
bool CheckKeys(const ContentValue& map, const std::vector<std::string>& known, const char* what,
               FieldContext& ctx) {
  bool ok = true;
  for (size_t k = 0; k < map.entries.size(); ++k) {
    const std::string& key = map.entries[k].first;
    if (std::find(known.begin(), known.end(), key) != known.end()) continue;
    // A copy of the map value carries the error position; where the key's own mark is known, the
    // message points at the key and not at the start of the map.
    ContentValue at = map;
    if (k < map.keyMarks.size()) std::tie(at.line, at.column) = map.keyMarks[k];
    std::string near = NearestName(key, known);
    std::string all;
    for (const auto& n : known) all += (all.empty() ? "" : ", ") + n;
    ctx.Fail(at, std::string("unknown ") + what + " key '" + key + "'" +
                     (near.empty() ? "" : " (did you mean '" + near + "'?)") + "; keys: " + all);
    ok = false;
  }
  return ok;
}

// On failure the error is reported and out keeps its previous value.
bool ReadFiniteFloat(const ContentValue& v, float& out, const char* what, FieldContext& ctx) {
  auto f = v.AsFloat();
  if (!f || !std::isfinite(*f)) {
    ctx.Fail(v, std::string(what) + " must be a finite number, found " + detail::DescribeValue(v));
    return false;
  }
  out = *f;
  return true;
}

// Adds one track to the clip. Any error is reported and leaves this track out, while the caller
// goes on with the remaining ones. Labels count from 1, so index 0 is "track 1".
void ReadTrack(AnimationClip& clip, const ContentValue& item, size_t index, FieldContext& ctx) {
  std::string label = "track " + std::to_string(index + 1);
  if (!item.isMap()) {
    ctx.Fail(item, label + ": expected {path, property, keys}, found " + detail::DescribeValue(item));
    return;
  }
  if (!CheckKeys(item, kTrackKeys, "animation track", ctx)) return;
  // A missing or null path stays empty, which addresses the animated object itself.
  std::string path;
  if (const ContentValue* p = item.Get("path")) {
    if (p->isScalar())
      path = p->scalar;
    else if (!p->isNull()) {
      ctx.Fail(*p,
               label + ": the path must be a text like \"Flap/Left\", found " + detail::DescribeValue(*p));
      return;
    }
  }
  const ContentValue* property = item.Get("property");
  if (!property || !property->isScalar() || property->scalar.empty()) {
    ctx.Fail(property ? *property : item, label + " needs a 'property' (localPosition, color, alpha, ...)");
    return;
  }
  // Parsed into a throwaway track so that a bad property name is reported at the property, before
  // the keys are looked at. AddTrack below receives the name as text.
  AnimationTrack probe;
  if (std::string error = ParseAnimatedProperty(property->scalar, probe); !error.empty()) {
    ctx.Fail(*property, label + ": " + error);
    return;
  }
  const ContentValue* keys = item.Get("keys");
  if (!keys || !keys->isSequence() || keys->items.empty()) {
    ctx.Fail(keys ? *keys : item, label + " needs 'keys', a list of [time, values...]");
    return;
  }
  // A key [0.5, 0, 0, 0] becomes a row of four floats with the time first. Only the list shape and
  // the numbers are checked here.
  std::vector<std::vector<float>> rows;
  for (const ContentValue& key : keys->items) {
    if (!key.isSequence()) {
      ctx.Fail(key, label + ": a key is a list [time, values...], found " + detail::DescribeValue(key));
      return;
    }
    std::vector<float> row;
    for (const ContentValue& number : key.items) {
      auto f = number.AsFloat();
      if (!f) {
        ctx.Fail(number, label + ": expected a number, found " + detail::DescribeValue(number));
        return;
      }
      row.push_back(*f);
    }
    rows.push_back(std::move(row));
  }
  // Whatever AddTrack rejects comes back as text and is reported at the keys as a whole.
  if (std::string error = clip.AddTrack(path, property->scalar, rows); !error.empty())
    ctx.Fail(*keys, label + " ('" + property->scalar + "'): " + error);
}

}  // namespace

// Builds a local state and clip and assigns f only at the end, so an error that returns early
// leaves f untouched. Errors inside single tracks do not return early: the state is then stored
// without those tracks.
void FieldTraits<AnimatorState>::Read(AnimatorState& f, const ContentValue& v, FieldContext& ctx) {
  if (!v.isMap()) {
    ctx.Fail(v, "expected an animation state {name, tracks, ...}, found " + detail::DescribeValue(v));
    return;
  }
  if (!CheckKeys(v, kStateKeys, "animation state", ctx)) return;
  AnimatorState state;
  AnimationClip clip;
  const ContentValue* name = v.Get("name");
  if (!name || !name->isScalar() || name->scalar.empty()) {
    ctx.Fail(name ? *name : v, "an animation state needs a 'name'");
    return;
  }
  state.name = name->scalar;
  clip.name = state.name;
  const std::string label = "animation state '" + state.name + "': ";

  if (const ContentValue* layer = v.Get("layer")) {
    auto i = layer->AsInt();
    if (!i || *i < 0 || *i >= Animator::kMaxLayers) {
      ctx.Fail(*layer, label + "the layer must be a whole number from 0 to " +
                           std::to_string(Animator::kMaxLayers - 1) + ", found " +
                           detail::DescribeValue(*layer));
      return;
    }
    state.layer = *i;
  }
  if (const ContentValue* speed = v.Get("speed"))
    if (!ReadFiniteFloat(*speed, state.speed, (label + "the speed").c_str(), ctx)) return;
  if (const ContentValue* param = v.Get("speedParameter")) {
    if (!param->isScalar() && !param->isNull()) {
      ctx.Fail(*param, label + "speedParameter must be a parameter name");
      return;
    }
    state.speedParameter = param->scalar;
  }
  if (const ContentValue* def = v.Get("default")) {
    auto b = def->AsBool();
    if (!b) {
      ctx.Fail(*def, label + "'default' must be true or false, found " + detail::DescribeValue(*def));
      return;
    }
    state.isDefault = *b;
  }
  // Both spellings set the same wrap. With neither given, the clip keeps its own default.
  const ContentValue* loop = v.Get("loop");
  const ContentValue* wrap = v.Get("wrap");
  if (loop) {
    auto b = loop->AsBool();
    if (!b) {
      ctx.Fail(*loop, label + "'loop' must be true or false, found " + detail::DescribeValue(*loop));
      return;
    }
    clip.wrap = *b ? AnimationWrap::Loop : AnimationWrap::Once;
  }
  if (wrap) {
    auto it = std::find_if(kWraps.begin(), kWraps.end(),
                           [&](const auto& w) { return wrap->isScalar() && w.first == wrap->scalar; });
    if (it == kWraps.end()) {
      std::string near = wrap->isScalar() ? NearestName(wrap->scalar, {"Once", "Loop", "ClampForever"}) : "";
      ctx.Fail(*wrap, label + "unknown wrap " + detail::DescribeValue(*wrap) +
                          (near.empty() ? "" : " (did you mean '" + near + "'?)") +
                          "; wraps: Once, Loop, ClampForever");
      return;
    }
    // Only looping against not looping is a conflict. "loop: false" with "wrap: ClampForever"
    // passes, and the more precise wrap is then used.
    if (loop && (it->second == AnimationWrap::Loop) != (clip.wrap == AnimationWrap::Loop)) {
      ctx.Fail(*wrap, label + "'loop' and 'wrap' disagree; give one of them");
      return;
    }
    clip.wrap = it->second;
  }
  if (const ContentValue* tracks = v.Get("tracks")) {
    if (!tracks->isSequence() && !tracks->isNull()) {
      ctx.Fail(*tracks, label + "'tracks' must be a list, found " + detail::DescribeValue(*tracks));
      return;
    }
    for (size_t i = 0; i < tracks->items.size(); ++i) ReadTrack(clip, tracks->items[i], i, ctx);
  }
  // Read after the tracks, so that an explicit length replaces the one the clip has by then.
  if (const ContentValue* length = v.Get("length")) {
    float seconds = 0;
    if (!ReadFiniteFloat(*length, seconds, (label + "the length").c_str(), ctx)) return;
    if (seconds < 0) {
      ctx.Fail(*length, label + "the length must not be negative");
      return;
    }
    clip.length = seconds;
  }
  // From here on the clip is const and can be shared between copies of the state.
  state.clip = std::make_shared<const AnimationClip>(std::move(clip));
  f = std::move(state);
}

// A summary for people: tracks appear as a count, and a state without a clip shows length 0, wrap
// Once and 0 tracks.
std::string FieldTraits<AnimatorState>::Dump(const AnimatorState& f) {
  const AnimationClip* clip = f.clip.get();
  std::string wrap = "Once";
  for (const auto& [n, w] : kWraps)
    if (clip && clip->wrap == w) wrap = n;
  return "{name: " + f.name + ", layer: " + ToText(f.layer) +
         ", length: " + ToText(clip ? clip->length : 0.0f) + ", wrap: " + wrap +
         ", tracks: " + ToText(clip ? static_cast<int>(clip->tracks.size()) : 0) + "}";
}

void FieldTraits<std::vector<AnimatorState>>::Read(std::vector<AnimatorState>& f, const ContentValue& v,
                                                   FieldContext& ctx) {
  // Null means an empty list, whereas any other value that is not a list is an error and leaves f
  // as it was.
  if (v.isNull()) {
    f.clear();
    return;
  }
  if (!v.isSequence()) {
    ctx.Fail(v, "expected a list of animation states, found " + detail::DescribeValue(v));
    return;
  }
  // Entries that fail to read keep their default values and still occupy their place, so positions
  // match the content.
  std::vector<AnimatorState> read(v.items.size());
  for (size_t i = 0; i < v.items.size(); ++i) {
    FieldTraits<AnimatorState>::Read(read[i], v.items[i], ctx);
    // Compares with earlier entries only, so each clash is reported at the later one, and once per
    // entry. Failed entries have empty names and are left out; the same name on layers 0 and 1 is
    // allowed.
    for (size_t j = 0; j < i; ++j) {
      if (!read[i].name.empty() && read[j].name == read[i].name && read[j].layer == read[i].layer) {
        ctx.Fail(v.items[i], "a second animation state named '" + read[i].name + "' on layer " +
                                 std::to_string(read[i].layer));
        break;
      }
    }
  }
  f = std::move(read);
}

std::string FieldTraits<std::vector<AnimatorState>>::Dump(const std::vector<AnimatorState>& f) {
  std::string s = "[";
  for (size_t i = 0; i < f.size(); ++i) s += (i ? ", " : "") + FieldTraits<AnimatorState>::Dump(f[i]);
  return s + "]";
}

}  // namespace engine
