/*
 * Builds game objects from parsed content in two passes. The first creates objects and components
 * in file order and reads their fields, queuing references to objects in the same file; the
 * second, in Finish, resolves that queue once every object exists. Builder is also the
 * FieldContext the field readers call back into, so where_ and building_ must be set around each
 * field read. A build is all or nothing: any error destroys what was made and returns no roots.
 */
#include "engine/content/object_builder.h"

#include "engine/assets/asset.h"
#include "engine/core/log.h"

namespace engine {

namespace {

std::string Mark(const std::string& file, int line, int column) {
  return file + ":" + std::to_string(line) + ":" + std::to_string(column);
}

// Gives an empty string when no candidate is close, so callers can append the result
// unconditionally.
std::string Suggest(const std::string& name, const std::vector<std::string>& candidates) {
  std::string near = NearestName(name, candidates);
  return near.empty() ? std::string() : " (did you mean '" + near + "'?)";
}

// Serves a single build: Finish moves the result out, so a Builder is not to be used again after
// Tree or Scene returns.
class Builder final : public FieldContext {
 public:
  Builder(World& world, const Registry& registry, AssetSource* assets, std::string file, bool scene)
      : world_(world), registry_(registry), assets_(assets), file_(std::move(file)), scene_(scene) {}

  BuildResult Tree(const ContentValue& tree) {
    if (!tree.isMap()) {
      Error(tree, "", "an object tree must be a map with at least 'name'");
    } else if (GameObject* root = BuildObject(tree, nullptr)) {
      result_.roots.push_back(root);
    }
    return Finish();
  }

  BuildResult Scene(const ContentValue& scene) {
    if (!scene.isMap()) {
      Error(scene, "", "a scene must be a map with 'objects'");
      return Finish();
    }
    CheckKeys(scene, {"objects"}, "scene");
    const ContentValue* objects = scene.Get("objects");
    // An empty 'objects:' is null and gives a valid scene without roots, while a missing key is an
    // error.
    if (!objects || !(objects->isSequence() || objects->isNull())) {
      Error(objects ? *objects : scene, "scene", "'objects' must be a list of object trees");
      return Finish();
    }
    if (objects->isSequence())
      for (const auto& tree : objects->items)
        if (GameObject* root = BuildObject(tree, nullptr)) result_.roots.push_back(root);
    return Finish();
  }

  // FieldContext
  void Fail(const ContentValue& at, const std::string& message) override { Error(at, where_, message); }

  // A template resource is resolved at once; an object path is queued, because its target may
  // stand further down the file and not exist yet. If both keys are given, 'resource' wins. Each
  // path through here either calls `assign` or queues it for ResolvePending.
  void ResolveReference(const ContentValue& at, const TypeInfo* componentType,
                        std::function<void(Object*)> assign) override {
    if (!at.isMap()) {
      Error(at, where_, "expected a reference {object: path} or {resource: path}, found " + Describe(at));
      assign(nullptr);
      return;
    }
    CheckKeys(at, {"object", "component", "resource"}, where_);
    Pending p;
    p.at = at;
    p.where = where_;
    p.type = componentType;
    p.assign = std::move(assign);
    if (const ContentValue* res = at.Get("resource")) {
      std::string error;
      std::shared_ptr<Asset> holder;
      GameObject* root = assets_ && res->isScalar() ? assets_->LoadTemplateRoot(res->scalar, &error, &holder) : nullptr;
      if (!root) Error(*res, where_, error.empty() ? "no template resource " + Describe(*res) : error);
      // root is a raw pointer that owns nothing, so the holder is handed to the component being
      // built instead of being dropped at the end of this block.
      if (root && building_) building_->KeepAlive(std::move(holder));
      p.assign(root);
      return;
    }
    const ContentValue* object = at.Get("object");
    if (!object || !(object->isScalar() || object->isNull())) {
      Error(at, where_, "a reference needs 'object' (a path in this file)");
      p.assign(nullptr);
      return;
    }
    // A null path becomes the empty path, which means the root in an object tree. In a scene it
    // finds nothing, since objects must have a name.
    p.path = object->isScalar() ? object->scalar : std::string();
    if (const ContentValue* comp = at.Get("component")) p.componentName = comp->scalar;
    pending_.push_back(std::move(p));
  }

  std::shared_ptr<Asset> LoadAsset(const ContentValue& at, std::type_index type) override {
    if (!assets_) {
      Error(at, where_, "assets cannot be loaded here");
      return nullptr;
    }
    std::string error;
    auto asset = assets_->LoadAssetOfType(at.scalar, type, &error);
    if (!asset) Error(at, where_, error.empty() ? "no resource '" + at.scalar + "'" : error);
    return asset;
  }

 private:
  // A reference waiting for the second pass. It copies the node and the `where` text, because
  // where_ has moved on by the time an error may need them.
  struct Pending {
    ContentValue at;
    std::string where;
    std::string path;
    std::string componentName;
    const TypeInfo* type = nullptr;
    std::function<void(Object*)> assign;
  };

  static std::string Describe(const ContentValue& v) { return detail::DescribeValue(v); }

  void Error(const ContentValue& at, const std::string& where, const std::string& message) {
    result_.errors.push_back(Mark(file_, at.line, at.column) + ": " + (where.empty() ? "" : where + ": ") + message);
  }

  void CheckKeys(const ContentValue& map, const std::vector<std::string>& allowed, const std::string& where) {
    for (size_t i = 0; i < map.entries.size(); ++i) {
      const std::string& key = map.entries[i].first;
      if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
      ContentValue at;
      // Falls back to the map's own position when a key has no mark.
      std::tie(at.line, at.column) = i < map.keyMarks.size() ? map.keyMarks[i] : std::pair{map.line, map.column};
      Error(at, where, "unknown key '" + key + "'" + Suggest(key, allowed));
    }
  }

  // Returns whether the key was present, not whether its value was valid; a bad value shows up as
  // a recorded error. The previous where_ is restored, so calls can nest.
  template <class T>
  bool ReadInto(const ContentValue* v, T& out, const std::string& where) {
    if (!v) return false;
    std::string saved = where_;
    where_ = where;
    FieldTraits<T>::Read(out, *v, *this);
    where_ = saved;
    return true;
  }

  // Returns null only for a node that is not a map or has no usable name, before anything is
  // created. Later errors do not stop it: the rest of the object and its children are still read
  // to collect their errors, and Finish discards the lot.
  GameObject* BuildObject(const ContentValue& node, Transform* parent) {
    if (!node.isMap()) {
      Error(node, "", "an object must be a map with at least 'name', found " + Describe(node));
      return nullptr;
    }
    const ContentValue* name = node.Get("name");
    if (!name || !name->isScalar() || name->scalar.empty()) {
      Error(node, "", "an object needs a 'name'");
      return nullptr;
    }
    std::string objectName = name->scalar;
    CheckKeys(node, {"name", "active", "tag", "layer", "transform", "components", "children"}, objectName);
    GameObject* go = world_.CreateTemplateObject(objectName);
    // Recorded as soon as it exists, so Finish can clean it up whatever goes wrong afterwards.
    made_.push_back(Ref<GameObject>(go));
    // Parenting comes before BuildTransform, so the local values from the file are written last
    // and stand.
    if (parent) go->transform()->SetParent(parent, false);

    bool active = true;
    if (ReadInto(node.Get("active"), active, objectName + ".active")) go->SetActive(active);
    std::string tag = "Untagged";
    if (ReadInto(node.Get("tag"), tag, objectName + ".tag")) go->SetTag(tag);
    int layer = 0;
    if (const ContentValue* l = node.Get("layer")) {
      if (ReadInto(l, layer, objectName + ".layer") && (layer < 0 || layer > 31))
        Error(*l, objectName + ".layer", "a layer is 0..31, found " + std::to_string(layer));
      go->SetLayer(layer);
    }
    if (const ContentValue* t = node.Get("transform")) BuildTransform(*t, *go->transform(), objectName);

    if (const ContentValue* comps = node.Get("components"); comps && !comps->isNull()) {
      if (!comps->isSequence()) {
        Error(*comps, objectName, "'components' must be a list");
      } else {
        for (const auto& c : comps->items) BuildComponent(c, *go);
      }
    }
    if (const ContentValue* kids = node.Get("children"); kids && !kids->isNull()) {
      if (!kids->isSequence()) {
        Error(*kids, objectName, "'children' must be a list");
      } else {
        // The returned pointer is not needed: a child is reached through its parent, and a failed
        // one has already recorded its error.
        for (const auto& k : kids->items) BuildObject(k, go->transform());
      }
    }
    return go;
  }

  // Only keys that are present reach a setter; the others leave the new object's transform as it
  // was created.
  void BuildTransform(const ContentValue& t, Transform& transform, const std::string& objectName) {
    std::string where = objectName + ".transform";
    if (!t.isMap()) {
      Error(t, where, "expected {position, rotation, scale}, found " + Describe(t));
      return;
    }
    CheckKeys(t, {"position", "rotation", "scale"}, where);
    Vector3 v;
    if (ReadInto(t.Get("position"), v, where + ".position")) transform.SetLocalPosition(v);
    Quaternion q;
    if (ReadInto(t.Get("rotation"), q, where + ".rotation")) transform.SetLocalRotation(q);
    Vector3 s = Vector3::one();
    if (ReadInto(t.Get("scale"), s, where + ".scale")) transform.SetLocalScale(s);
  }

  void BuildComponent(const ContentValue& c, GameObject& go) {
    if (!c.isMap()) {
      Error(c, go.name(), "a component must be a map with 'type', found " + Describe(c));
      return;
    }
    const ContentValue* type = c.Get("type");
    if (!type || !type->isScalar()) {
      Error(c, go.name(), "a component needs a 'type'");
      return;
    }
    const ComponentType* ct = registry_.Find(type->scalar);
    // A type registered without a create function is reported as unknown too.
    if (!ct || !ct->create) {
      Error(*type, go.name(), "unknown component type '" + type->scalar + "'" + Suggest(type->scalar, registry_.TypeNames()));
      return;
    }
    std::unique_ptr<Component> component = ct->create();
    // Ownership passes to the object before any field is read, so setters run on a component that
    // is already attached; raw stays usable for the reads below.
    Component* raw = go.AddComponent(std::move(component));
    const std::string typeName = ct->type->name();
    // Indexed because keyMarks is matched by position. Fields are applied in file order, which
    // matters for setters that depend on other fields.
    for (size_t i = 0; i < c.entries.size(); ++i) {
      const auto& [key, value] = c.entries[i];
      if (key == "type") continue;
      const FieldInfo* field = registry_.FindField(*ct->type, key);
      if (!field) {
        ContentValue at;
        std::tie(at.line, at.column) = i < c.keyMarks.size() ? c.keyMarks[i] : std::pair{c.line, c.column};
        Error(at, go.name() + " (" + typeName + ")",
              "unknown field '" + key + "'" + Suggest(key, registry_.FieldNames(*ct->type)));
        continue;
      }
      // Errors from the reader are labelled like "AudioSource.volume". building_ tells
      // ResolveReference which component must hold a loaded template, and it is reset so that it
      // does not outlast this read.
      where_ = typeName + "." + key;
      building_ = raw;
      field->read(*raw, value, *this);
      building_ = nullptr;
      where_.clear();
    }
  }

  // In an object tree the path starts below the root and leaves out its name. In a scene the first
  // part names a root: "Car/Wheel" looks for "Wheel" under a root called "Car". If several roots
  // share that name, the search moves on until one has the rest of the path, so the first full
  // match wins.
  GameObject* FindByPath(const std::string& path) const {
    if (result_.roots.empty()) return nullptr;
    if (!scene_) {
      if (path.empty()) return result_.roots.front();
      Transform* t = result_.roots.front()->transform()->Find(path);
      return t ? t->gameObject() : nullptr;
    }
    size_t slash = path.find('/');
    std::string rootName = path.substr(0, slash);
    for (GameObject* r : result_.roots) {
      if (r->name() != rootName) continue;
      if (slash == std::string::npos) return r;
      if (Transform* t = r->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
  }

  // Picks the target in one of three ways: the component named in the reference, else the first
  // component on the object that fits the field's type, else the object itself when the field asks
  // for no component type. A failure assigns null and goes on to the next reference.
  void ResolvePending() {
    for (auto& p : pending_) {
      GameObject* go = FindByPath(p.path);
      if (!go) {
        Error(p.at, p.where, "no object '" + p.path + "' in this file");
        p.assign(nullptr);
        continue;
      }
      Object* target = go;
      if (!p.componentName.empty()) {
        Component* c = go->GetComponentByTypeName(p.componentName);
        // A named component must also fit the field's type, so naming an existing component of
        // another type gives the same error as naming none that exists.
        if (!c || (p.type && !c->GetType().IsA(*p.type))) {
          Error(p.at, p.where, "object '" + p.path + "' has no component " + p.componentName);
          p.assign(nullptr);
          continue;
        }
        target = c;
      } else if (p.type) {
        Component* found = nullptr;
        for (const auto& c : go->components())
          if (c->GetType().IsA(*p.type)) {
            found = c.get();
            break;
          }
        if (!found) {
          Error(p.at, p.where, "object '" + p.path + "' has no component " + p.type->name());
          p.assign(nullptr);
          continue;
        }
        target = found;
      }
      p.assign(target);
    }
  }

  // References are resolved only if the first pass had no errors; otherwise objects that failed to
  // build would cause misleading "no object" messages. Resolving can add errors itself, hence the
  // second check.
  BuildResult Finish() {
    if (result_.errors.empty()) ResolvePending();
    if (!result_.errors.empty()) {
      for (auto& m : made_)
        if (GameObject* go = m.get(); go && !go->transform()->parent()) world_.DestroyImmediate(go);
      // Cleared so that the caller does not receive pointers to destroyed objects.
      result_.roots.clear();
    }
    return std::move(result_);
  }

  // The world, registry and asset source are borrowed and must outlive the build. assets_ may be
  // null, in which case asset and template lookups become errors.
  World& world_;
  const Registry& registry_;
  AssetSource* assets_;
  std::string file_;
  bool scene_;
  std::string where_;
  Component* building_ = nullptr;  // the component whose fields are being read
  std::vector<Pending> pending_;
  std::vector<Ref<GameObject>> made_;
  BuildResult result_;
};

}  // namespace

BuildResult BuildObjectTree(World& world, const Registry& registry, AssetSource* assets, const ContentValue& tree,
                            const std::string& displayPath) {
  // The last argument selects the path rule in FindByPath: false for paths relative to the single
  // root, true for paths that begin with a root's name.
  return Builder(world, registry, assets, displayPath, false).Tree(tree);
}

BuildResult BuildScene(World& world, const Registry& registry, AssetSource* assets, const ContentValue& scene,
                       const std::string& displayPath) {
  return Builder(world, registry, assets, displayPath, true).Scene(scene);
}

void RegisterCoreComponents(Registry& registry) {
  // Bound through SetEnabled rather than as a plain field, so content goes through the setter like
  // any other caller.
  registry.Add<Behaviour>().Property("enabled", &Behaviour::enabled, &Behaviour::SetEnabled);
}

}  // namespace engine
