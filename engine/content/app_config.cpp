#include "engine/content/app_config.h"

#include <regex>

#include "engine/content/bounded_file.h"
#include "engine/content/yaml_reader.h"
#include "engine/core/registry.h"

namespace engine {

namespace {

class Reader final : public FieldContext {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}
  std::vector<std::string> errors;
  std::string where;

  void Fail(const ContentValue& at, const std::string& message) override {
    errors.push_back(file_ + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " +
                     (where.empty() ? "" : where + ": ") + message);
  }
  void ResolveReference(const ContentValue& at, const TypeInfo*, std::function<void(Object*)> assign) override {
    Fail(at, "references are not allowed here");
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
      std::tie(at.line, at.column) = map.keyMarks[i];
      std::string near = NearestName(key, allowed);
      Fail(at, "unknown key '" + key + "'" + (near.empty() ? "" : " (did you mean '" + near + "'?)"));
    }
  }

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

}  // namespace

bool IsServerAddress(const std::string& text) {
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
  r.CheckKeys(root, {"id", "name", "version", "scenes", "settings", "device"});
  r.Read(root, "id", config.id, "app");
  r.Read(root, "name", config.name, "app");
  r.Read(root, "version", config.version, "app");
  if (config.name.empty()) config.name = config.id;
  std::vector<std::string> scenes;
  r.Read(root, "scenes", scenes, "app");
  const ContentValue* sceneList = root.Get("scenes");
  for (size_t i = 0; i < scenes.size(); ++i) {
    std::filesystem::path p = contentDir / scenes[i];
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) {
      r.where = "app.scenes";
      r.Fail(sceneList->items[i], "no scene file '" + scenes[i] + "'");
      r.where.clear();
    }
    config.scenes.push_back(p);
  }
  if (scenes.empty()) r.Fail(sceneList ? *sceneList : root, "app.yaml needs at least one scene in 'scenes'");

  if (const ContentValue* settings = root.Get("settings"); settings && settings->isMap()) {
    for (const auto& [key, value] : settings->entries)
      if (value.isScalar()) config.settings.all[key] = value.scalar;
    AppSettings& s = config.settings;
    for (auto [key, field] : {std::pair{"dataServer", &s.dataServer}, std::pair{"configServer", &s.configServer},
                              std::pair{"webSite", &s.webSite}}) {
      if (const ContentValue* v = settings->Get(key)) {
        r.Read(*settings, key, *field, "settings");
        if (!IsServerAddress(*field)) {
          r.where = std::string("settings.") + key;
          r.Fail(*v, "expected an http or https address, found '" + *field + "'");
          r.where.clear();
        }
      }
    }
    if (const ContentValue* v = settings->Get("confScrambleKey")) {
      r.Read(*settings, "confScrambleKey", s.confScrambleKey, "settings");
      if (s.confScrambleKey < 0 || s.confScrambleKey > 255) {
        r.where = "settings.confScrambleKey";
        r.Fail(*v, "expected 0..255, found " + std::to_string(s.confScrambleKey));
        r.where.clear();
      }
    }
  } else if (settings && !settings->isNull()) {
    r.Fail(*settings, "'settings' must be a map");
  }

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
  result.errors = r.errors;
  return result;
}

}  // namespace engine
