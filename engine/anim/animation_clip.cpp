/*
 * Turns property texts and key lists into checked tracks, then poses an object tree from them.
 * AddTrack resolves the text through ParseAnimatedProperty and validates the keys, so that Sample
 * can search and interpolate without checks of its own. Apply maps play time into the clip once,
 * samples each track at that time and writes the values to the target's transform, colour, active
 * state or a registered field. Targets are looked up again on every Apply, so a clip holds no
 * pointers into the scene.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/color_target.h"
#include "engine/core/content_value.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/text_forms.h"

namespace engine {

namespace {

const std::vector<std::string> kPropertyNames = {
    "localPosition", "localRotation", "localEulerAngles", "localScale", "color", "alpha", "active"};

// The channel's position in `letters`, or -1 unless it is exactly one of them: "a" in "rgba" gives
// 3, while "xy" or an empty text gives -1.
int ChannelIndex(std::string_view channel, std::string_view letters) {
  if (channel.size() != 1) return -1;
  size_t at = letters.find(channel[0]);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Floats per key for a registry kind; 0 marks a kind that cannot be animated. The largest result,
// 4, is also the size of the sample buffer in Apply.
int ChannelsOfKind(std::string_view kind) {
  if (kind == "float" || kind == "int" || kind == "bool") return 1;
  if (kind == "Vector2") return 2;
  if (kind == "Vector3") return 3;
  if (kind == "Vector4" || kind == "Color") return 4;
  return 0;
}

std::string UnknownProperty(std::string_view text, std::string_view base) {
  std::string near = NearestName(base, kPropertyNames);
  return "unknown animated property '" + std::string(text) + "'" +
         (near.empty() ? "" : " (did you mean '" + near + "'?)") +
         "; properties: localPosition, localRotation, localScale (each with .x .y .z), color (with .r .g "
         ".b .a), alpha, active, or Type.field of a registered component";
}

// Field writes go through the registry's readers, which report bad values here instead of to a
// content file.
class FieldWriteContext : public FieldContext {
 public:
  // Keeps the first message, so later failures of the same read do not hide the one that came
  // first.
  void Fail(const ContentValue&, const std::string& message) override {
    if (error.empty()) error = message;
  }
  void ResolveReference(const ContentValue&, const TypeInfo*, std::function<void(Object*)> assign) override {
    error = "references cannot be animated";
    assign(nullptr);
  }
  std::shared_ptr<Asset> LoadAsset(const ContentValue&, std::type_index) override {
    error = "assets cannot be animated";
    return nullptr;
  }
  std::string error;
};

// The registry's readers take content values, so the sampled floats are written out as text, and
// several channels become a list. An int rounds half away from zero (2.5 gives "3"), and a bool is
// "true" from 0.5 up.
ContentValue FieldValue(const AnimationTrack& track, const float* v) {
  auto scalar = [&](float x) {
    if (track.fieldKind == "bool") return ContentValue::Scalar(x >= 0.5f ? "true" : "false");
    if (track.fieldKind == "int") return ContentValue::Scalar(std::to_string(std::lround(x)));
    return ContentValue::Scalar(ToText(x));
  };
  if (track.channels == 1) return scalar(v[0]);
  ContentValue list;
  list.kind = ContentValue::Kind::Sequence;
  for (int i = 0; i < track.channels; ++i) list.items.push_back(scalar(v[i]));
  return list;
}

}  // namespace

// Built-in names are tried before the registry, so they win over a component type of the same
// name. On an error the track may already be partly changed ("color.q" has set the kind by then),
// so a caller should discard it.
std::string ParseAnimatedProperty(std::string_view text, AnimationTrack& track) {
  track.componentType.clear();
  track.field.clear();
  track.fieldKind.clear();
  // Alpha is the fourth colour channel, so this resolves exactly as "color.a" does.
  if (text == "alpha") {
    track.kind = AnimatedProperty::Color;
    track.firstChannel = 3;
    track.channels = 1;
    return "";
  }
  if (text == "active") {
    track.kind = AnimatedProperty::Active;
    track.firstChannel = 0;
    track.channels = 1;
    return "";
  }
  size_t dot = text.find('.');
  std::string_view base = text.substr(0, dot);
  std::string_view rest = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  // Tells "color" from "color.": both leave `rest` empty, but the second has a dot and is refused
  // for lacking a channel letter.
  bool hasRest = dot != std::string_view::npos;

  // A whole property ("color") or one channel of it ("color.a").
  auto channelProperty = [&](AnimatedProperty kind, const char* channels, const char* channelList) -> std::string {
    track.kind = kind;
    if (!hasRest) {
      track.firstChannel = 0;
      track.channels = static_cast<int>(std::string_view(channels).size());
      return "";
    }
    int c = ChannelIndex(rest, channels);
    if (c < 0) return "'" + std::string(text) + "': the channel after '.' must be " + channelList;
    track.firstChannel = c;
    track.channels = 1;
    return "";
  };
  if (base == "localPosition") return channelProperty(AnimatedProperty::LocalPosition, "xyz", "x, y or z");
  if (base == "localScale") return channelProperty(AnimatedProperty::LocalScale, "xyz", "x, y or z");
  if (base == "localRotation" || base == "localEulerAngles")
    return channelProperty(AnimatedProperty::LocalRotation, "xyz", "x, y or z");
  if (base == "color") return channelProperty(AnimatedProperty::Color, "rgba", "r, g, b or a");
  // From here on only Type.field is left, which needs text on both sides of the dot.
  if (!hasRest || rest.empty() || base.empty()) return UnknownProperty(text, base);

  const ComponentType* type = Registry::Global().Find(base);
  if (!type || !type->type) {
    std::string near = NearestName(base, Registry::Global().TypeNames());
    return "'" + std::string(text) + "': no component type '" + std::string(base) + "' is registered" +
           (near.empty() ? "" : " (did you mean '" + near + "'?)");
  }
  const FieldInfo* field = Registry::Global().FindField(*type->type, rest);
  if (!field) {
    std::string near = NearestName(rest, Registry::Global().FieldNames(*type->type));
    return "'" + std::string(text) + "': " + std::string(base) + " has no field '" + std::string(rest) + "'" +
           (near.empty() ? "" : " (did you mean '" + near + "'?)");
  }
  int channels = ChannelsOfKind(field->kind);
  if (channels == 0)
    return "'" + std::string(text) + "': a field of kind " + field->kind +
           " cannot be animated (numbers, bools, vectors and colours can)";
  track.kind = AnimatedProperty::ComponentField;
  track.firstChannel = 0;
  track.channels = channels;
  track.componentType = std::string(base);
  track.field = std::string(rest);
  track.fieldKind = field->kind;
  return "";
}

bool AnimationTrack::stepped() const {
  return kind == AnimatedProperty::Active ||
         (kind == AnimatedProperty::ComponentField && fieldKind == "bool");
}

// Writes `channels` floats to `out`, or nothing when the track has no keys. With keys at 0, 1 and
// 3 s, time 2 falls between the second and third, f is 0.5 and the result is halfway between their
// values.
void AnimationTrack::Sample(float time, float* out) const {
  const size_t n = times.size();
  if (n == 0) return;
  const size_t c = static_cast<size_t>(channels);
  auto copyKey = [&](size_t k) { std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(k * c), c, out); };
  if (!(time > times.front())) return copyKey(0);  // also NaN
  // Past this line a key later than `time` is sure to exist, so the search below cannot run off
  // the end. When keys between the first and last share a time, the last of them wins at that
  // time: with times 0, 1, 1, 2, time 1 shows the third key, which makes an instant jump.
  if (time >= times.back()) return copyKey(n - 1);
  // First key after `time`; the one before it is at or before `time` (times ascend).
  size_t next = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
  size_t prev = next - 1;
  if (stepped()) return copyKey(prev);
  float t0 = times[prev], t1 = times[next];
  float f = (time - t0) / (t1 - t0);  // t1 > time >= t0, so no division by zero
  for (size_t i = 0; i < c; ++i) {
    float a = values[prev * c + i], b = values[next * c + i];
    out[i] = a + (b - a) * f;
  }
}

// Everything is built in a local track and added only after the last key passes, which is what
// leaves the clip untouched on an error.
std::string AnimationClip::AddTrack(std::string path, std::string_view property,
                                    const std::vector<std::vector<float>>& keys) {
  AnimationTrack track;
  track.path = std::move(path);
  track.property = std::string(property);
  if (std::string error = ParseAnimatedProperty(property, track); !error.empty()) return error;
  if (keys.empty()) return "a track needs at least one key";
  // The time plus one number per channel: 2 for "alpha", 4 for "localPosition", 5 for "color".
  const size_t perKey = 1 + static_cast<size_t>(track.channels);
  float last = 0;
  for (size_t k = 0; k < keys.size(); ++k) {
    const auto& key = keys[k];
    std::string where = "key " + std::to_string(k + 1) + ": ";
    if (key.size() != perKey)
      return where + "expected [time, " + std::to_string(track.channels) + " value" +
             (track.channels == 1 ? "" : "s") + "] for '" + track.property + "', found " +
             std::to_string(key.size()) + " number" + (key.size() == 1 ? "" : "s");
    float t = key[0];
    if (!std::isfinite(t) || t < 0) return where + "the time must be a number of seconds, 0 or more";
    // Equal times are allowed, since two keys at one time make a jump.
    if (k > 0 && t < last)
      return where + "times must not go backwards (" + ToText(t) + " after " + ToText(last) + ")";
    for (size_t i = 1; i < key.size(); ++i)
      if (!std::isfinite(key[i])) return where + "values must be finite numbers";
    last = t;
    track.times.push_back(t);
    track.values.insert(track.values.end(), key.begin() + 1, key.end());
  }
  // Only ever grows, so a longer length set beforehand stays and the last pose is held up to it.
  length = std::max(length, last);
  tracks.push_back(std::move(track));
  return "";
}

// For a looping clip of 2 s, time 5 gives 1, time 4 gives 2 (the end) and time -0.5 gives 1.5.
// Time 0 stays 0, so play begins at the first pose.
float AnimationClip::PoseTime(float time) const {
  // Also keeps a zero length away from fmod, which would return NaN.
  if (!(length > 0)) return 0;
  // Positive infinity shows the end; negative infinity and NaN show the start.
  if (!std::isfinite(time)) return time > 0 ? length : 0;
  if (wrap == AnimationWrap::Loop) {
    float t = std::fmod(time, length);
    // fmod keeps the sign of `time`, so a negative remainder is moved up into the clip.
    if (t < 0) t += length;
    if (t == 0 && time > 0) return length;  // a whole number of passes shows the end
    return t;
  }
  return std::clamp(time, 0.0f, length);
}

// Tracks are applied in list order, so where two drive the same channel the later one wins. A
// missing target skips only its own track and is reported again on each call.
void AnimationClip::Apply(Transform& root, float time, const MissingTargetFn& onMissing) const {
  const float at = PoseTime(time);
  float v[4] = {0, 0, 0, 0};
  for (const AnimationTrack& track : tracks) {
    Transform* target = track.path.empty() ? &root : root.Find(track.path);
    if (!target) {
      if (onMissing) onMissing(track, "no object at this path");
      continue;
    }
    track.Sample(at, v);
    const int first = track.firstChannel;
    switch (track.kind) {
      case AnimatedProperty::LocalPosition: {
        // Reads the current value and replaces only the driven channels, so separate ".x" and ".y"
        // tracks combine and an undriven axis keeps its value.
        Vector3 p = target->localPosition();
        for (int i = 0; i < track.channels; ++i) p[first + i] = v[i];
        target->SetLocalPosition(p);
        break;
      }
      case AnimatedProperty::LocalScale: {
        Vector3 s = target->localScale();
        for (int i = 0; i < track.channels; ++i) s[first + i] = v[i];
        target->SetLocalScale(s);
        break;
      }
      case AnimatedProperty::LocalRotation: {
        // Euler angles read back from a quaternion may come out as an equivalent triple, so a
        // single-axis track keeps the other two as the rotation gives them.
        Vector3 e = track.channels == 3 ? Vector3() : target->localEulerAngles();
        for (int i = 0; i < track.channels; ++i) e[first + i] = v[i];
        target->SetLocalEulerAngles(e);
        break;
      }
      case AnimatedProperty::Color: {
        auto* colorTarget = target->gameObject()->GetComponent<ColorTarget>();
        if (!colorTarget) {
          if (onMissing) onMissing(track, "no component with a colour on the object");
          break;
        }
        Color c = colorTarget->GetColor();
        // Maps channel numbers to members: "alpha" has first channel 3 and one value, so it writes
        // c.a and leaves r, g and b alone.
        float* channels[4] = {&c.r, &c.g, &c.b, &c.a};
        for (int i = 0; i < track.channels; ++i) *channels[first + i] = v[i];
        colorTarget->SetColor(c);
        break;
      }
      case AnimatedProperty::Active: {
        bool active = v[0] >= 0.5f;
        // Calls SetActive only on a change, not on every frame the clip plays.
        if (target->gameObject()->activeSelf() != active) target->gameObject()->SetActive(active);
        break;
      }
      case AnimatedProperty::ComponentField: {
        Component* component = target->gameObject()->GetComponentByTypeName(track.componentType);
        // Looked up by the type of the component actually found, as the field was resolved from a
        // type name when the track was parsed.
        const FieldInfo* field =
            component ? Registry::Global().FindField(component->GetType(), track.field) : nullptr;
        if (!component || !field) {
          if (onMissing)
            onMissing(track, component ? "the field is not registered" : "no such component on the object");
          break;
        }
        // A fresh context for each write, so an error reported below belongs to this track alone.
        FieldWriteContext context;
        field->read(*component, FieldValue(track, v), context);
        if (!context.error.empty() && onMissing) onMissing(track, context.error);
        break;
      }
    }
  }
}

}  // namespace engine
