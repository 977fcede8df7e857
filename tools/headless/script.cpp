/*
 * Turns the YAML text of a headless script into a Script, collecting error messages instead of
 * stopping at the first bad value. LoadScript reads the file under a size cap and hands its text
 * to ParseScript, which parses the YAML and walks the top-level sections, passing the larger ones
 * to a Parser method. The Parser is also the context the engine's field readers report to, so
 * their errors and its own end in one list with one format. Fields left out keep the defaults set
 * in the Script structs. The Script is filled in place even when errors are found, so a caller
 * must check ok() before using it.
 */
#include "tools/headless/script.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "engine/content/bounded_file.h"
#include "engine/content/yaml_reader.h"
#include "engine/input/input.h"
#include "engine/platform/ar/ar_types.h"
#include "engine/core/registry.h"

namespace tools {

namespace {

using engine::ContentValue;

// Holds the two pieces of state the checks share: the growing error list and the dotted path of
// the value being checked. As a FieldContext it can be passed to FieldTraits readers, which lets
// them report through Fail without knowing about scripts.
class Parser final : public engine::FieldContext {
 public:
  explicit Parser(std::string file) : file_(std::move(file)) {}
  // Grows and is never cleared during a parse, because Read compares its size before and after to
  // tell whether a value was accepted.
  std::vector<std::string> errors;

  void Fail(const ContentValue& at, const std::string& message) override {
    errors.push_back(file_ + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " +
                     (where_.empty() ? "" : where_ + ": ") + message);
  }
  void ResolveReference(const ContentValue& at, const engine::TypeInfo*, std::function<void(engine::Object*)> a) override {
    Fail(at, "references are not allowed in a script");
    // The callback still runs, with null, so a reader waiting for its reference gets an answer
    // right away.
    a(nullptr);
  }
  std::shared_ptr<engine::Asset> LoadAsset(const ContentValue& at, std::type_index) override {
    Fail(at, "assets are not allowed in a script");
    return nullptr;
  }

  // Reports unknown keys with the nearest known one.
  void Keys(const ContentValue& map, const std::vector<std::string>& allowed, const std::string& where) {
    // Walks by index because keyMarks runs parallel to entries: the same i gives the key and the
    // place where it was written.
    for (size_t i = 0; i < map.entries.size(); ++i) {
      const std::string& key = map.entries[i].first;
      if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
      // Fail takes its position from a ContentValue, so an otherwise blank one carries the line
      // and column of the key itself; the entry's value would point past it.
      ContentValue at;
      std::tie(at.line, at.column) = map.keyMarks[i];
      std::string near = engine::NearestName(key, allowed);
      Scoped s(*this, where);
      Fail(at, "unknown key '" + key + "'" + (near.empty() ? "" : " (did you mean '" + near + "'?)"));
    }
  }

  // Reads an optional value and tells whether it arrived cleanly. A null `v` (key left out)
  // returns false with no error, leaving `out` at its default. True therefore also means the key
  // exists, and callers rely on this when they dereference the same Get result afterwards.
  template <class T>
  bool Read(const ContentValue* v, T& out, const std::string& where) {
    if (!v) return false;
    size_t before = errors.size();
    Scoped s(*this, where);
    // The reader gets this parser as its context, so whatever it rejects goes through Fail,
    // carries `where`, and lengthens the list that the next line compares.
    engine::FieldTraits<T>::Read(out, *v, *this);
    return errors.size() == before;
  }

  // The gate before a value's keys are looked up: callers return, or skip the section, when it is
  // false, so a scalar in place of a map gives one error rather than one for each key.
  bool Map(const ContentValue& v, const std::string& where) {
    if (v.isMap()) return true;
    Scoped s(*this, where);
    Fail(v, "expected a map, found " + engine::detail::DescribeValue(v));
    return false;
  }

  // A time or duration in seconds: finite, not negative, and at most `max` (a run that never
  // reaches its stop would hang).
  template <class T>
  void CheckSeconds(const ContentValue& at, T value, const std::string& where, double max = kMaxScriptSeconds) {
    Scoped s(*this, where);
    // The finite test has to come first: NaN compares false with both 0 and `max`, so it would
    // pass the two tests below.
    if (!std::isfinite(static_cast<double>(value))) Fail(at, "expected a finite number of seconds");
    else if (value < 0) Fail(at, "the time must not be negative");
    else if (static_cast<double>(value) > max) Fail(at, "at most " + FormatNumber(max) + " seconds");
  }

  // Streams drop trailing zeros, so the limits read well in messages: 86400 prints as "86400",
  // where std::to_string would give "86400.000000".
  static std::string FormatNumber(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
  }

  // Sets where_ for the life of a block and puts the old path back on every way out, early returns
  // included. It replaces the path rather than adding to it, so callers pass the full one, such as
  // "event.drag.from". Scopes may nest, since each keeps its own copy of what it replaced.
  struct Scoped {
    Scoped(Parser& p, const std::string& w) : p_(p), saved_(p.where_) { p.where_ = w; }
    ~Scoped() { p_.where_ = saved_; }
    Parser& p_;
    std::string saved_;
  };

  // Goes on after a bad field so that one run reports as many mistakes as possible. Width and
  // height must be read before the safe area, which is measured against them.
  void Device(const ContentValue& v, ScriptDevice& d) {
    if (!Map(v, "device")) return;
    Keys(v, {"width", "height", "dpi", "orientation", "model", "platform", "safeArea"}, "device");
    Read(v.Get("width"), d.width, "device.width");
    Read(v.Get("height"), d.height, "device.height");
    Read(v.Get("dpi"), d.dpi, "device.dpi");
    if (Read(v.Get("orientation"), d.orientation, "device.orientation")) Orientation(*v.Get("orientation"), "device.orientation");
    Read(v.Get("model"), d.model, "device.model");
    // The names are compared only after a clean read; a value that is not text has already been
    // reported by then.
    if (Read(v.Get("platform"), d.platform, "device.platform") && d.platform != "android" && d.platform != "ios" &&
        d.platform != "desktop") {
      Scoped s(*this, "device.platform");
      Fail(*v.Get("platform"), "expected android, ios or desktop, found '" + d.platform + "'");
    }
    // Tests the values as they stand after both reads. A side left out still has its positive
    // default, so a script that gives only a width is judged on that width and the default height.
    if (d.width <= 0 || d.height <= 0) {
      Scoped s(*this, "device");
      Fail(v, "the screen size must be positive");
    }
    if (const ContentValue* safe = v.Get("safeArea")) SafeArea(*safe, d);
  }

  // Insets in pixels from each edge; an edge left out has none. They must leave some screen.
  void SafeArea(const ContentValue& v, ScriptDevice& d) {
    if (!Map(v, "device.safeArea")) return;
    Keys(v, {"left", "top", "right", "bottom"}, "device.safeArea");
    engine::SafeAreaInsets& in = d.safeArea;
    bool ok = true;
    // Pairs each key with a pointer into d.safeArea, so the four edges share one set of checks and
    // the accepted number is written straight to its field.
    for (auto [key, out] : {std::pair{"left", &in.left}, {"top", &in.top}, {"right", &in.right}, {"bottom", &in.bottom}}) {
      const ContentValue* at = v.Get(key);
      const std::string where = std::string("device.safeArea.") + key;
      if (!at) continue;
      if (!Read(at, *out, where)) {
        ok = false;
      } else if (!std::isfinite(*out) || *out < 0) {
        Scoped s(*this, where);
        Fail(*at, "expected a number of pixels, at least 0");
        ok = false;
      }
    }
    // Compares the sums only when the insets and the screen size are valid by themselves, so an
    // earlier mistake does not cause a second, misleading error. Equality is refused too: on a
    // width of 1920, left 1000 with right 920 leaves nothing, while right 919 leaves one pixel.
    if (ok && d.width > 0 && d.height > 0 && (in.left + in.right >= d.width || in.top + in.bottom >= d.height)) {
      Scoped s(*this, "device.safeArea");
      Fail(v, "the insets leave no screen (" + std::to_string(d.width) + " x " + std::to_string(d.height) + ")");
    }
  }

  // Checks the text as written in the node, so it serves both the device's starting orientation
  // and the orientation event. Callers run it after a successful Read. The suggestion is left off
  // when NearestName returns nothing.
  void Orientation(const ContentValue& v, const std::string& where) {
    static const std::vector<std::string> names{"portrait", "portraitUpsideDown", "landscapeLeft", "landscapeRight"};
    if (std::find(names.begin(), names.end(), v.scalar) != names.end()) return;
    Scoped s(*this, where);
    std::string near = engine::NearestName(v.scalar, names);
    Fail(v, "unknown orientation '" + v.scalar + "'" + (near.empty() ? "" : " (did you mean '" + near + "'?)"));
  }

  void Side(const ContentValue& v, const std::string& where) {
    static const std::vector<std::string> sides{"left", "right", "up", "down"};
    if (std::find(sides.begin(), sides.end(), v.scalar) != sides.end()) return;
    Scoped s(*this, where);
    std::string near = engine::NearestName(v.scalar, sides);
    Fail(v, "expected left, right, up or down, found '" + v.scalar + "'" + (near.empty() ? "" : " (did you mean '" + near + "'?)"));
  }

  void Stop(const ContentValue& v, ScriptStop& stop) {
    if (!Map(v, "stop")) return;
    Keys(v, {"seconds", "frames", "page"}, "stop");
    // Counts all entries, unknown ones included: `seconds` next to a misspelt key gets the error
    // from Keys and this one as well.
    if (v.entries.size() != 1) {
      Scoped s(*this, "stop");
      Fail(v, "give exactly one of seconds, frames or page");
      return;
    }
    // After the count above, at most one of these three reads finds its key, so `kind` is set once
    // at most. It changes only after a clean read and otherwise stays at the default.
    if (Read(v.Get("seconds"), stop.seconds, "stop.seconds")) {
      stop.kind = ScriptStop::Kind::Seconds;
      CheckSeconds(*v.Get("seconds"), stop.seconds, "stop.seconds");
    }
    if (Read(v.Get("frames"), stop.frames, "stop.frames")) {
      stop.kind = ScriptStop::Kind::Frames;
      // The upper bound is 86400 * 60 = 5184000 frames, a day at 60 frames per second. Zero is
      // accepted.
      if (stop.frames < 0 || stop.frames > kMaxScriptFrames) {
        Scoped s(*this, "stop.frames");
        Fail(*v.Get("frames"), "expected 0 to " + std::to_string(kMaxScriptFrames) + " frames, found " +
                                   std::to_string(stop.frames));
      }
    }
    if (Read(v.Get("page"), stop.page, "stop.page")) stop.kind = ScriptStop::Kind::Page;
  }

  // Fills one event in three stages: the shared keys, the count that settles there is exactly one
  // kind, then the branch for that kind. Each branch reuses the general fields of ScriptEvent, so
  // what `name`, `text` or `vector` holds depends on `kind`.
  void Event(const ContentValue& v, ScriptEvent& e) {
    static const std::vector<std::string> kinds{"key", "tap", "drag", "gyro", "track", "pose", "plugin",
                                                "permission", "pause", "orientation", "click", "set", "choose"};
    if (!Map(v, "event")) return;
    e.line = v.line;
    // A copy, because `at` and `for` are allowed keys but not kinds; adding them to `kinds` would
    // upset the count below.
    std::vector<std::string> allowed = kinds;
    allowed.push_back("at");
    allowed.push_back("for");
    Keys(v, allowed, "event");
    const ContentValue* at = v.Get("at");
    // A missing time does not end the method: the rest of the event is still checked, with `at`
    // left at 0.
    if (!at) {
      Scoped s(*this, "event");
      Fail(v, "an event needs 'at' (seconds)");
    } else {
      // No upper bound: an event after the stop simply never applies.
      if (Read(at, e.at, "event.at")) CheckSeconds(*at, e.at, "event.at", std::numeric_limits<double>::max());
    }
    int found = 0;
    for (const auto& k : kinds)
      if (v.Get(k)) ++found;
    // Must return here. The chain below takes the first kind it meets, so an event with both `key`
    // and `tap` (found is 2) would otherwise be read as a key and the tap passed over.
    if (found != 1) {
      Scoped s(*this, "event");
      Fail(v, "an event has exactly one of: key, tap, drag, gyro, track, pose, plugin, permission, pause, "
              "orientation, click, set, choose");
      return;
    }
    // This is the `for` beside `at`. A drag has its own `for` inside its map, so one written at
    // this level is refused for a drag as well.
    if (v.Get("for") && !v.Get("key")) {
      Scoped s(*this, "event.for");
      Fail(*v.Get("for"), "'for' belongs to a key event");
    }
    using K = ScriptEvent::Kind;
    if (const ContentValue* k = v.Get("key")) {
      e.kind = K::Key;
      if (Read(k, e.name, "event.key") && !engine::IsKeyName(e.name)) {
        static const std::vector<std::string> named{"left", "right", "up", "down", "space", "return", "enter",
                                                    "escape", "backspace", "tab", "delete", "home", "end"};
        Scoped s(*this, "event.key");
        std::string near = engine::NearestName(e.name, named);
        Fail(*k, "unknown key name '" + e.name + "'" + (near.empty() ? "" : " (did you mean '" + near + "'?)"));
      }
      // Set before the read, which leaves it alone when `for` is missing: a key without a duration
      // is held for 0.1 seconds.
      e.duration = 0.1f;
      if (Read(v.Get("for"), e.duration, "event.for")) CheckSeconds(*v.Get("for"), e.duration, "event.for");
    } else if (const ContentValue* t = v.Get("tap")) {
      // A tap uses `from` alone; `to` and `duration` stay at their defaults.
      e.kind = K::Tap;
      Read(t, e.from, "event.tap");
    } else if (const ContentValue* d = v.Get("drag")) {
      e.kind = K::Drag;
      if (!Map(*d, "event.drag")) return;
      Keys(*d, {"from", "to", "for"}, "event.drag");
      Read(d->Get("from"), e.from, "event.drag.from");
      Read(d->Get("to"), e.to, "event.drag.to");
      e.duration = 0.3f;
      if (Read(d->Get("for"), e.duration, "event.drag.for"))
        CheckSeconds(*d->Get("for"), e.duration, "event.drag.for");
      // The reads above say nothing about missing keys, so both ends are required here. Testing
      // for the key rather than the value keeps a drag from or to the point (0, 0) valid.
      if (!d->Get("from") || !d->Get("to")) {
        Scoped s(*this, "event.drag");
        Fail(*d, "a drag needs 'from' and 'to'");
      }
    } else if (const ContentValue* g = v.Get("gyro")) {
      e.kind = K::Gyro;
      Read(g, e.vector, "event.gyro");
    } else if (const ContentValue* tr = v.Get("track")) {
      e.kind = K::Track;
      if (!Map(*tr, "event.track")) return;
      Keys(*tr, {"target", "status"}, "event.track");
      Read(tr->Get("target"), e.name, "event.track.target");
      Read(tr->Get("status"), e.text, "event.track.status");
      // Needed only as the output of the parse call: the event keeps the status as text, and this
      // value is dropped once the word is known to be valid.
      engine::ArTrackableStatus status{};
      // Covers keys left out as well as empty texts, and comes before the parse so that a missing
      // status is not also reported as an unknown one.
      if (e.name.empty() || e.text.empty()) {
        Scoped s(*this, "event.track");
        Fail(*tr, "a track event needs 'target' and 'status'");
      } else if (!engine::ParseArTrackableStatus(e.text, status)) {
        static const std::vector<std::string> statuses{"noPose", "limited", "detected", "tracked", "extendedTracked"};
        Scoped s(*this, "event.track.status");
        std::string near = engine::NearestName(e.text, statuses);
        Fail(*tr->Get("status"), "unknown tracking status '" + e.text + "'" +
                                     (near.empty() ? "" : " (did you mean '" + near + "'?)") +
                                     "; expected noPose, limited, detected, tracked or extendedTracked");
      }
    } else if (const ContentValue* p = v.Get("pose")) {
      e.kind = K::Pose;
      if (!Map(*p, "event.pose")) return;
      Keys(*p, {"target", "position", "rotation"}, "event.pose");
      Read(p->Get("target"), e.name, "event.pose.target");
      // The flags record whether a value was given and read cleanly, which the vectors alone
      // cannot show: a position of (0, 0, 0) and no position at all would look the same.
      e.hasPosition = Read(p->Get("position"), e.vector, "event.pose.position");
      e.hasRotation = Read(p->Get("rotation"), e.euler, "event.pose.rotation");
    } else if (const ContentValue* pl = v.Get("plugin")) {
      e.kind = K::Plugin;
      if (!Map(*pl, "event.plugin")) return;
      Keys(*pl, {"message", "text", "object"}, "event.plugin");
      Read(pl->Get("message"), e.name, "event.plugin.message");
      Read(pl->Get("text"), e.text, "event.plugin.text");
      Read(pl->Get("object"), e.object, "event.plugin.object");
      // Only `message` is required; `text` and `object` may be left out and stay empty.
      if (e.name.empty()) {
        Scoped s(*this, "event.plugin");
        Fail(*pl, "a plugin answer needs 'message'");
      }
    } else if (const ContentValue* pm = v.Get("permission")) {
      e.kind = K::Permission;
      Permissions(*pm, e.permissions, "event.permission");
    } else if (const ContentValue* pa = v.Get("pause")) {
      e.kind = K::Pause;
      Read(pa, e.flag, "event.pause");
    } else if (const ContentValue* o = v.Get("orientation")) {
      e.kind = K::Orientation;
      if (Read(o, e.name, "event.orientation")) Orientation(*o, "event.orientation");
    } else if (const ContentValue* c = v.Get("click")) {
      e.kind = K::Click;
      if (!Map(*c, "event.click")) return;
      Keys(*c, {"object"}, "event.click");
      Read(c->Get("object"), e.name, "event.click.object");
    } else if (const ContentValue* ch = v.Get("choose")) {
      e.kind = K::Choose;
      if (Read(ch, e.name, "event.choose")) Side(*ch, "event.choose");
    } else if (const ContentValue* s = v.Get("set")) {
      e.kind = K::Set;
      if (!Map(*s, "event.set")) return;
      Keys(*s, {"object", "position", "rotation", "jitter"}, "event.set");
      Read(s->Get("object"), e.name, "event.set.object");
      // As for a pose, the flags separate "not given" from zero, so a set event may name a
      // position, a rotation, both or neither.
      e.hasPosition = Read(s->Get("position"), e.vector, "event.set.position");
      e.hasRotation = Read(s->Get("rotation"), e.euler, "event.set.rotation");
      Read(s->Get("jitter"), e.jitter, "event.set.jitter");
      if (e.name.empty()) {
        Scoped sc(*this, "event.set");
        Fail(*s, "a set event needs 'object'");
      }
    }
  }

  // One of `words`, or an error naming them.
  bool Word(const ContentValue* v, const std::vector<std::string>& words, std::string& out, const std::string& where) {
    // A missing key returns false without an error, which makes every Word value optional. A
    // refused word has already been written to `out`, so `out` counts only when the result is true
    // or the error list is empty.
    if (!Read(v, out, where)) return false;
    if (std::find(words.begin(), words.end(), out) != words.end()) return true;
    std::string all;
    // Joins the choices as a sentence would: two words give "granted or denied", three give
    // "positive, negative or neutral".
    for (size_t i = 0; i < words.size(); ++i) all += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
    Scoped s(*this, where);
    Fail(*v, "expected " + all + ", found '" + out + "'");
    return false;
  }

  void PluginChoices(const ContentValue& v, engine::PluginUserChoices& out) {
    if (!Map(v, "plugin")) return;
    Keys(v, {"requestPermission", "settings", "settingsDialog", "dialogue", "recording", "screenSeconds"}, "plugin");
    // Anything but "granted" becomes Denied, so this may be called only on words that Word or
    // Permissions has already accepted.
    auto state = [](const std::string& word) {
      return word == "granted" ? engine::PermissionState::Granted : engine::PermissionState::Denied;
    };
    // Takes two forms: a map answers for each permission by name, while a single word such as
    // `granted` is the answer for all of them.
    if (const ContentValue* r = v.Get("requestPermission")) {
      if (r->isMap()) {
        std::map<std::string, std::string> answers;
        Permissions(*r, answers, "plugin.requestPermission");
        for (const auto& [name, word] : answers) out.request[name] = state(word);
      } else if (std::string word; Word(r, {"granted", "denied"}, word, "plugin.requestPermission")) {
        out.requestForAll = state(word);
      }
    }
    if (const ContentValue* st = v.Get("settings")) {
      std::map<std::string, std::string> changes;
      Permissions(*st, changes, "plugin.settings");
      for (const auto& [name, word] : changes) out.settings[name] = state(word);
    }
    // The result is assigned only when Word accepts the text, so a key left out keeps the default
    // in PluginUserChoices instead of turning into a refusal.
    if (std::string word; Word(v.Get("settingsDialog"), {"accept", "refuse"}, word, "plugin.settingsDialog"))
      out.acceptSettingsDialog = word == "accept";
    Word(v.Get("dialogue"), {"positive", "negative", "neutral"}, out.dialogueButton, "plugin.dialogue");
    if (std::string word; Word(v.Get("recording"), {"accept", "refuse"}, word, "plugin.recording"))
      out.acceptRecording = word == "accept";
    // Written as a negated >= so that NaN, which fails every comparison, is refused along with
    // negative numbers.
    if (Read(v.Get("screenSeconds"), out.screenSeconds, "plugin.screenSeconds") && !(out.screenSeconds >= 0)) {
      Scoped s(*this, "plugin.screenSeconds");
      Fail(*v.Get("screenSeconds"), "the time must not be negative");
    }
  }

  // Shared by the top-level permissions, the permission event and the plugin's maps. A bad entry
  // is reported under its own name and skipped, while the others are still stored, so `out` never
  // receives a word other than granted or denied.
  void Permissions(const ContentValue& v, std::map<std::string, std::string>& out, const std::string& where) {
    if (!Map(v, where)) return;
    for (size_t i = 0; i < v.entries.size(); ++i) {
      const auto& [name, state] = v.entries[i];
      if (state.scalar != "granted" && state.scalar != "denied") {
        Scoped s(*this, where + "." + name);
        Fail(state, "expected granted or denied, found " + engine::detail::DescribeValue(state));
        continue;
      }
      out[name] = state.scalar;
    }
  }

 private:
  std::string file_;
  // Dotted path put in front of messages, empty at the top level. It is changed through Scoped,
  // which restores it.
  std::string where_;
};

}  // namespace

ScriptResult ParseScript(std::string_view text, const std::string& displayPath) {
  ScriptResult result;
  engine::YamlResult yaml = engine::ReadYaml(text, displayPath);
  // Without a parsed tree there is nothing to walk, so a YAML error is the only one reported.
  if (!yaml.ok()) {
    result.errors.push_back(yaml.error);
    return result;
  }
  const ContentValue& root = yaml.value;
  Parser p(displayPath);
  Script& s = result.script;
  // An empty script is valid and means all defaults. This has to precede the map check, which
  // would report it as an error.
  if (root.isNull()) return result;
  if (!p.Map(root, "script")) {
    result.errors = p.errors;
    return result;
  }
  p.Keys(root, {"device", "clock", "frameTime", "stop", "prefs", "files", "permissions", "network", "plugin", "events"},
         "");
  if (const ContentValue* d = root.Get("device")) p.Device(*d, s.device);
  // Read into a local string first, so the optional stays unset when the key is missing or its
  // value is refused.
  if (const ContentValue* c = root.Get("clock")) {
    std::string clock;
    if (p.Read(c, clock, "clock")) s.clock = clock;
  }
  // Both bounds are accepted. The range test is negated as a whole so that NaN is refused too.
  if (p.Read(root.Get("frameTime"), s.frameTime, "frameTime") &&
      !(s.frameTime >= kMinScriptFrameTime && s.frameTime <= kMaxScriptFrameTime)) {
    Parser::Scoped sc(p, "frameTime");
    p.Fail(*root.Get("frameTime"), "expected seconds per frame from " + Parser::FormatNumber(kMinScriptFrameTime) +
                                       " to " + Parser::FormatNumber(kMaxScriptFrameTime) + ", found " +
                                       root.Get("frameTime")->scalar);
  }
  if (const ContentValue* st = root.Get("stop")) p.Stop(*st, s.stop);
  if (const ContentValue* prefs = root.Get("prefs"); prefs && p.Map(*prefs, "prefs")) {
    for (const auto& [key, value] : prefs->entries) {
      // Maps and lists have no counterpart in PrefValue. Among scalars the quotes matter: 3 is
      // stored as an int, 3.5 as a float, and "3" in quotes as text.
      if (!value.isScalar()) {
        Parser::Scoped sc(p, "prefs." + key);
        p.Fail(value, "expected a text or a number");
        continue;
      }
      // Unquoted numbers are numbers: an int when written as one, else a float; anything else text.
      if (!value.quoted && value.AsInt()) s.prefs.emplace_back(key, *value.AsInt());
      else if (!value.quoted && value.AsFloat()) s.prefs.emplace_back(key, *value.AsFloat());
      else s.prefs.emplace_back(key, value.scalar);
    }
  }
  if (const ContentValue* files = root.Get("files"); files && p.Map(*files, "files")) {
    for (const auto& [path, value] : files->entries) {
      std::string text;
      if (p.Read(&value, text, "files." + path)) s.files.emplace_back(path, text);
    }
  }
  // Needs no map check here, unlike prefs and files, because Permissions makes its own.
  if (const ContentValue* perms = root.Get("permissions")) p.Permissions(*perms, s.permissions, "permissions");
  if (const ContentValue* net = root.Get("network"); net && p.Map(*net, "network")) {
    p.Keys(*net, {"reachable", "latency"}, "network");
    p.Read(net->Get("reachable"), s.reachable, "network.reachable");
    if (p.Read(net->Get("latency"), s.latency, "network.latency"))
      p.CheckSeconds(*net->Get("latency"), s.latency, "network.latency");
  }
  if (const ContentValue* pl = root.Get("plugin")) p.PluginChoices(*pl, s.plugin);
  // An `events:` key with nothing after it counts as no events rather than as a wrong type.
  if (const ContentValue* events = root.Get("events"); events && !events->isNull()) {
    if (!events->isSequence()) {
      Parser::Scoped sc(p, "events");
      p.Fail(*events, "expected a list of events");
    } else {
      for (const auto& ev : events->items) {
        // The event is added even if Event reported errors in it; those errors already make the
        // whole result fail ok().
        ScriptEvent e;
        p.Event(ev, e);
        s.events.push_back(std::move(e));
      }
      // Events may be written in any order. The sort is stable so that those with equal times keep
      // the order of the file: times 2, 1, 2 become 1, then the first 2, then the second.
      std::stable_sort(s.events.begin(), s.events.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
    }
  }
  // Copied last, once all sections have added their errors.
  result.errors = p.errors;
  return result;
}

ScriptResult LoadScript(const std::string& path) {
  std::string text, error;
  // A file that cannot be read, or that exceeds kMaxScriptBytes (1048576), gives a result with the
  // reader's message as its single error and a default Script.
  if (!engine::ReadBoundedFile(path, path, kMaxScriptBytes, "a script", text, error)) {
    ScriptResult r;
    r.errors.push_back(error);
    return r;
  }
  return ParseScript(text, path);
}

}  // namespace tools
