#pragma once
// Run-time type facts of a component type: its name, its base, its methods callable by name
// (deferred calls, bindable events, messages) and how to remap its references in a copy.
// The content layer adds fields on top of this, keyed by the same TypeInfo.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Component;

// The one argument a method called by name may take.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string, ObjectId>;
using MethodFn = std::function<void(Component&, const MethodArg&)>;

// Old object id -> its copy, for the objects and components of one instantiated tree.
using IdRemap = std::unordered_map<uint64_t, Object*>;

// Rewrites a reference held by value: inside the copied tree it moves to the copy's own object,
// outside it stays.
template <class T>
void RemapRef(Ref<T>& ref, const IdRemap& map) {
  auto it = map.find(ref.id().packed());
  if (it != map.end()) ref = Ref<T>(static_cast<T*>(it->second));
}

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

class TypeInfo {
 public:
  TypeInfo(std::string name, const TypeInfo* base) : name_(std::move(name)), base_(base) {}
  TypeInfo(const TypeInfo&) = delete;
  TypeInfo& operator=(const TypeInfo&) = delete;

  const std::string& name() const { return name_; }
  const TypeInfo* base() const { return base_; }
  bool IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base_)
      if (t == &other) return true;
    return false;
  }

  void AddMethod(std::string name, MethodFn fn) { methods_[std::move(name)] = std::move(fn); }
  // Searches this type, then its bases.
  const MethodFn* FindMethod(std::string_view name) const;
  std::vector<std::string> MethodNames() const;

  using Remapper = std::function<void(Component&, const IdRemap&)>;
  void AddRemapper(Remapper r) { remappers_.push_back(std::move(r)); }
  // Runs the remappers of this type and its bases.
  void Remap(Component& c, const IdRemap& map) const;

 private:
  std::string name_;
  const TypeInfo* base_;
  std::unordered_map<std::string, MethodFn, StringHash, std::equal_to<>> methods_;
  std::vector<Remapper> remappers_;
};

// True when T declares its own TypeInfo (ENGINE_COMPONENT or the like), so the type's chain
// answers "is it a T" without RTTI. A subclass that skips the declaration inherits its base's
// StaticType and must be found by dynamic_cast.
template <class T, class = void>
inline constexpr bool kDeclaresEngineType = false;
template <class T>
inline constexpr bool kDeclaresEngineType<T, std::void_t<decltype(T::EngineDeclaredType())>> =
    std::is_same_v<decltype(T::EngineDeclaredType()), T*>;

}  // namespace engine

// Declares a concrete component type: its TypeInfo, its name and how it copies itself.
// Use once at the top of the class body: ENGINE_COMPONENT(Page, engine::Behaviour)
#define ENGINE_COMPONENT(Type, Base)                                                     \
 public:                                                                                 \
  static Type* EngineDeclaredType(); /* never defined: marks the declaring class */      \
  static engine::TypeInfo& StaticType() {                                                \
    static engine::TypeInfo info(#Type, &Base::StaticType());                            \
    return info;                                                                         \
  }                                                                                      \
  const engine::TypeInfo& GetType() const override { return StaticType(); }              \
  std::unique_ptr<engine::Component> CloneComponent() const override {                   \
    return std::make_unique<Type>(*this);                                                \
  }                                                                                      \
                                                                                         \
 private:

// For abstract bases that are never copied themselves.
#define ENGINE_ABSTRACT_COMPONENT(Type, Base)                                            \
 public:                                                                                 \
  static Type* EngineDeclaredType(); /* never defined: marks the declaring class */      \
  static engine::TypeInfo& StaticType() {                                                \
    static engine::TypeInfo info(#Type, &Base::StaticType());                            \
    return info;                                                                         \
  }                                                                                      \
  const engine::TypeInfo& GetType() const override { return StaticType(); }              \
                                                                                         \
 private:
