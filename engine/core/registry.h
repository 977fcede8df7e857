#pragma once
// The component registry: each component type registers its name, its fields (with the
// component's own defaults, which are whatever its constructor leaves) and its methods callable by
// name. Content files, bindable events, messages to objects by name and debug dumps go through it.
//
//   void RegisterStory(Registry& r) {
//     r.Enum<Direction>({{"Up", Direction::Up}, {"Down", Direction::Down}});
//     r.Add<Option>()
//         .Field("text", &Option::text)
//         .Field("linkedPage", &Option::linkedPage)
//         .Field("preferredDirection", &Option::preferredDirection)
//         .Method("Choose", &Option::Choose);
//   }
//
// Field kinds: bool, int, float, std::string, Vector2/3/4, Quaternion (Euler degrees in content),
// Color, registered enums, Ref<GameObject>, Ref<component>, std::shared_ptr<asset>, BindableEvent,
// std::vector of any of these, and std::map<std::string, std::string> (texts by key). Ref fields and events are remapped by Instantiate.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/bindable_event.h"
#include "engine/core/component.h"
#include "engine/core/content_value.h"
#include "engine/core/text_forms.h"
#include "engine/core/type_info.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace engine {

class Asset;
class GameObject;

// What a field reader needs from the loader: error reporting, references resolved once the
// whole tree is built, and assets by resource path.
class FieldContext {
 public:
  virtual ~FieldContext() = default;
  // Records an error at the value's position; the file is refused whole.
  virtual void Fail(const ContentValue& at, const std::string& message) = 0;
  // `{object: path}` or `{object: path, component: Type}`; `assign` runs once resolved (with
  // null on failure, after an error was recorded).
  virtual void ResolveReference(const ContentValue& at, const TypeInfo* componentType,
                                std::function<void(Object*)> assign) = 0;
  // Loads an asset of the given C++ type by resource path; null (after an error) when missing.
  virtual std::shared_ptr<Asset> LoadAsset(const ContentValue& at, std::type_index type) = 0;
};

struct FieldInfo {
  std::string name;
  std::string kind;  // for messages and dumps: "float", "Vector3", "Direction", "Ref<Camera>", ...
  std::function<void(Component&, const ContentValue&, FieldContext&)> read;
  std::function<std::string(const Component&)> dump;
  // An enum field's member names in registration order; null for every other kind.
  std::function<std::vector<std::string>()> members;
  // The asset type an asset field loads (or each item of a list of assets); empty for every
  // other kind. Lets a loader find a file's assets without building it.
  std::optional<std::type_index> asset;
};

struct ComponentType {
  const TypeInfo* type = nullptr;
  std::function<std::unique_ptr<Component>()> create;  // null for abstract bases
  std::vector<FieldInfo> fields;
  const FieldInfo* FindField(std::string_view name) const;
};

class Registry {
 public:
  // The registry content files use. Components register once at start-up.
  static Registry& Global();

  template <class T>
  class Builder;
  template <class T>
  Builder<T> Add();

  template <class E>
  void Enum(std::vector<std::pair<std::string, E>> members);
  template <class E>
  const std::vector<std::pair<std::string, int>>* EnumMembers() const;

  const ComponentType* Find(std::string_view typeName) const;
  const ComponentType* Find(const TypeInfo& type) const;
  // Searches the type and its bases.
  const FieldInfo* FindField(const TypeInfo& type, std::string_view field) const;
  std::vector<std::string> FieldNames(const TypeInfo& type) const;
  std::vector<std::string> TypeNames() const;
  // "name: value" lines of every registered field, for debug dumps.
  std::string Dump(const Component& component) const;

 private:
  ComponentType& Entry(const TypeInfo& type);
  std::map<std::string, ComponentType, std::less<>> types_;
  std::unordered_map<const TypeInfo*, ComponentType*> byType_;
  // Enum members are facts of the C++ type, shared by every registry: a field reads its enum's
  // members whichever registry loaded the file.
  static inline std::unordered_map<std::type_index, std::vector<std::pair<std::string, int>>> enums_;
};

// ---------------------------------------------------------------------------------------------
// How each field kind reads from content and prints itself.

template <class F, class = void>
struct FieldTraits;  // unsupported kinds fail to compile here

namespace detail {
std::string DescribeValue(const ContentValue& v);
bool ReadFloats(const ContentValue& v, float* out, int n, FieldContext& ctx, const char* kind);
std::string TypeNameOf(std::type_index t);
}  // namespace detail

template <>
struct FieldTraits<bool> {
  static std::string Kind() { return "bool"; }
  static void Read(bool& f, const ContentValue& v, FieldContext& ctx) {
    if (auto b = v.AsBool()) f = *b;
    else ctx.Fail(v, "expected true or false, found " + detail::DescribeValue(v));
  }
  static std::string Dump(const bool& f) { return ToText(f); }
};
template <>
struct FieldTraits<int> {
  static std::string Kind() { return "int"; }
  static void Read(int& f, const ContentValue& v, FieldContext& ctx) {
    if (auto i = v.AsInt()) f = *i;
    else ctx.Fail(v, "expected an integer, found " + detail::DescribeValue(v));
  }
  static std::string Dump(const int& f) { return ToText(f); }
};
template <>
struct FieldTraits<float> {
  static std::string Kind() { return "float"; }
  static void Read(float& f, const ContentValue& v, FieldContext& ctx) {
    if (auto x = v.AsFloat()) f = *x;
    else ctx.Fail(v, "expected a number, found " + detail::DescribeValue(v));
  }
  static std::string Dump(const float& f) { return ToText(f); }
};
template <>
struct FieldTraits<double> {
  static std::string Kind() { return "double"; }
  static void Read(double& f, const ContentValue& v, FieldContext& ctx) {
    if (auto x = v.AsDouble()) f = *x;
    else ctx.Fail(v, "expected a number, found " + detail::DescribeValue(v));
  }
  static std::string Dump(const double& f) { return ToText(f); }
};
template <>
struct FieldTraits<std::string> {
  static std::string Kind() { return "string"; }
  static void Read(std::string& f, const ContentValue& v, FieldContext& ctx) {
    if (v.isScalar()) f = v.scalar;
    else if (v.isNull()) f.clear();
    else ctx.Fail(v, "expected a text, found " + detail::DescribeValue(v));
  }
  static std::string Dump(const std::string& f) { return f; }
};

#define ENGINE_FLOAT_ARRAY_TRAITS(Type, N, ...)                                     \
  template <>                                                                       \
  struct FieldTraits<Type> {                                                        \
    static std::string Kind() { return #Type; }                                     \
    static void Read(Type& f, const ContentValue& v, FieldContext& ctx) {           \
      float a[N];                                                                   \
      if (detail::ReadFloats(v, a, N, ctx, #Type)) f = Type{__VA_ARGS__};           \
    }                                                                               \
    static std::string Dump(const Type& f);                                         \
  };
ENGINE_FLOAT_ARRAY_TRAITS(Vector2, 2, a[0], a[1])
ENGINE_FLOAT_ARRAY_TRAITS(Vector3, 3, a[0], a[1], a[2])
ENGINE_FLOAT_ARRAY_TRAITS(Vector4, 4, a[0], a[1], a[2], a[3])
ENGINE_FLOAT_ARRAY_TRAITS(Color, 4, a[0], a[1], a[2], a[3])
#undef ENGINE_FLOAT_ARRAY_TRAITS

template <>
struct FieldTraits<Quaternion> {
  static std::string Kind() { return "Quaternion"; }
  static void Read(Quaternion& f, const ContentValue& v, FieldContext& ctx) {
    float a[3];
    if (detail::ReadFloats(v, a, 3, ctx, "rotation")) f = Quaternion::Euler(a[0], a[1], a[2]);
  }
  static std::string Dump(const Quaternion& f);
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string Kind() { return detail::TypeNameOf(typeid(E)); }
  static void Read(E& f, const ContentValue& v, FieldContext& ctx) {
    const auto* members = Registry::Global().EnumMembers<E>();  // shared by all registries
    if (!members) {
      ctx.Fail(v, "enum " + Kind() + " is not registered");
      return;
    }
    if (v.isScalar()) {
      for (const auto& [name, value] : *members)
        if (name == v.scalar) {
          f = static_cast<E>(value);
          return;
        }
    }
    std::vector<std::string> names;
    for (const auto& m : *members) names.push_back(m.first);
    std::string near = v.isScalar() ? NearestName(v.scalar, names) : std::string();
    std::string all;
    for (const auto& n : names) all += (all.empty() ? "" : ", ") + n;
    ctx.Fail(v, "unknown " + Kind() + " member " + detail::DescribeValue(v) +
                    (near.empty() ? "" : " (did you mean '" + near + "'?)") + "; members: " + all);
  }
  static std::string Dump(const E& f) {
    if (const auto* members = Registry::Global().EnumMembers<E>())
      for (const auto& [name, value] : *members)
        if (value == static_cast<int>(f)) return name;
    return std::to_string(static_cast<int>(f));
  }
};

template <class T>
struct FieldTraits<Ref<T>> {
  static std::string Kind() {
    if constexpr (std::is_same_v<T, GameObject>) return "Ref<GameObject>";
    else return "Ref<" + T::StaticType().name() + ">";
  }
  static void Read(Ref<T>& f, const ContentValue& v, FieldContext& ctx) {
    if (v.isNull()) {
      f = nullptr;
      return;
    }
    const TypeInfo* type = nullptr;
    if constexpr (!std::is_same_v<T, GameObject>) type = &T::StaticType();
    ctx.ResolveReference(v, type, [&f](Object* o) { f = Ref<T>(dynamic_cast<T*>(o)); });
  }
  static std::string Dump(const Ref<T>& f) { return ToText(static_cast<const Object*>(f.get())); }
  static void Remap(Ref<T>& f, const IdRemap& map) { RemapRef(f, map); }
};

template <class A>
struct FieldTraits<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
  static std::string Kind() { return detail::TypeNameOf(typeid(A)); }
  static void Read(std::shared_ptr<A>& f, const ContentValue& v, FieldContext& ctx) {
    if (v.isNull()) {
      f.reset();
      return;
    }
    if (!v.isScalar()) {
      ctx.Fail(v, "expected a resource path, found " + detail::DescribeValue(v));
      return;
    }
    f = std::dynamic_pointer_cast<A>(ctx.LoadAsset(v, typeid(A)));
  }
  static std::string Dump(const std::shared_ptr<A>& f) { return f ? f->path() : std::string("null"); }
};

template <>
struct FieldTraits<BindableEvent> {
  static std::string Kind() { return "event"; }
  static void Read(BindableEvent& f, const ContentValue& v, FieldContext& ctx);
  static std::string Dump(const BindableEvent& f);
  static void Remap(BindableEvent& f, const IdRemap& map) { f.Remap(map); }
};

template <class X>
struct FieldTraits<std::vector<X>> {
  static std::string Kind() { return "list of " + FieldTraits<X>::Kind(); }
  static void Read(std::vector<X>& f, const ContentValue& v, FieldContext& ctx) {
    if (v.isNull()) {
      f.clear();
      return;
    }
    if (!v.isSequence()) {
      ctx.Fail(v, "expected a list, found " + detail::DescribeValue(v));
      return;
    }
    // Sized first: reference fixups keep pointers into the elements.
    f.assign(v.items.size(), X{});
    for (size_t i = 0; i < v.items.size(); ++i) FieldTraits<X>::Read(f[i], v.items[i], ctx);
  }
  static std::string Dump(const std::vector<X>& f) {
    std::string s = "[";
    for (size_t i = 0; i < f.size(); ++i) s += (i ? ", " : "") + FieldTraits<X>::Dump(f[i]);
    return s + "]";
  }
};

// Texts by key (a page's subtitles by language): a YAML map of scalars. Keys are kept as
// written; which keys mean something is for the component and the authoring checks to say.
template <>
struct FieldTraits<std::map<std::string, std::string>> {
  static std::string Kind() { return "map of string"; }
  static void Read(std::map<std::string, std::string>& f, const ContentValue& v, FieldContext& ctx) {
    f.clear();
    if (v.isNull()) return;
    if (!v.isMap()) {
      ctx.Fail(v, "expected a map of texts ({key: text, ...}), found " + detail::DescribeValue(v));
      return;
    }
    for (size_t i = 0; i < v.entries.size(); ++i) {
      const auto& [key, value] = v.entries[i];
      if (value.isScalar()) f[key] = value.scalar;
      else if (value.isNull()) f[key].clear();
      else ctx.Fail(value, "'" + key + "': expected a text, found " + detail::DescribeValue(value));
    }
  }
  static std::string Dump(const std::map<std::string, std::string>& f) {
    std::string s = "{";
    for (const auto& [key, text] : f) s += (s.size() > 1 ? ", " : "") + key + ": " + text;
    return s + "}";
  }
};

template <class F>
struct HasRemap : std::bool_constant<requires(F& f, const IdRemap& m) { FieldTraits<F>::Remap(f, m); }> {};
template <class X>
struct HasRemap<std::vector<X>> : HasRemap<X> {};

template <class F>
void RemapField(F& f, const IdRemap& map) {
  if constexpr (requires { FieldTraits<F>::Remap(f, map); }) {
    FieldTraits<F>::Remap(f, map);
  } else if constexpr (requires { f.begin(); typename F::value_type; }) {
    for (auto& x : f) RemapField(x, map);
  }
}

namespace detail {
template <class F>
std::function<std::vector<std::string>()> MemberNamesOf() {
  if constexpr (std::is_enum_v<F>) {
    // Read when asked: an enum may be registered after the fields that use it.
    return [] {
      std::vector<std::string> names;
      if (const auto* members = Registry::Global().EnumMembers<F>())
        for (const auto& m : *members) names.push_back(m.first);
      return names;
    };
  } else {
    return nullptr;
  }
}

template <class F>
struct AssetTypeOf {
  static std::optional<std::type_index> Get() { return std::nullopt; }
};
template <class A>
struct AssetTypeOf<std::shared_ptr<A>> {
  static std::optional<std::type_index> Get() {
    if constexpr (std::is_base_of_v<Asset, A>) return std::type_index(typeid(A));
    else return std::nullopt;
  }
};
template <class X>
struct AssetTypeOf<std::vector<X>> : AssetTypeOf<X> {};
}  // namespace detail

// ---------------------------------------------------------------------------------------------

template <class T>
class Registry::Builder {
 public:
  explicit Builder(ComponentType& entry) : entry_(entry) {}

  template <class F>
  Builder& Field(std::string name, F T::*member) {
    FieldInfo info;
    info.name = std::move(name);
    info.kind = FieldTraits<F>::Kind();
    info.read = [member](Component& c, const ContentValue& v, FieldContext& ctx) {
      FieldTraits<F>::Read(static_cast<T&>(c).*member, v, ctx);
    };
    info.dump = [member](const Component& c) { return FieldTraits<F>::Dump(static_cast<const T&>(c).*member); };
    info.members = detail::MemberNamesOf<F>();
    info.asset = detail::AssetTypeOf<F>::Get();
    entry_.fields.push_back(std::move(info));
    if constexpr (HasRemap<F>::value) {
      T::StaticType().AddRemapper([member](Component& c, const IdRemap& map) {
        RemapField(static_cast<T&>(c).*member, map);
      });
    }
    return *this;
  }

  // A field read and printed through the component's own functions (for properties). The setter
  // may take the value or a const reference to it.
  template <class G, class S>
  Builder& Property(std::string name, G (T::*getter)() const, S setter) {
    using Value = std::decay_t<G>;
    FieldInfo info;
    info.name = std::move(name);
    info.kind = FieldTraits<Value>::Kind();
    info.read = [getter, setter](Component& c, const ContentValue& v, FieldContext& ctx) {
      Value value = (static_cast<T&>(c).*getter)();
      FieldTraits<Value>::Read(value, v, ctx);
      (static_cast<T&>(c).*setter)(value);
    };
    info.dump = [getter](const Component& c) { return FieldTraits<Value>::Dump((static_cast<const T&>(c).*getter)()); };
    info.members = detail::MemberNamesOf<Value>();
    info.asset = detail::AssetTypeOf<Value>::Get();
    entry_.fields.push_back(std::move(info));
    return *this;
  }

  Builder& Method(std::string name, void (T::*method)()) {
    T::StaticType().AddMethod(std::move(name), [method](Component& c, const MethodArg&) { (static_cast<T&>(c).*method)(); });
    return *this;
  }
  template <class A>
  Builder& Method(std::string name, void (T::*method)(A)) {
    using Plain = std::decay_t<A>;
    T::StaticType().AddMethod(std::move(name), [method](Component& c, const MethodArg& arg) {
      Plain value{};
      if (const Plain* p = std::get_if<Plain>(&arg)) value = *p;
      (static_cast<T&>(c).*method)(value);
    });
    return *this;
  }

 private:
  ComponentType& entry_;
};

template <class T>
Registry::Builder<T> Registry::Add() {
  ComponentType& entry = Entry(T::StaticType());
  entry.fields.clear();  // registering again replaces the fields, never doubles them
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    entry.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  }
  return Builder<T>(entry);
}

template <class E>
void Registry::Enum(std::vector<std::pair<std::string, E>> members) {
  auto& list = enums_[typeid(E)];
  list.clear();
  for (auto& [n, v] : members) list.emplace_back(n, static_cast<int>(v));
}

template <class E>
const std::vector<std::pair<std::string, int>>* Registry::EnumMembers() const {
  auto it = enums_.find(typeid(E));
  return it == enums_.end() ? nullptr : &it->second;
}

}  // namespace engine
