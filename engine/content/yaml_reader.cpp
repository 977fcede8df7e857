#include "engine/content/yaml_reader.h"

#include <yaml-cpp/yaml.h>

namespace engine {

namespace {

struct Converter {
  std::string_view file;
  std::string error;

  std::string Where(const YAML::Mark& m) const {
    return std::string(file) + ":" + std::to_string(m.line + 1) + ":" + std::to_string(m.column + 1);
  }

  ContentValue Convert(const YAML::Node& node) {
    ContentValue v;
    YAML::Mark m = node.Mark();
    v.line = m.line + 1;
    v.column = m.column + 1;
    switch (node.Type()) {
      case YAML::NodeType::Undefined:
      case YAML::NodeType::Null:
        v.kind = ContentValue::Kind::Null;
        break;
      case YAML::NodeType::Scalar:
        v.kind = ContentValue::Kind::Scalar;
        v.scalar = node.Scalar();
        v.quoted = node.Tag() == "!";
        break;
      case YAML::NodeType::Sequence:
        v.kind = ContentValue::Kind::Sequence;
        for (const auto& item : node) v.items.push_back(Convert(item));
        break;
      case YAML::NodeType::Map:
        v.kind = ContentValue::Kind::Map;
        for (auto it = node.begin(); it != node.end(); ++it) {
          YAML::Mark km = it->first.Mark();
          if (!it->first.IsScalar()) {
            if (error.empty()) error = Where(km) + ": bad YAML: a key must be a plain name";
            continue;
          }
          std::string key = it->first.Scalar();
          if (v.Get(key) && error.empty()) error = Where(km) + ": bad YAML: duplicate key '" + key + "'";
          v.entries.emplace_back(key, Convert(it->second));
          v.keyMarks.emplace_back(km.line + 1, km.column + 1);
        }
        break;
    }
    return v;
  }
};

}  // namespace

YamlResult ReadYaml(std::string_view text, std::string_view displayPath) {
  YamlResult result;
  try {
    YAML::Node root = YAML::Load(std::string(text));
    Converter c{displayPath, {}};
    result.value = c.Convert(root);
    result.error = c.error;
  } catch (const YAML::Exception& e) {
    result.error = std::string(displayPath) + ":" + std::to_string(e.mark.line + 1) + ":" +
                   std::to_string(e.mark.column + 1) + ": bad YAML: " + e.msg;
  }
  return result;
}

}  // namespace engine
