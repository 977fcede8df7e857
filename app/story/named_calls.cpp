/*
 * Lets the story drive components it knows only by registered names. A caller looks a component up
 * on one object or in the whole world, then hands it to CallMethodByName or SetFieldByName.
 * Lookups answer a miss with null, the other two with false and an error line.
 */
#include "app/story/named_calls.h"

#include "engine/core/engine.h"
#include "engine/core/registry.h"

namespace story {

namespace {

// Field context for one scalar value: no references or assets to resolve, only errors to keep.
class ScalarContext final : public engine::FieldContext {
 public:
  void Fail(const engine::ContentValue&, const std::string& message) override { error = message; }
  void ResolveReference(const engine::ContentValue&, const engine::TypeInfo*,
                        std::function<void(engine::Object*)> assign) override {
    error = "a reference cannot be set by name";
    // The callback still runs, with null, so the field's reader gets an answer as well as the
    // error.
    assign(nullptr);
  }
  std::shared_ptr<engine::Asset> LoadAsset(const engine::ContentValue&, std::type_index) override {
    error = "an asset cannot be set by name";
    return nullptr;
  }
  std::string error;
};

}  // namespace

engine::Component* ComponentNamed(const engine::GameObject& object, std::string_view typeName) {
  return object.GetComponentByTypeName(typeName);
}

engine::Component* FindComponentNamed(const engine::World& world, std::string_view typeName) {
  engine::Component* found = nullptr;
  world.ForEachObject(
      [&](engine::GameObject& go) {
        // The walk is not stopped at a match; the test keeps the first one and skips the lookup
        // for the remaining objects.
        if (!found) found = go.GetComponentByTypeName(typeName);
      },
      true);
  return found;
}

bool CallMethodByName(engine::Component& component, std::string_view method) {
  const engine::MethodFn* fn = component.GetType().FindMethod(method);
  if (!fn) {
    engine::Log::Error(engine::ToText(&component) + ": no method '" + std::string(method) + "' to call");
    return false;
  }
  (*fn)(component, engine::MethodArg{});
  return true;
}

bool SetFieldByName(engine::Component& component, std::string_view field, const std::string& text) {
  const engine::FieldInfo* info = engine::Registry::Global().FindField(component.GetType(), field);
  if (!info) {
    engine::Log::Error(engine::ToText(&component) + ": no field '" + std::string(field) + "' to set");
    return false;
  }
  // Made anew for each call, so an empty error after the read means that this text was accepted.
  ScalarContext context;
  // The reader writes straight into the component and reports trouble only through the context,
  // which is why the error is checked afterwards.
  info->read(component, engine::ContentValue::Scalar(text), context);
  if (!context.error.empty()) {
    engine::Log::Error(engine::ToText(&component) + ": cannot set field '" + std::string(field) + "' to '" + text +
                       "': " + context.error);
    return false;
  }
  return true;
}

}  // namespace story
