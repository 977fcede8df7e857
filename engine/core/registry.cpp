/*
 * Finds component types by name or by TypeInfo, and turns content values into field values and
 * back into text. Each type's entry holds only the fields registered for that type, so queries
 * about a whole component walk the base() chain and join what each registered type adds. Readers
 * report bad input through the FieldContext and hand it callbacks for references. Those callbacks
 * write into the field later, so its memory must stay in place until they have run.
 */
#include "engine/core/registry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <sstream>

namespace engine {

const FieldInfo* ComponentType::FindField(std::string_view name) const {
  for (const auto& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}

Registry& Registry::Global() {
  static Registry registry;
  return registry;
}

// Returns the existing entry when the name is already known. byType_ can hold plain pointers into
// types_ because std::map never moves its nodes when others are added.
ComponentType& Registry::Entry(const TypeInfo& type) {
  auto [it, inserted] = types_.try_emplace(type.name());
  it->second.type = &type;
  byType_[&type] = &it->second;
  return it->second;
}

const ComponentType* Registry::Find(std::string_view typeName) const {
  auto it = types_.find(typeName);
  return it == types_.end() ? nullptr : &it->second;
}

const ComponentType* Registry::Find(const TypeInfo& type) const {
  auto it = byType_.find(&type);
  return it == byType_.end() ? nullptr : it->second;
}

// The most derived type is searched first, so its field hides a base field of the same name.
// Unregistered types along the chain are passed over.
const FieldInfo* Registry::FindField(const TypeInfo& type, std::string_view field) const {
  for (const TypeInfo* t = &type; t; t = t->base())
    if (const ComponentType* ct = Find(*t))
      if (const FieldInfo* f = ct->FindField(field)) return f;
  return nullptr;
}

std::vector<std::string> Registry::FieldNames(const TypeInfo& type) const {
  std::vector<std::string> names;
  for (const TypeInfo* t = &type; t; t = t->base())
    if (const ComponentType* ct = Find(*t))
      for (const auto& f : ct->fields) names.push_back(f.name);
  return names;
}

// Names come out sorted, as types_ is an ordered map. Types without a create function, such as
// abstract bases, are left out.
std::vector<std::string> Registry::TypeNames() const {
  std::vector<std::string> names;
  for (const auto& [name, type] : types_)
    if (type.create) names.push_back(name);
  return names;
}

std::string Registry::Dump(const Component& component) const {
  std::string out;
  for (const TypeInfo* t = &component.GetType(); t; t = t->base())
    if (const ComponentType* ct = Find(*t))
      for (const auto& f : ct->fields) out += f.name + ": " + f.dump(component) + "\n";
  return out;
}

namespace detail {

std::string DescribeValue(const ContentValue& v) {
  switch (v.kind) {
    case ContentValue::Kind::Null: return "nothing";
    case ContentValue::Kind::Scalar: return "'" + v.scalar + "'";
    case ContentValue::Kind::Sequence: return "a list";
    case ContentValue::Kind::Map: return "a map";
  }
  return "a value";
}

// On failure `out` may already be partly written: with n = 3 and a bad third item, the first two
// floats are set. Callers therefore read into a scratch array and assign the field only when this
// returns true.
bool ReadFloats(const ContentValue& v, float* out, int n, FieldContext& ctx, const char* kind) {
  if (!v.isSequence() || static_cast<int>(v.items.size()) != n) {
    ctx.Fail(v, std::string("expected ") + kind + " as a list of " + std::to_string(n) + " numbers, found " +
                    DescribeValue(v));
    return false;
  }
  for (int i = 0; i < n; ++i) {
    auto f = v.items[static_cast<size_t>(i)].AsFloat();
    if (!f) {
      ctx.Fail(v.items[static_cast<size_t>(i)], "expected a number, found " + DescribeValue(v.items[static_cast<size_t>(i)]));
      return false;
    }
    out[i] = *f;
  }
  return true;
}

std::string TypeNameOf(std::type_index t) {
  int status = 0;
  // The demangler allocates its result with malloc, so the text is copied into `name` before being
  // freed; free accepts the null that a failure returns.
  char* demangled = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : t.name();
  std::free(demangled);
  // Namespaces are noise in messages: "engine::AudioClip" -> "AudioClip".
  size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace detail

namespace {
std::string Floats(std::initializer_list<float> values) {
  std::string s = "[";
  bool first = true;
  for (float v : values) {
    s += (first ? "" : ", ") + ToText(v);
    first = false;
  }
  return s + "]";
}
}  // namespace

std::string FieldTraits<Vector2>::Dump(const Vector2& f) { return Floats({f.x, f.y}); }
std::string FieldTraits<Vector3>::Dump(const Vector3& f) { return Floats({f.x, f.y, f.z}); }
std::string FieldTraits<Vector4>::Dump(const Vector4& f) { return Floats({f.x, f.y, f.z, f.w}); }
std::string FieldTraits<Color>::Dump(const Color& f) { return Floats({f.r, f.g, f.b, f.a}); }
std::string FieldTraits<Quaternion>::Dump(const Quaternion& f) {
  // Printed as three Euler angles rather than four components, matching the form that Read
  // accepts.
  Vector3 e = f.eulerAngles();
  return Floats({e.x, e.y, e.z});
}

// Replaces the whole binding list, so null content gives an event with no bindings. A bad item is
// reported and skipped while the loop goes on, so one pass can report errors in several bindings.
void FieldTraits<BindableEvent>::Read(BindableEvent& f, const ContentValue& v, FieldContext& ctx) {
  f.bindings.clear();
  if (v.isNull()) return;
  if (!v.isSequence()) {
    ctx.Fail(v, "expected a list of {object, method} bindings, found " + detail::DescribeValue(v));
    return;
  }
  // Sized once before the loop because the callbacks below keep pointers to the elements; growing
  // the vector later would leave them dangling.
  f.bindings.resize(v.items.size());
  for (size_t i = 0; i < v.items.size(); ++i) {
    const ContentValue& item = v.items[i];
    EventBinding& b = f.bindings[i];
    if (!item.isMap()) {
      ctx.Fail(item, "expected a binding {object: path, method: Name}, found " + detail::DescribeValue(item));
      continue;
    }
    for (size_t k = 0; k < item.entries.size(); ++k) {
      const std::string& key = item.entries[k].first;
      if (key != "object" && key != "component" && key != "method" && key != "argument") {
        // The copy carries the key's own position, so the error points at the misspelt key.
        // Without a recorded mark it keeps the position of the whole binding. An unknown key does
        // not stop the rest of the binding from being read.
        ContentValue at = item;
        if (k < item.keyMarks.size()) std::tie(at.line, at.column) = item.keyMarks[k];
        std::string near = NearestName(key, {"object", "component", "method", "argument"});
        ctx.Fail(at, "unknown binding key '" + key + "'" + (near.empty() ? "" : " (did you mean '" + near + "'?)"));
      }
    }
    const ContentValue* method = item.Get("method");
    if (!method || !method->isScalar()) {
      ctx.Fail(item, "a binding needs 'method'");
      continue;
    }
    b.method = method->scalar;
    // Scalars are tried as bool, int, float and then text, so a value that reads as an integer is
    // stored as an int even if it would also read as a float. The order matters because
    // Builder::Method uses an argument only when its stored type is exactly the parameter's.
    if (const ContentValue* arg = item.Get("argument")) {
      if (arg->isMap()) {
        // A scene object, a component or a template root ({object: path} or {resource: path}):
        // a button that restarts the story from a page template passes the template this way.
        EventBinding* slot = &b;
        ctx.ResolveReference(*arg, nullptr, [slot](Object* o) { slot->argument = o ? o->id() : ObjectId{}; });
      } else if (auto bv = arg->AsBool()) b.argument = *bv;
      else if (auto iv = arg->AsInt()) b.argument = *iv;
      else if (auto fv = arg->AsFloat()) b.argument = *fv;
      else if (arg->isScalar()) b.argument = arg->scalar;
    }
    // The reference part is the binding map itself ({object, component}).
    ContentValue ref;
    // Only the object and component entries are copied, so the resolver does not see method or
    // argument. The binding's position goes along for error messages.
    ref.kind = ContentValue::Kind::Map;
    ref.line = item.line;
    ref.column = item.column;
    for (const char* key : {"object", "component"})
      if (const ContentValue* part = item.Get(key)) ref.entries.emplace_back(key, *part);
    EventBinding* slot = &b;
    // No component type is asked for, since a target may be any Object. A failed lookup passes
    // null, which leaves the target as none.
    ctx.ResolveReference(ref, nullptr, [slot](Object* o) { slot->target = Ref<Object>(o); });
  }
}

// Shows each binding as target.method; the argument is not printed.
std::string FieldTraits<BindableEvent>::Dump(const BindableEvent& f) {
  std::string s = "[";
  for (size_t i = 0; i < f.bindings.size(); ++i)
    s += (i ? ", " : "") + ToText(f.bindings[i].target.get()) + "." + f.bindings[i].method;
  return s + "]";
}

}  // namespace engine
