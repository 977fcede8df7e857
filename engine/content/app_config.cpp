/*
 * Turns a content folder's app.yaml into an AppConfig plus a list of errors. LoadAppConfig reads
 * and parses the file, then hands the one parsed tree to helpers that share a Reader, which
 * collects errors with their file position instead of stopping at the first. An app that has no
 * scenes key takes its scenes from a shell folder, read by ReadShell. Shell parameters start from
 * defaults and are overwritten by values that pass CheckParameter. Values may be filled in even
 * when errors were found, so the error list has to be consulted before the config is used.
 */
#include "engine/content/app_config.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <regex>

#include "engine/content/bounded_file.h"
#include "engine/content/language_names.h"
#include "engine/content/yaml_reader.h"
#include "engine/core/registry.h"

namespace engine {

namespace {

// The context handed to the FieldTraits readers, so that their type errors land in the same list,
// with the same prefix, as the checks made by hand in the functions below.
class Reader final : public FieldContext {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}
  std::vector<std::string> errors;
  // Key path put before the message, such as "app.scenes"; empty means no prefix. Code that sets
  // it must clear it before moving on, or later errors would be blamed on the wrong key.
  std::string where;

  void Fail(const ContentValue& at, const std::string& message) override {
    errors.push_back(file_ + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " +
                     (where.empty() ? "" : where + ": ") + message);
  }
  void ResolveReference(const ContentValue& at, const TypeInfo*, std::function<void(Object*)> assign) override {
    Fail(at, "references are not allowed here");
    // Answering at once with null means nothing stays waiting for an object that will not come.
    assign(nullptr);
  }
  std::shared_ptr<Asset> LoadAsset(const ContentValue& at, std::type_index) override {
    Fail(at, "assets are not allowed here");
    return nullptr;
  }

  void CheckKeys(const ContentValue& map, const std::vector<std::string>& allowed) {
    for (size_t i = 0; i < map.entries.size(); ++i) {
      const std::string& key = map.entries[i].first;
      if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
      ContentValue at;
      // keyMarks runs parallel to entries, so the same index gives the key's own position. Fail
      // takes its position from a ContentValue, hence the otherwise empty one made here.
      std::tie(at.line, at.column) = map.keyMarks[i];
      std::string near = NearestName(key, allowed);
      Fail(at, "unknown key '" + key + "'" + (near.empty() ? "" : " (did you mean '" + near + "'?)"));
    }
  }

  // An absent key leaves `out` untouched, so defaults set beforehand stand. `where` is empty again
  // afterwards: a caller that reports a further problem with the same key has to set it anew.
  template <class T>
  void Read(const ContentValue& map, const char* key, T& out, const std::string& context) {
    if (const ContentValue* v = map.Get(key)) {
      where = context + "." + key;
      FieldTraits<T>::Read(out, *v, *this);
      where.clear();
    }
  }

 private:
  std::string file_;
};

std::string KindWords(ShellParameterKind kind) {
  switch (kind) {
    case ShellParameterKind::Text: return "a text";
    case ShellParameterKind::Colour: return "a colour [r, g, b, a] in 0..1";
    case ShellParameterKind::Bool: return "true or false";
    case ShellParameterKind::Number: return "a number";
    case ShellParameterKind::Resource: return "a resource path (Sprites/Logo)";
    case ShellParameterKind::PageName: return "a page name (resources/Pages/NAME.yaml)";
    case ShellParameterKind::Address: return "an http or https address";
    case ShellParameterKind::ViewButtons: return "a list of view buttons";
  }
  // Reached just for a value outside the enumerators; the switch has no default.
  return "a value";
}

// `path` comes without its extension, and each one is appended as text, so dots in the name
// survive: "logo.v2" is tried as "logo.v2.png". The error_code overload makes a path that cannot
// be examined count as missing rather than throw.
bool ResourceFileExists(const std::filesystem::path& resources, const std::string& path,
                        std::initializer_list<const char*> extensions) {
  std::error_code ec;
  for (const char* ext : extensions)
    if (std::filesystem::is_regular_file(resources / (path + ext), ec)) return true;
  return false;
}

// Checks one app.yaml value against its parameter's kind; true when it may be used.
bool CheckParameter(Reader& r, const ShellParameterSpec& spec, const ContentValue& v,
                    const std::filesystem::path& contentDir) {
  r.where = std::string("app.") + spec.key;
  // Reports at the whole value, clears `where` and returns false, so that a failing case can leave
  // with a single return.
  auto fail = [&](const std::string& what) {
    r.Fail(v, what);
    r.where.clear();
    return false;
  };
  auto expected = [&] { return fail("expected " + KindWords(spec.kind) + ", found " + detail::DescribeValue(v)); };
  switch (spec.kind) {
    case ShellParameterKind::Text:
      if (!v.isScalar()) return expected();
      break;
    case ShellParameterKind::Bool:
      // A quoted "true" is a text in YAML terms and is refused; the same goes for quoted numbers
      // below.
      if (!v.isScalar() || v.quoted || !v.AsBool()) return expected();
      break;
    case ShellParameterKind::Number:
      if (!v.isScalar() || v.quoted || !v.AsDouble()) return expected();
      break;
    case ShellParameterKind::Colour: {
      // Exactly four components, alpha included: [1, 0.5, 0, 1] passes, while [255, 0, 0, 1] fails
      // because 255 is above 1.
      if (!v.isSequence() || v.items.size() != 4) return expected();
      for (const auto& c : v.items) {
        auto n = c.quoted ? std::nullopt : c.AsDouble();
        if (!n || *n < 0 || *n > 1) return expected();
      }
      break;
    }
    case ShellParameterKind::Address:
      if (!v.isScalar() || !IsServerAddress(v.scalar)) return expected();
      break;
    case ShellParameterKind::Resource:
      if (!v.isScalar() || v.scalar.empty()) return expected();
      if (!ResourceFileExists(contentDir / "resources", v.scalar, {".png", ".jpg", ".jpeg"}))
        return fail("no picture resources/" + v.scalar + ".png (or .jpg)");
      break;
    case ShellParameterKind::PageName:
      if (!v.isScalar() || v.scalar.empty()) return expected();
      if (!ResourceFileExists(contentDir / "resources" / "Pages", v.scalar, {".yaml"})) {
        std::vector<std::string> pages;
        std::error_code ec;
        // The folder is listed after a miss, just to find a name to suggest. A missing folder sets
        // ec and ends the loop at once, leaving no candidates; subfolders are not searched.
        for (auto it = std::filesystem::directory_iterator(contentDir / "resources" / "Pages", ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
          if (it->path().extension() == ".yaml") pages.push_back(it->path().stem().string());
        std::string near = NearestName(v.scalar, pages);
        return fail("no page resources/Pages/" + v.scalar + ".yaml" + (near.empty() ? "" : " (did you mean '" + near + "'?)"));
      }
      break;
    case ShellParameterKind::ViewButtons: {
      if (!v.isSequence() || v.items.empty())
        return fail("expected a list of the view buttons the title offers, of headset, fullscreen and withoutCube");
      std::vector<std::string> seen;
      for (const auto& item : v.items) {
        const auto& names = ViewButtonNames();
        if (!item.isScalar() || std::find(names.begin(), names.end(), item.scalar) == names.end()) {
          std::string near = item.isScalar() ? NearestName(item.scalar, names) : std::string();
          // Reported at the item itself, unlike `fail`, which points at the whole list; `where`
          // therefore has to be cleared here by hand.
          r.Fail(item, "unknown view button " + detail::DescribeValue(item) +
                           (near.empty() ? "" : " (did you mean '" + near + "'?)") + "; buttons: headset, fullscreen, withoutCube");
          r.where.clear();
          return false;
        }
        if (std::find(seen.begin(), seen.end(), item.scalar) != seen.end()) return fail("'" + item.scalar + "' is listed twice");
        seen.push_back(item.scalar);
      }
      break;
    }
  }
  r.where.clear();
  return true;
}

// app.yaml's shell keys: top-level values and maps of values (colors, needACube).
void ReadShellParameters(Reader& r, const ContentValue& root, const std::filesystem::path& contentDir,
                         ShellParameters& out) {
  // Allowed keys of each nested map, built from the dotted spec keys: a spec "colors.x" puts "x"
  // under "colors". New dotted specs are thus accepted without a change here.
  std::map<std::string, std::vector<std::string>> groups;
  for (const auto& spec : ShellParameterSpecs()) {
    std::string key = spec.key;
    size_t dot = key.find('.');
    if (dot != std::string::npos) groups[key.substr(0, dot)].push_back(key.substr(dot + 1));
  }
  // LoadAppConfig reads this key itself, into the settings; without this entry CheckKeys would
  // report it as unknown.
  groups["needACube"].push_back("link");
  for (const auto& [group, keys] : groups)
    if (const ContentValue* map = root.Get(group)) {
      if (!map->isMap()) {
        r.where = "app." + group;
        r.Fail(*map, "'" + group + "' must be a map");
        r.where.clear();
      } else {
        r.CheckKeys(*map, keys);
      }
    }
  // Second pass, over the values. A group that is not a map was reported above and is skipped
  // silently here. A value that fails its check is not stored, so whatever `out` already held for
  // that key stays.
  for (const auto& spec : ShellParameterSpecs()) {
    std::string key = spec.key;
    size_t dot = key.find('.');
    const ContentValue* v = nullptr;
    if (dot == std::string::npos) {
      v = root.Get(key);
    } else if (const ContentValue* map = root.Get(key.substr(0, dot)); map && map->isMap()) {
      v = map->Get(key.substr(dot + 1));
    }
    if (v && CheckParameter(r, spec, *v, contentDir)) {
      // Copied because the parsed tree is const and the quoted flag may have to change.
      ContentValue value = *v;
      // A text stays a text where a scene uses it, even when it reads as a number ("1984").
      if (spec.kind == ShellParameterKind::Text) value.quoted = true;
      out.values[spec.key] = std::move(value);
    }
  }
  // Comes last, so that it works on the file's values and not just the defaults.
  DeriveShellParameters(out);
}

// The shell folder's shell.yaml: `scenes:`, its scene files by build index.
void ReadShell(Reader& r, const ContentValue& at, const std::filesystem::path& shell,
               std::vector<std::filesystem::path>& scenes) {
  // The Reader prefixes errors with app.yaml's path, so errors here are placed at `at`, a position
  // in app.yaml, and the shell file's own path and line go into the message text.
  std::filesystem::path file = shell / "shell.yaml";
  std::string text, error;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    r.Fail(at, "no shell at " + shell.string() + " (its shell.yaml lists the shell's scenes)");
    return;
  }
  if (!ReadBoundedFile(file, file.string(), kMaxContentFileBytes, "a content file", text, error)) {
    r.Fail(at, error);
    return;
  }
  YamlResult yaml = ReadYaml(text, file.string());
  // A parse failure, a root that is not a map and a missing list all end as null here; the message
  // below tells the parse failure from the rest.
  const ContentValue* list = yaml.ok() && yaml.value.isMap() ? yaml.value.Get("scenes") : nullptr;
  if (!list || !list->isSequence() || list->items.empty()) {
    r.Fail(at, yaml.ok() ? file.string() + ": expected 'scenes:', a list of the shell's scene files" : yaml.error);
    return;
  }
  for (const auto& item : list->items) {
    std::filesystem::path p = shell / item.scalar;
    if (!item.isScalar() || !std::filesystem::is_regular_file(p, ec)) {
      r.Fail(at, file.string() + ":" + std::to_string(item.line) + ": no scene file '" + item.scalar + "' in the shell");
      // Goes on to the next item so that one load names all the missing scenes; the missing one is
      // not added.
      continue;
    }
    scenes.push_back(p);
  }
}

// `languages: [en, fr, {code: tlh, name: "tlhIngan Hol"}]`: the default language first.
void ReadLanguages(Reader& r, const ContentValue& list, std::vector<StoryLanguage>& out) {
  // Stays set for the whole loop. The items are read directly and not through Reader::Read, which
  // would clear it after the first.
  r.where = "app.languages";
  if (!list.isSequence() || list.items.empty()) {
    r.Fail(list, "expected a list of language codes, the default first (languages: [en, fr])");
    r.where.clear();
    return;
  }
  std::vector<StoryLanguage> languages;
  for (const ContentValue& item : list.items) {
    StoryLanguage language;
    const ContentValue* code = &item;
    if (item.isMap()) {
      r.CheckKeys(item, {"code", "name"});
      code = item.Get("code");
      if (!code) {
        r.Fail(item, "a language given as a map needs 'code' (and 'name')");
        continue;
      }
      // A name that is not a scalar is passed over, and the lookup by code below then applies.
      if (const ContentValue* name = item.Get("name"); name && name->isScalar()) language.name = name->scalar;
    }
    if (!code->isScalar()) {
      r.Fail(*code, "expected a language code such as 'fr', found " + detail::DescribeValue(*code));
      continue;
    }
    language.code = code->scalar;
    if (!IsLanguageCode(language.code)) {
      r.Fail(*code, "'" + language.code + "' is not a language code (two or three lower-case letters, "
                    "optionally a region: 'fr', 'pt-BR')");
      continue;
    }
    // A name given in the file wins over the known one. An empty name counts as not given.
    if (language.name.empty()) language.name = LanguageName(language.code);
    if (language.name.empty()) {
      r.Fail(*code, "no name known for the language '" + language.code + "': give it as {code: " + language.code +
                        ", name: ...}, the name the subtitle switch shows");
      continue;
    }
    bool twice = false;
    // Compared by exact code with the languages accepted so far; the first entry is kept and the
    // repeat dropped.
    for (const StoryLanguage& seen : languages) twice = twice || seen.code == language.code;
    if (twice) {
      r.Fail(*code, "the language '" + language.code + "' is listed twice");
      continue;
    }
    languages.push_back(std::move(language));
  }
  r.where.clear();
  // Replaced just when at least one entry was accepted; otherwise the caller's languages stay as
  // they were.
  if (!languages.empty()) out = std::move(languages);
}

}  // namespace

// The environment variable wins over the folder set at build time, and an empty variable counts as
// unset. The last resort, "shell", is relative to the working directory.
std::filesystem::path DefaultShellFolder() {
  if (const char* env = std::getenv("CUBESTORY_SHELL"); env && *env) return env;
#ifdef CUBESTORY_SHELL_DIR
  return CUBESTORY_SHELL_DIR;
#else
  return "shell";
#endif
}

bool IsServerAddress(const std::string& text) {
  // Static, so the pattern is compiled once. The scheme must be lower case, and a query needs a
  // slash before it, since the host part admits no question mark.
  static const std::regex pattern(R"(^https?://[A-Za-z0-9.\-]+(:[0-9]{1,5})?(/[^\s]*)?$)");
  return std::regex_match(text, pattern);
}

AppConfigResult LoadAppConfig(const std::filesystem::path& contentDir) {
  AppConfigResult result;
  AppConfig& config = result.config;
  config.contentDir = contentDir;
  std::filesystem::path file = contentDir / "app.yaml";
  std::string display = file.string();
  std::string text, readError;
  // A file that cannot be read, does not parse or is not a map ends the load here or just below;
  // later problems are gathered and the load goes on.
  if (!ReadBoundedFile(file, display, kMaxContentFileBytes, "a content file", text, readError)) {
    result.errors.push_back(readError);
    return result;
  }
  YamlResult yaml = ReadYaml(text, display);
  if (!yaml.ok()) {
    result.errors.push_back(yaml.error);
    return result;
  }
  const ContentValue& root = yaml.value;
  Reader r(display);
  if (!root.isMap()) {
    r.Fail(root, "app.yaml must be a map with id, version, scenes, settings and device");
    result.errors = r.errors;
    return result;
  }
  r.CheckKeys(root, {"id", "name", "version", "scenes", "settings", "device", "languages",
                     // the shell and what fills its parameters
                     "shell", "title", "startPage", "logo", "logoText", "titlePicture", "colors", "needACube",
                     "viewButtons"});
  r.Read(root, "id", config.id, "app");
  r.Read(root, "name", config.name, "app");
  r.Read(root, "version", config.version, "app");
  // Done before the parameters are filled, since the name is handed to the scenes further down.
  if (config.name.empty()) config.name = config.id;
  std::vector<std::string> scenes;
  r.Read(root, "scenes", scenes, "app");
  // The key's presence, not the number of scenes, decides between own scenes and shell: `scenes:
  // []` is an error and does not fall back to the shell.
  const ContentValue* sceneList = root.Get("scenes");
  for (size_t i = 0; i < scenes.size(); ++i) {
    std::filesystem::path p = contentDir / scenes[i];
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) {
      r.where = "app.scenes";
      r.Fail(sceneList->items[i], "no scene file '" + scenes[i] + "'");
      r.where.clear();
    }
    // Added even when the file is missing, so positions in config.scenes keep matching the list in
    // app.yaml.
    config.scenes.push_back(p);
  }
  if (sceneList && scenes.empty()) r.Fail(*sceneList, "app.yaml needs at least one scene in 'scenes'");
  if (const ContentValue* shellKey = root.Get("shell"); shellKey && sceneList)
    r.Fail(*shellKey, "'shell' is for an app without scenes of its own; this one lists its 'scenes' (leave one out)");
  if (!sceneList) {
    // No scenes of its own: the whole app comes from the shell, filled in from this file.
    config.shell = DefaultShellFolder();
    const ContentValue* shellKey = root.Get("shell");
    if (shellKey) {
      std::string named;
      r.Read(root, "shell", named, "app");
      // A relative folder is taken from the content folder, not the working directory. Normalising
      // folds ".." by text alone: "../shells/main" in "apps/demo" becomes "apps/shells/main".
      config.shell = (std::filesystem::path(named).is_absolute() ? std::filesystem::path(named) : contentDir / named)
                         .lexically_normal();
    }
    // Without a shell key there is no better position for errors than the root of app.yaml.
    ReadShell(r, shellKey ? *shellKey : root, config.shell, config.scenes);
  }
  auto parameters = std::make_shared<ShellParameters>(DefaultShellParameters());
  ReadShellParameters(r, root, contentDir, *parameters);
  // The app's name, as the device plugin's dialogues say it, is the scenes' ${name} too.
  if (!config.name.empty()) {
    // Set after ReadShellParameters, so this value replaces any "name" stored there. Quoted for
    // the same reason as the other texts: a name such as "1984" must not turn into a number.
    parameters->values["name"] = ContentValue::Scalar(config.name);
    parameters->values["name"].quoted = true;
  }
  config.parameters = std::move(parameters);

  if (const ContentValue* settings = root.Get("settings"); settings && settings->isMap()) {
    // Scalars are kept as raw text under their own key, the ones read into typed fields below
    // included. Keys are not checked against a list, so an app may add its own; nested values are
    // left out.
    for (const auto& [key, value] : settings->entries)
      if (value.isScalar()) config.settings.all[key] = value.scalar;
    AppSettings& s = config.settings;
    for (auto [key, field] : {std::pair{"dataServer", &s.dataServer}, std::pair{"configServer", &s.configServer},
                              std::pair{"webSite", &s.webSite}}) {
      if (const ContentValue* v = settings->Get(key)) {
        r.Read(*settings, key, *field, "settings");
        if (!IsServerAddress(*field)) {
          // Reader::Read cleared `where`, so the key is named again for this second check.
          r.where = std::string("settings.") + key;
          r.Fail(*v, "expected an http or https address, found '" + *field + "'");
          r.where.clear();
        }
      }
    }
    if (const ContentValue* v = settings->Get("confScrambleKey")) {
      r.Read(*settings, "confScrambleKey", s.confScrambleKey, "settings");
      // Must fit one unsigned byte: 255 is accepted, 256 is reported.
      if (s.confScrambleKey < 0 || s.confScrambleKey > 255) {
        r.where = "settings.confScrambleKey";
        r.Fail(*v, "expected 0..255, found " + std::to_string(s.confScrambleKey));
        r.where.clear();
      }
    }
  } else if (settings && !settings->isNull()) {
    r.Fail(*settings, "'settings' must be a map");
  }
  // No error branch is needed for a value that is not a map, as there is for settings and device:
  // ReadShellParameters has already reported it.
  if (const ContentValue* needCube = root.Get("needACube"); needCube && needCube->isMap())
    if (const ContentValue* link = needCube->Get("link")) {
      r.Read(*needCube, "link", config.settings.needCubePage, "needACube");
      if (!IsServerAddress(config.settings.needCubePage)) {
        r.where = "needACube.link";
        r.Fail(*link, "expected an http or https address, found '" + config.settings.needCubePage + "'");
        r.where.clear();
      }
    }

  if (const ContentValue* languages = root.Get("languages")) ReadLanguages(r, *languages, config.settings.languages);

  // Keys left out keep the DeviceProfile's own defaults, and an empty `device:` reads as null and
  // counts as absent.
  if (const ContentValue* device = root.Get("device"); device && device->isMap()) {
    r.CheckKeys(*device, {"width", "height", "dpi", "orientation", "model", "platform"});
    DeviceProfile& d = config.device;
    r.Read(*device, "width", d.width, "device");
    r.Read(*device, "height", d.height, "device");
    r.Read(*device, "dpi", d.dpi, "device");
    r.Read(*device, "orientation", d.orientation, "device");
    r.Read(*device, "model", d.model, "device");
    r.Read(*device, "platform", d.platform, "device");
  } else if (device && !device->isNull()) {
    r.Fail(*device, "'device' must be a map");
  }
  // The Reader's list is copied once, here, so any new check must report to it before this point.
  result.errors = r.errors;
  return result;
}

}  // namespace engine
