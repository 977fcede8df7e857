#pragma once
// Reads registered fields from hand-made content values, as the content loader would, recording
// errors instead of refusing a file.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/registry.h"

namespace engine::testing {

class FieldReader : public FieldContext {
 public:
  explicit FieldReader(const Registry& registry) : registry_(registry) {}

  // False (with an error) when the type has no such field.
  bool Read(Component& c, const std::string& field, const ContentValue& value) {
    const FieldInfo* info = registry_.FindField(c.GetType(), field);
    if (!info) {
      errors.push_back("no field " + field);
      return false;
    }
    info->read(c, value, *this);
    return true;
  }

  void Fail(const ContentValue& at, const std::string& message) override {
    errors.push_back(std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + message);
  }
  void ResolveReference(const ContentValue&, const TypeInfo*, std::function<void(Object*)> assign) override {
    assign(nullptr);
  }
  std::shared_ptr<Asset> LoadAsset(const ContentValue& at, std::type_index) override {
    auto it = assets.find(at.scalar);
    if (it != assets.end()) return it->second;
    Fail(at, "no resource '" + at.scalar + "'");
    return nullptr;
  }

  std::map<std::string, std::shared_ptr<Asset>> assets;
  std::vector<std::string> errors;

 private:
  const Registry& registry_;
};

inline ContentValue Scalar(const std::string& text, int line = 1, int column = 1) {
  return ContentValue::Scalar(text, line, column);
}

inline ContentValue Sequence(std::initializer_list<std::string> items) {
  ContentValue v;
  v.kind = ContentValue::Kind::Sequence;
  for (const auto& s : items) v.items.push_back(ContentValue::Scalar(s));
  return v;
}

inline ContentValue Map(std::vector<std::pair<std::string, ContentValue>> entries) {
  ContentValue v;
  v.kind = ContentValue::Kind::Map;
  int line = 1;
  for (auto& [key, value] : entries) {
    v.keyMarks.emplace_back(line++, 3);
    v.entries.emplace_back(key, std::move(value));
  }
  return v;
}

}  // namespace engine::testing
