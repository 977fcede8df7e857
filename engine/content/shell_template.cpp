/*
 * Fills in a scene's template in place, in two passes over the parsed tree. The first replaces
 * `${...}` in scalars with parameter values; the second walks the object lists and swaps `page`
 * entries for the tree of their page file, with the entry's own keys laid over it. Faults go to a
 * shared error list, marked with a position in the scene, and the walk carries on, so one run can
 * report several. The parameters come from a table of specs with YAML defaults, plus button values
 * computed from them.
 */
#include "engine/content/shell_template.h"

#include <algorithm>
#include <cctype>

#include "engine/content/bounded_file.h"
#include "engine/content/yaml_reader.h"

namespace engine {

namespace {

// Gives a prefix such as "scenes/Main.yaml:12:5: ".
std::string Mark(const std::string& file, const ContentValue& at) {
  return file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": ";
}

// A substituted value stands where its `${...}` was written, so errors about it name that place.
void MoveMarks(ContentValue& value, int line, int column) {
  value.line = line;
  value.column = column;
  for (auto& item : value.items) MoveMarks(item, line, column);
  for (auto& [key, entry] : value.entries) MoveMarks(entry, line, column);
  for (auto& mark : value.keyMarks) mark = {line, column};
}

std::vector<std::string> Names(const ShellParameters& parameters) {
  std::vector<std::string> names;
  for (const auto& [name, value] : parameters.values) names.push_back(name);
  return names;
}

// Holds the parameters, the resource root and the error list by reference, so it must not outlive
// the call that supplies them.
class Expander {
 public:
  Expander(const ShellParameters& parameters, const std::filesystem::path& resourceRoot, std::string display,
           std::vector<std::string>& errors)
      : parameters_(parameters), resourceRoot_(resourceRoot), display_(std::move(display)), errors_(errors) {}

  // Map keys are left alone; only values are filled in. A value that a parameter has just replaced
  // is not searched again, so a `${` inside a parameter's own text stays as it is.
  void Substitute(ContentValue& value) {
    if (value.isScalar()) {
      SubstituteScalar(value);
      return;
    }
    for (auto& item : value.items) Substitute(item);
    for (auto& [key, entry] : value.entries) Substitute(entry);
  }

  // `parentPath` is the slash-joined names from the scene's root down to this list, empty at the
  // top. Entries without a scalar name are passed over together with their children, since no path
  // can be formed for them.
  void Objects(ContentValue& list, const std::string& parentPath) {
    if (!list.isSequence()) return;
    for (auto& entry : list.items) {
      if (!entry.isMap()) continue;
      // Must come before the name is read: on success the entry has become the page's tree, and
      // its name and children are what the rest of the loop uses.
      if (entry.Get("page")) IncludePage(entry, parentPath);
      const ContentValue* name = entry.Get("name");
      if (!name || !name->isScalar()) continue;
      std::string path = parentPath.empty() ? name->scalar : parentPath + "/" + name->scalar;
      for (auto& [key, value] : entry.entries)
        if (key == "children") Objects(value, path);
    }
  }

 private:
  void Fail(const ContentValue& at, const std::string& message) { errors_.push_back(Mark(display_, at) + message); }

  // Null means the error has already been recorded, so callers just stop and leave the scalar as
  // written.
  const ContentValue* Lookup(const ContentValue& at, const std::string& name) {
    if (const ContentValue* value = parameters_.Find(name)) return value;
    std::string near = NearestName(name, Names(parameters_));
    Fail(at, "unknown parameter '${" + name + "}'" + (near.empty() ? "" : " (did you mean '${" + near + "}'?)") +
                 "; app.yaml's keys give the parameters (docs/authoring.md)");
    return nullptr;
  }

  // A scalar that is nothing but one parameter takes that parameter's value whole, so a list such
  // as a colour stays a list. Otherwise the pieces are joined into a text, and each parameter in
  // it must be a scalar. With the defaults, "$${x} ${logoText}" becomes "${x} cubestory".
  void SubstituteScalar(ContentValue& value) {
    const std::string& text = value.scalar;
    if (text.find("${") == std::string::npos) return;
    // The whole scalar one parameter: the value itself, of any kind.
    if (text.size() > 3 && text.rfind("${", 0) == 0 && text.back() == '}' && text.find('}') == text.size() - 1) {
      // Drops the leading "${" and the closing brace. "${a}${b}" does not get here, as its first
      // brace is not its last character; it is joined below.
      const ContentValue* found = Lookup(value, text.substr(2, text.size() - 3));
      if (!found) return;
      // Saved first, because the assignment brings the parameter's own position along with its
      // value.
      int line = value.line, column = value.column;
      value = *found;
      MoveMarks(value, line, column);
      return;
    }
    std::string out;
    for (size_t i = 0; i < text.size();) {
      // The escape has to be tested before the plain marker. Otherwise the first "$" would be
      // copied as text and the "${" after it taken for a parameter.
      if (text.compare(i, 3, "$${") == 0) {
        out += "${";
        i += 3;
        continue;
      }
      if (text.compare(i, 2, "${") != 0) {
        out += text[i++];
        continue;
      }
      size_t end = text.find('}', i + 2);
      if (end == std::string::npos) {
        Fail(value, "'${' without its closing '}' (write $${ for a literal ${)");
        return;
      }
      std::string name = text.substr(i + 2, end - i - 2);
      const ContentValue* found = Lookup(value, name);
      if (!found) return;
      if (!found->isScalar()) {
        Fail(value, "the parameter '${" + name + "}' is not a text and cannot stand inside one; write it alone as the value");
        return;
      }
      out += found->scalar;
      i = end + 1;
    }
    // `text` refers to this same scalar, so the result is built aside and stored only after the
    // loop; an early return leaves the original in place.
    value.scalar = std::move(out);
    value.quoted = true;
  }

  // Keeps a name to a single file directly in Pages: "Forest 2" passes, while "a/b", ".hidden" and
  // "a..b" do not. The character is taken as unsigned because std::isalnum is undefined for
  // negative values.
  static bool IsPageName(const std::string& name) {
    if (name.empty() || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
      return std::isalnum(c) || c == '_' || c == '-' || c == ' ' || c == '.';
    }) && name.find("..") == std::string::npos;
  }

  // Every `{object: path}` of the page file names a path from the page's root; in the scene it
  // starts at the scene's root objects.
  static void Rebase(ContentValue& value, const std::string& root) {
    if (value.isMap()) {
      for (auto& [key, entry] : value.entries) {
        // With the root "Garden", "Tree/Leaf" becomes "Garden/Tree/Leaf", and an empty or null
        // path becomes "Garden" itself. Null needs its kind changed too, or the new text would sit
        // in a value still marked null. An `object` key holding a map or list is searched like any
        // other value.
        if (key == "object" && (entry.isScalar() || entry.isNull())) {
          entry.scalar = entry.scalar.empty() ? root : root + "/" + entry.scalar;
          entry.kind = ContentValue::Kind::Scalar;
        } else {
          Rebase(entry, root);
        }
      }
    }
    for (auto& item : value.items) Rebase(item, root);
  }

  // Gives a value that can be changed in place, or null when the key is absent.
  static ContentValue* Entry(ContentValue& map, const std::string& key) {
    for (auto& [k, v] : map.entries)
      if (k == key) return &v;
    return nullptr;
  }

  // `entries` and `keyMarks` run in parallel, so a new key must be added to both. A replaced value
  // keeps the key's old mark and position in the map.
  static void Put(ContentValue& map, const std::string& key, ContentValue value, std::pair<int, int> mark) {
    if (ContentValue* existing = Entry(map, key)) {
      *existing = std::move(value);
      return;
    }
    map.entries.emplace_back(key, std::move(value));
    map.keyMarks.push_back(mark);
  }

  // The page's tree is prepared completely before it replaces the entry, so any early return
  // leaves the entry unchanged with an error recorded at its `page` value.
  void IncludePage(ContentValue& entry, const std::string& parentPath) {
    const ContentValue& page = *entry.Get("page");
    if (entry.Get("name")) {
      Fail(page, "an entry is either a page (page: NAME) or an object (name: NAME), not both");
      return;
    }
    if (!page.isScalar() || !IsPageName(page.scalar)) {
      Fail(page, "expected a page name (the file resources/Pages/NAME.yaml), found '" + page.scalar + "'");
      return;
    }
    std::string rel = "resources/Pages/" + page.scalar + ".yaml";
    std::string text, error;
    std::filesystem::path file = resourceRoot_ / "Pages" / (page.scalar + ".yaml");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
      Fail(page, "no page " + rel + " (the story's pages are resources/Pages/*.yaml)");
      return;
    }
    if (!ReadBoundedFile(file, rel, kMaxContentFileBytes, "a content file", text, error)) {
      Fail(page, error);
      return;
    }
    YamlResult yaml = ReadYaml(text, rel);
    if (!yaml.ok()) {
      Fail(page, "the page " + rel + " does not read: " + yaml.error);
      return;
    }
    ContentValue tree = std::move(yaml.value);
    const ContentValue* name = tree.isMap() ? tree.Get("name") : nullptr;
    if (!name || !name->isScalar()) {
      Fail(page, "the page " + rel + " has no 'name'");
      return;
    }
    std::string path = parentPath.empty() ? name->scalar : parentPath + "/" + name->scalar;
    // Done before the entry's keys are merged in: those are written in the scene, so their object
    // paths already start at the scene's roots and their marks are already right.
    Rebase(tree, path);
    // The page file's own faults are its own file's findings; here they point at the entry.
    MoveMarks(tree, page.line, page.column);
    for (size_t i = 0; i < entry.entries.size(); ++i) {
      auto& [key, value] = entry.entries[i];
      std::pair<int, int> mark = entry.keyMarks[i];
      if (key == "page") continue;
      if (key == "transform" || key == "active" || key == "tag" || key == "layer") {
        Put(tree, key, value, mark);
      } else if (key == "components") {
        MergeComponents(tree, value, mark);
      } else if (key == "children") {
        ContentValue* children = Entry(tree, "children");
        if (!children || !children->isSequence()) {
          Put(tree, "children", value, mark);
        } else if (value.isSequence()) {
          // The entry's children follow the page's own.
          for (auto& child : value.items) children->items.push_back(child);
        }
      } else {
        // Carries only the key's position, so that the error points at the key and not at its
        // value.
        ContentValue at;
        std::tie(at.line, at.column) = mark;
        Fail(at, "unknown key '" + key + "' of a page entry (page, transform, active, tag, layer, components, children)");
      }
    }
    // Comes last because `page` refers into the entry and is dead after this.
    entry = std::move(tree);
  }

  // Components are matched by type. If the page has type A with x 1 and y 2, an entry giving type
  // A with x 5 leaves x 5 and y 2. A type the page lacks is appended, as is an item without a
  // scalar type.
  void MergeComponents(ContentValue& tree, const ContentValue& extra, std::pair<int, int> mark) {
    if (!extra.isSequence()) {
      Fail(extra, "'components' must be a list");
      return;
    }
    ContentValue* components = Entry(tree, "components");
    if (!components || !components->isSequence()) {
      Put(tree, "components", extra, mark);
      return;
    }
    for (const ContentValue& component : extra.items) {
      const ContentValue* type = component.isMap() ? component.Get("type") : nullptr;
      ContentValue* same = nullptr;
      if (type && type->isScalar())
        for (auto& own : components->items)
          if (const ContentValue* t = own.isMap() ? own.Get("type") : nullptr; t && t->scalar == type->scalar) {
            // The first component of the type wins, so later ones of the same type on the page
            // cannot be reached from an entry. One appended earlier in this loop can be matched
            // too.
            same = &own;
            break;
          }
      if (!same) {
        components->items.push_back(component);
        continue;
      }
      for (size_t i = 0; i < component.entries.size(); ++i)
        if (component.entries[i].first != "type")
          Put(*same, component.entries[i].first, component.entries[i].second, component.keyMarks[i]);
    }
  }

  const ShellParameters& parameters_;
  const std::filesystem::path& resourceRoot_;
  std::string display_;
  std::vector<std::string>& errors_;
};

}  // namespace

// Names with dots, such as "colors.text", are looked up as one flat key, not as nested maps.
const ContentValue* ShellParameters::Find(const std::string& name) const {
  auto it = values.find(name);
  return it == values.end() ? nullptr : &it->second;
}

// Each default is YAML source, parsed by DefaultShellParameters, which is why some texts carry
// quotes of their own and colours are written as lists.
const std::vector<ShellParameterSpec>& ShellParameterSpecs() {
  static const std::vector<ShellParameterSpec> specs = {
      {"title", ShellParameterKind::Text, "\"The Fallen Star\"", "the story's title on the title screen"},
      {"logoText", ShellParameterKind::Text, "cubestory", "the words under the splash's logo"},
      {"startPage", ShellParameterKind::PageName, "Garden", "the page the story starts at (resources/Pages/NAME.yaml)"},
      {"logo", ShellParameterKind::Resource, "Sprites/Logo", "the splash's picture"},
      {"titlePicture", ShellParameterKind::Resource, "Sprites/Star", "the picture above the title"},
      {"colors.background", ShellParameterKind::Colour, "[0.07, 0.09, 0.18, 1]",
       "the splash's, the title's and the notice pages' background"},
      {"colors.heading", ShellParameterKind::Colour, "[1, 0.89, 0.48, 1]", "the title and the notice pages' headings"},
      {"colors.text", ShellParameterKind::Colour, "[1, 1, 1, 1]", "the texts and the button labels"},
      {"colors.button", ShellParameterKind::Colour, "[0.31, 0.47, 0.78, 1]", "the notice pages' main button"},
      {"colors.secondButton", ShellParameterKind::Colour, "[0.25, 0.27, 0.36, 1]",
       "the notice pages' other button (\"Get a cube\", \"Not now\")"},
      {"needACube.heading", ShellParameterKind::Text, "\"You need a story cube\"", "the need-a-cube page's heading"},
      {"needACube.text", ShellParameterKind::Text,
       "\"The story appears on a cube you hold in front of the camera. Print one with \\\"cubestory cube\\\", or play "
       "without a cube from the title.\"",
       "the need-a-cube page's text"},
      {"viewButtons", ShellParameterKind::ViewButtons, "[headset, fullscreen, withoutCube]",
       "the view buttons the title offers, of headset, fullscreen and withoutCube"},
  };
  return specs;
}

// This order is also the order of the buttons in the row, whatever order `viewButtons` lists them
// in.
const std::vector<std::string>& ViewButtonNames() {
  static const std::vector<std::string> names = {"headset", "fullscreen", "withoutCube"};
  return names;
}

// Must run after `viewButtons` is set, and again if it changes. It writes a "true" or "false" for
// each button and two positions, replacing earlier ones. Without `viewButtons` every button is
// off.
void DeriveShellParameters(ShellParameters& parameters) {
  const ContentValue* offered = parameters.Find("viewButtons");
  std::vector<std::string> shown;
  for (const std::string& button : ViewButtonNames()) {
    bool on = false;
    if (offered)
      for (const auto& item : offered->items) on = on || item.scalar == button;
    if (on) shown.push_back(button);
    parameters.values["viewButtons." + button] = ContentValue::Scalar(on ? "true" : "false");
  }
  // The bundled row: 470 units apart sideways, 350 upright, the middle one at the centre.
  for (const std::string& button : ViewButtonNames()) {
    auto at = std::find(shown.begin(), shown.end(), button);
    // Slots are centred on zero: three buttons get -1, 0 and 1, so x is -470, 0 and 470; two get
    // -0.5 and 0.5, so x is -235 and 235. A hidden button gets 0. With none shown the subtraction
    // is never reached, so the unsigned size cannot wrap.
    double slot = at == shown.end() ? 0.0 : static_cast<double>(at - shown.begin()) - (shown.size() - 1) / 2.0;
    auto number = [](double v) {
      std::string text = std::to_string(v);
      // std::to_string writes six decimals: "-235.000000" is cut to "-235." and then "-235". The
      // point stops the trimming, so the zero of 470 survives.
      text.erase(text.find_last_not_of('0') + 1);
      if (!text.empty() && text.back() == '.') text.pop_back();
      return text == "-0" ? std::string("0") : text;
    };
    parameters.values["viewButtons." + button + ".x"] = ContentValue::Scalar(number(slot * 470));
    parameters.values["viewButtons." + button + ".portraitX"] = ContentValue::Scalar(number(slot * 350));
  }
}

// Built on the first call and shared from then on. The derived values come last because they read
// the parsed `viewButtons`.
const ShellParameters& DefaultShellParameters() {
  static const ShellParameters defaults = [] {
    ShellParameters p;
    for (const auto& spec : ShellParameterSpecs()) {
      YamlResult yaml = ReadYaml(spec.defaultValue, "<default>");
      p.values[spec.key] = yaml.value;
    }
    // app.yaml's `name`, the id when it gives none; without an app file the program's own.
    p.values["name"] = ContentValue::Scalar("cubestory");
    p.values["name"].quoted = true;
    DeriveShellParameters(p);
    return p;
  }();
  return defaults;
}

void ExpandSceneTemplate(ContentValue& scene, const ShellParameters& parameters,
                         const std::filesystem::path& resourceRoot, const std::string& display,
                         std::vector<std::string>& errors) {
  Expander expander(parameters, resourceRoot, display, errors);
  // Runs before the pages are included, so `page: ${startPage}` works and, with the defaults,
  // brings in resources/Pages/Garden.yaml. It also means that `${...}` inside a page file is not
  // filled in.
  expander.Substitute(scene);
  if (!scene.isMap()) return;
  for (auto& [key, value] : scene.entries)
    if (key == "objects") expander.Objects(value, "");
}

}  // namespace engine
