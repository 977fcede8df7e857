/*
 * Turns a content folder into one StoryFiles value that holds the app's languages, scenes, pages
 * with their options and writes, resource files and the readers' errors. ReadStoryFiles drives the
 * work: it decodes the resources through a store, builds each scene for the builder's errors, then
 * parses the same YAML again with a TreeReader for positions and story data. A TreeReader flattens
 * one file's object trees first and takes pages out of that list afterwards, so its Object calls
 * must come before Pages. Errors gather as plain findings and are reworded in one pass at the end.
 * The query functions only read the finished result.
 */
#include "tools/check/story_files.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/story/enable_if.h"
#include "app/story/option.h"
#include "app/story/option_if.h"
#include "app/story/option_variable_link_text.h"
#include "app/story/option_variable_page_link.h"
#include "app/story/page.h"
#include "app/story/set_variable.h"
#include "engine/assets/audio_clip.h"
#include "engine/assets/font.h"
#include "engine/assets/text_asset.h"
#include "engine/assets/texture.h"
#include "engine/content/app_config.h"
#include "engine/content/resource_store.h"
#include "engine/content/scene_files.h"
#include "engine/content/template_asset.h"
#include "engine/content/yaml_reader.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "tools/check/file_formats.h"
#include "tools/check/yaml_wording.h"
#include "tools/registration.h"

namespace tools {

namespace {

// Resources the app's code loads by fixed name rather than through a content field.
const char* const kCodeResources[] = {"Cube", "2DFrame", "FlennCube", "FlennCubeDat", "FlennConf", "FlennThumb"};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes outside ASCII.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// A reader's error line "<file>:<line>:<column>: <what>" taken apart; a line without a position
// names the file (or the folder) alone.
Finding ParseReaderError(const std::string& line, const std::string& fallbackFile) {
  // The lazy first group ends the file name at the first ":number:number: ", so
  // "scenes/a.yaml:12:3: no type" gives the file, 12 and 3, and a drive letter's colon stays part
  // of the name.
  static const std::regex positioned(R"(^(.+?):(\d+):(\d+): (.*)$)");
  // The name may hold no space or colon and must end in a dot and letters, so an ordinary sentence
  // such as "bad value: x" is not split and goes to the fallback file whole.
  static const std::regex filed(R"(^([^ :]+\.[A-Za-z]+): (.*)$)");
  std::smatch m;
  Finding f;
  f.level = FindingLevel::Error;
  if (std::regex_match(line, m, positioned)) {
    f.at = {m[1].str(), std::stoi(m[2].str()), std::stoi(m[3].str())};
    f.message = m[4].str();
  } else if (std::regex_match(line, m, filed)) {
    f.at = {m[1].str(), 1, 1};
    f.message = m[2].str();
  } else {
    f.at = {fallbackFile, 1, 1};
    f.message = line;
  }
  return f;
}

// The line the YAML reader stopped at, for the wording of its reason.
std::string LineOf(const std::filesystem::path& file, int line) {
  // Each getline overwrites the text, so after `line` rounds it holds that line, counted from 1. A
  // file that cannot be opened, or a line of 0, gives an empty string. Binary mode leaves a
  // carriage return at the end of the line where the file has one.
  std::ifstream in(file, std::ios::binary);
  std::string text;
  for (int i = 0; i < line && std::getline(in, text); ++i) {
  }
  return text;
}

// Keeps the message up to and including "bad YAML: " and rewrites only the reason after it, using
// the source line at the finding's position. The file is joined to the content folder; an absolute
// path, as a scene outside the folder can have, replaces the folder in that join.
void ExplainBadYaml(Finding& f, const std::filesystem::path& dir) {
  static const std::string kBadYaml = "bad YAML: ";
  size_t at = f.message.find(kBadYaml);
  if (at == std::string::npos) return;
  at += kBadYaml.size();
  f.message = f.message.substr(0, at) + ExplainYamlError(f.message.substr(at), LineOf(dir / f.at.file, f.at.line));
}

bool IsBadYaml(const Finding& f) { return f.message.find("bad YAML: ") != std::string::npos; }

// What a clip or picture must be, in the words findings use.
std::string NeedText(const std::string& resourcePath, bool audio) {
  if (!audio) return "pictures must be PNG or JPEG";
  // "Audio/" is six characters, so the search from 6 looks for a further folder: "Audio/intro"
  // counts as narration, "Audio/fx/click" as a sound clip.
  return (resourcePath.rfind("Audio/", 0) == 0 && resourcePath.find('/', 6) == std::string::npos ? "narration"
                                                                                                  : "sound clips") +
         std::string(" must be WAV or Ogg Vorbis");
}

// A clip or picture the decoder refused, said by what the file holds when its bytes tell.
std::optional<std::string> WrongFormat(const std::filesystem::path& file, const std::string& resourcePath,
                                       const std::string& extension) {
  // The extension decides which kind the file claims to be; its bytes decide the format. An empty
  // result means this function has nothing better to say, and the caller then reports the store's
  // own error.
  bool audioName = extension == ".wav" || extension == ".ogg";
  bool pictureName = extension == ".png" || extension == ".jpg" || extension == ".jpeg";
  if (!audioName && !pictureName) return std::nullopt;
  std::string format = SniffFileFormat(file);
  if (format.empty() || IsReadableFormat(format)) return std::nullopt;
  return file.filename().string() + " is " + format + "; " + NeedText(resourcePath, audioName);
}

// A reference to a picture, clip or tree that is not there: the files it looked for, and a file
// of the same name the readers cannot take, said by what it holds.
void ExplainMissing(Finding& f, const std::filesystem::path& resourceRoot) {
  // The pattern is tied to the end of the message, so text added after the closing quote stops it
  // from matching the same finding a second time.
  static const std::regex missing(R"(no (sprite|texture|audio clip|object tree|font) resource '([^']+)'$)");
  std::smatch m;
  if (!std::regex_search(f.message, m, missing)) return;
  std::string kind = m[1].str(), path = m[2].str();
  std::vector<std::string> extensions = kind == "audio clip"   ? std::vector<std::string>{".wav", ".ogg"}
                                        : kind == "object tree" ? std::vector<std::string>{".yaml"}
                                        : kind == "font"        ? std::vector<std::string>{".ttf"}
                                                                : std::vector<std::string>{".png", ".jpg", ".jpeg"};
  // Builds the list of candidates with the full path on the first only: a sprite "Images/cat"
  // gives "resources/Images/cat.png, .jpg or .jpeg", a clip ends in ".wav or .ogg".
  std::string looked = "resources/" + path + extensions.front();
  for (size_t i = 1; i < extensions.size(); ++i) looked += (i + 1 == extensions.size() ? " or " : ", ") + extensions[i];
  f.message += ": looked for " + looked;
  std::error_code ec;
  std::filesystem::path folder = (resourceRoot / path).parent_path();
  // Uses filename and not stem, because a resource path has no extension: for "fx/door.open" the
  // whole "door.open" must equal the stem of "door.open.wav".
  std::string stem = std::filesystem::path(path).filename().string();
  if (!std::filesystem::is_directory(folder, ec)) return;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file(ec) || entry.path().stem().string() != stem) continue;
    std::string format = SniffFileFormat(entry.path());
    bool audio = kind == "audio clip";
    // Three tests must pass: the bytes tell a format, it is of the kind looked for, and the
    // readers cannot take it. The first such file ends the search; otherwise the message stays
    // with the list of names tried.
    if (!format.empty() && (audio ? IsAudioFormat(format) : IsPictureFormat(format)) && !IsReadableFormat(format)) {
      f.message += "; " + entry.path().filename().string() + " is " + format + ", and " + NeedText(path, audio);
      return;
    }
  }
}

// Reads a component's fields from content into a fresh instance, keeping the component's own
// defaults for fields not given. References resolve to nothing; asset and template paths are
// recorded as used. Errors are the builder's business and are not reported here.
class FieldRecorder final : public engine::FieldContext {
 public:
  // Holds a reference to the caller's set, so the set must outlive the recorder.
  explicit FieldRecorder(std::set<std::string>& used) : used_(used) {}
  void Fail(const engine::ContentValue&, const std::string&) override {}
  void ResolveReference(const engine::ContentValue& at, const engine::TypeInfo*,
                        std::function<void(engine::Object*)> assign) override {
    // Only a reference with a scalar `resource` key names a file. It is recorded whether or not
    // the file exists, and the field is still assigned, with null.
    if (const engine::ContentValue* res = at.Get("resource"); res && res->isScalar()) used_.insert(res->scalar);
    assign(nullptr);
  }
  // Returning null means no asset is loaded here. A component read this way therefore cannot tell
  // whether its asset field was given; the field's text or mark has to be asked instead.
  std::shared_ptr<engine::Asset> LoadAsset(const engine::ContentValue& at, std::type_index) override {
    if (at.isScalar()) used_.insert(at.scalar);
    return nullptr;
  }

 private:
  std::set<std::string>& used_;
};

// One object of a tree as the story sees it.
struct ObjectNode {
  std::string name;
  std::string tag;
  FileMark nameAt;
  // Index into the reader's flat object list, or -1 for a root.
  int parent = -1;
  // The node owns its components; the pointers handed out by Get and All are valid only as long as
  // it keeps them.
  std::vector<std::pair<std::unique_ptr<engine::Component>, FileMark>> components;
  std::map<std::string, FileMark> fieldMarks;  // "<Type>.<field>" -> the value's position
  std::map<std::string, std::string> fieldTexts;  // "<Type>.<field>" -> a scalar value as written
  // "<Type>.<field>" -> a texts-by-language field (a Page's `subtitles:`, an Option's `texts:`)
  // with the places of its keys.
  std::map<std::string, std::vector<LanguageText>> byLanguage;
  // Returns the first component that is a T or derives from it, or null. `at` is written only on a
  // match, so a caller can preset it with a fallback position and keep that when nothing is found.
  template <class T>
  T* Get(FileMark* at = nullptr) const {
    for (const auto& [c, mark] : components)
      if (T* t = dynamic_cast<T*>(c.get())) {
        if (at) *at = mark;
        return t;
      }
    return nullptr;
  }
  // Matches derived types as Get does, which lets Structure collect all OptionLogic components
  // through their base class, in the order they are written.
  template <class T>
  std::vector<std::pair<T*, FileMark>> All() const {
    std::vector<std::pair<T*, FileMark>> out;
    for (const auto& [c, mark] : components)
      if (T* t = dynamic_cast<T*>(c.get())) out.emplace_back(t, mark);
    return out;
  }
};

// Serves one file: call Object for each root, then Pages once. A second call to Pages would append
// the same pages and faults again.
class TreeReader {
 public:
  TreeReader(StoryFiles& story, std::string file) : story_(story), file_(std::move(file)), recorder_(story.usedResources) {}

  // Adds the node and then, depth first, its children. A node that is not a map is dropped
  // together with everything under it.
  void Object(const engine::ContentValue& node, int parent) {
    if (!node.isMap()) return;
    const engine::ContentValue* name = node.Get("name");
    ObjectNode object;
    object.name = name && name->isScalar() ? name->scalar : std::string();
    if (name) object.nameAt = {file_, name->line, name->column};
    object.parent = parent;
    if (const engine::ContentValue* tag = node.Get("tag"); tag && tag->isScalar()) object.tag = tag->scalar;
    const engine::Registry& registry = engine::Registry::Global();
    if (const engine::ContentValue* comps = node.Get("components"); comps && comps->isSequence()) {
      for (const auto& c : comps->items) {
        const engine::ContentValue* type = c.isMap() ? c.Get("type") : nullptr;
        const engine::ComponentType* ct = type && type->isScalar() ? registry.Find(type->scalar) : nullptr;
        // A type that is unknown or cannot be created is passed over without a word, since the
        // scene or template build reports it.
        if (!ct || !ct->create) continue;
        std::unique_ptr<engine::Component> component = ct->create();
        for (size_t i = 0; i < c.entries.size(); ++i) {
          const auto& [key, value] = c.entries[i];
          if (key == "type") continue;
          const engine::FieldInfo* field = registry.FindField(*ct->type, key);
          if (!field) continue;
          // Runs the component's own field reader, so the story sees the same conversions and
          // defaults as the component does.
          field->read(*component, value, recorder_);
          object.fieldMarks[ct->type->name() + "." + key] = {file_, value.line, value.column};
          if ((key == "subtitles" || key == "texts") && value.isMap())
            for (size_t k = 0; k < value.entries.size(); ++k) {
              // keyMarks runs parallel to entries, so index k gives the position of the language
              // key itself. A text that is not a scalar is stored as empty, which SubtitleIn
              // treats as not given.
              const auto& [language, text] = value.entries[k];
              object.byLanguage[ct->type->name() + "." + key].push_back(
                  {language, text.isScalar() ? text.scalar : std::string(),
                   {file_, value.keyMarks[k].first, value.keyMarks[k].second}});
            }
          if (value.isScalar()) object.fieldTexts[ct->type->name() + "." + key] = value.scalar;
        }
        object.components.emplace_back(std::move(component), FileMark{file_, c.line, c.column});
      }
    }
    // The index is taken before the push and passed down in place of a pointer, because the
    // recursion grows the vector and may move its elements. It also means a parent always stands
    // before its children.
    int self = static_cast<int>(objects_.size());
    objects_.push_back(std::move(object));
    if (const engine::ContentValue* kids = node.Get("children"); kids && kids->isSequence())
      for (const auto& k : kids->items) Object(k, self);
  }

  // Type names on the file's first root object only; empty when no object was read.
  std::vector<std::string> RootComponents() const {
    std::vector<std::string> out;
    if (!objects_.empty())
      for (const auto& c : objects_.front().components) out.push_back(c.first->GetType().name());
    return out;
  }

  // Takes the pages out of the objects read so far. `resource` names a page resource's root.
  void Pages(const std::string& resource, int scene) {
    // Any object carrying a Page becomes a StoryPage, at whatever depth it sits, so one file can
    // yield several pages.
    for (size_t i = 0; i < objects_.size(); ++i) {
      const ObjectNode& o = objects_[i];
      FileMark pageAt;
      const Page* page = o.Get<Page>(&pageAt);
      if (!page) continue;
      StoryPage p;
      bool isRoot = o.parent < 0;
      // Only the root of a page resource can be linked to by path. For "Pages/Intro" the root gets
      // that resource and the name "Intro"; a page nested in the same file has no resource and
      // keeps its object's name. A resource passed in must start with "Pages/", as the substr
      // below cuts that many characters.
      p.resource = isRoot && !resource.empty() ? resource : std::string();
      p.name = !p.resource.empty() ? resource.substr(std::string("Pages/").size()) : o.name;
      p.scene = scene;
      p.start = page->start;
      p.force2D = page->force2D;
      p.forceAR = page->forceAR;
      p.allowSkipNarration = page->allowSkipNarration;
      p.optionDelay = page->optionDelay;
      p.subtitle = page->subtitleEnglish;
      auto subtitleAt = o.fieldMarks.find("Page.subtitleEnglish");
      // Without a written subtitle the position falls back to the Page component, so a finding
      // about it still points somewhere useful.
      p.subtitleAt = subtitleAt != o.fieldMarks.end() ? subtitleAt->second : pageAt;
      if (auto it = o.byLanguage.find("Page.subtitles"); it != o.byLanguage.end()) p.subtitles = it->second;
      p.tag = o.tag;
      p.at = pageAt;
      if (!p.resource.empty()) {
        // The page's name came from the path here, so the object's own name is kept beside it.
        p.objectName = o.name;
        p.objectNameAt = o.nameAt;
      }
      // Taken as written, because the recorder resolves the narration asset itself to null.
      if (auto it = o.fieldTexts.find("Page.narration"); it != o.fieldTexts.end()) p.narrationField = it->second;
      for (const auto& c : o.components)
        if (c.first->GetType().name() == "Music") p.hasMusic = true;
      for (const auto& [node, mark] : o.All<SetVariable>()) {
        StoryWrite w{node->variableName, node->savableType, node->variableOperation, node->intValue,
                     node->floatValue, node->stringValue, mark};
        p.writes.push_back(std::move(w));
      }
      for (size_t k = 0; k < objects_.size(); ++k) {
        // Only direct children count, both for the "Frame" object and for options. An Option
        // placed deeper is not added to the page; Structure reports it.
        if (objects_[k].parent != static_cast<int>(i)) continue;
        if (objects_[k].name == "Frame") p.hasFrame = true;
        FileMark optionAt;
        if (const Option* option = objects_[k].Get<Option>(&optionAt)) p.options.push_back(TakeOption(k, *option, optionAt, i));
      }
      story_.pages.push_back(std::move(p));
      // Scene pages register as start pages by their index in story.pages, which is why this
      // follows the push. Page trees from resources pass -1 and belong to no scene.
      if (scene >= 0 && page->start) story_.scenes[static_cast<size_t>(scene)].startPages.push_back(story_.pages.size() - 1);
    }
    Structure();
  }

 private:
  // Gathers what decides an option's text, target and visibility from the components on its
  // object. `pageIndex` marks where the walk for gates stops.
  StoryOption TakeOption(size_t objectIndex, const Option& option, const FileMark& at, size_t pageIndex) {
    const ObjectNode& o = objects_[objectIndex];
    StoryOption s;
    s.object = o.name;
    s.text = option.text;
    s.link = option.linkedPage;
    s.preferred = option.preferredDirection;
    s.priority = option.priority;
    s.forceMusicChange = option.forceMusicChange;
    s.at = at;
    if (auto it = o.byLanguage.find("Option.texts"); it != o.byLanguage.end()) s.texts = it->second;
    auto link = o.fieldMarks.find("Option.linkedPage");
    // The link's position is chosen in steps: the linkedPage field if written, else the Option
    // component. An OptionVariablePageLink found below then overwrites it, since the variable
    // decides the target in that case.
    s.linkAt = link != o.fieldMarks.end() ? link->second : at;
    for (const auto& [node, mark] : o.All<OptionIf>())
      s.conditions.push_back({node->variableName, node->savableType, node->operation, node->compareToInt, mark});
    if (const auto* pl = o.Get<OptionVariablePageLink>(&s.linkAt)) s.linkVariable = pl->variableName;
    if (const auto* lt = o.Get<OptionVariableLinkText>()) s.textVariable = lt->variableName;
    // EnableIf removes its object with everything under it, up to and including the option's.
    for (int k = static_cast<int>(objectIndex); k >= 0 && k != static_cast<int>(pageIndex); k = objects_[k].parent) {
      FileMark gateAt;
      // The walk ends before the page's object, so an EnableIf on the page itself is not counted
      // as a gate of its options.
      if (const EnableIf* gate = objects_[k].Get<EnableIf>(&gateAt)) s.gates.push_back({gate->variableName, gate->compareToInt, gateAt});
    }
    return s;
  }

  // Placement faults go to their own list, apart from readerErrors, so they skip the rewording
  // done at the end of ReadStoryFiles.
  void Fault(const FileMark& at, const std::string& message) {
    story_.structure.push_back({at, FindingLevel::Error, message});
  }

  // The placements the nodes rely on and do not test themselves.
  void Structure() {
    // Goes through every object and not just the pages, because a misplaced component often sits
    // where no page would find it.
    for (size_t i = 0; i < objects_.size(); ++i) {
      const ObjectNode& o = objects_[i];
      const ObjectNode* parent = o.parent >= 0 ? &objects_[o.parent] : nullptr;
      FileMark at;
      if (o.Get<Option>(&at) && !(parent && parent->Get<Page>()))
        Fault(at, "the Option on '" + o.name + "' is not on a direct child of a page's object; no page offers it");
      bool hasOption = o.Get<Option>() != nullptr;
      // Asking for the base class covers every kind of option logic in one loop, and the message
      // takes the real type's name from the component.
      for (const auto& [node, mark] : o.All<OptionLogic>())
        if (!hasOption) Fault(mark, "the " + node->GetType().name() + " on '" + o.name + "' has no Option on its object; it is ignored");
      if (!hasOption) {
        if (o.Get<OptionVariableLinkText>(&at))
          Fault(at, "the OptionVariableLinkText on '" + o.name + "' has no Option on its object");
        if (o.Get<OptionVariablePageLink>(&at))
          Fault(at, "the OptionVariablePageLink on '" + o.name + "' has no Option on its object");
      }
      if (o.Get<SetVariable>(&at) && !o.Get<Page>())
        Fault(at, "the SetVariable on '" + o.name + "' is not on a page's object; it is ignored");
    }
  }

  StoryFiles& story_;
  std::string file_;
  // Writes straight into story_.usedResources, so reading a tree marks its resources as used even
  // if it holds no page.
  FieldRecorder recorder_;
  // All objects of the file in one list, parents before children, linked by index. Pages relies on
  // it being complete.
  std::vector<ObjectNode> objects_;
};

// Tells a file that cannot be opened (no value) from an empty one (an empty string). Binary mode
// keeps the bytes as they are.
std::optional<std::string> ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Expects a lower-case extension with its dot. Anything not named falls through to text, so
// callers ask IsResourceExtension first.
std::type_index TypeOfExtension(const std::string& ext) {
  if (ext == ".yaml") return typeid(engine::TemplateAsset);
  if (ext == ".wav" || ext == ".ogg") return typeid(engine::AudioClip);
  if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return typeid(engine::Texture2D);
  if (ext == ".ttf") return typeid(engine::Font);
  return typeid(engine::TextAsset);
}

// What the decoding ahead of the build asks for: images as sprites, the form content uses.
std::type_index DecodeTypeOfExtension(const std::string& ext) {
  std::type_index type = TypeOfExtension(ext);
  return type == typeid(engine::Texture2D) ? std::type_index(typeid(engine::Sprite)) : type;
}

bool IsResourceExtension(const std::string& ext) {
  static const std::set<std::string> known{".yaml", ".wav", ".ogg", ".png", ".jpg", ".jpeg", ".ttf",
                                           ".txt", ".xml", ".json", ".bytes"};
  return known.count(ext) > 0;
}

// Licence and read-me files travel with the assets they describe; they are not resources.
bool IsCompanionFile(const std::string& stem) {
  // Compares the upper-cased start of the name, so "License-fonts" and "readme" both match; any
  // resource whose name begins with one of these words is left out of the check as well.
  std::string upper = stem;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper.rfind("LICENSE", 0) == 0 || upper.rfind("LICENCE", 0) == 0 || upper.rfind("README", 0) == 0 ||
         upper.rfind("COPYING", 0) == 0;
}

}  // namespace

std::string FormatFinding(const Finding& f) {
  return f.at.file + ":" + std::to_string(f.at.line) + ":" + std::to_string(f.at.column) + ": " +
         (f.level == FindingLevel::Error ? "error" : "warning") + ": " + f.message;
}

// A link "Intro" finds the page whose resource is "Pages/Intro". Scene pages have no resource and
// are passed over. The pointer goes into `pages` and is lost if that vector changes.
const StoryPage* StoryFiles::PageForLink(const std::string& link) const {
  for (const auto& p : pages)
    if (!p.resource.empty() && p.resource == "Pages/" + link) return &p;
  return nullptr;
}

// Paths carry no extension, so files that differ only in extension share one, and the first in
// `resources` is returned.
const ResourceFile* StoryFiles::Resource(const std::string& path) const {
  for (const auto& r : resources)
    if (r.path == path) return &r;
  return nullptr;
}

// Also finds files whose extension is not a resource's, but prefers a real resource of the same
// path.
const ResourceFile* StoryFiles::AnyFile(const std::string& path) const {
  if (const ResourceFile* r = Resource(path)) return r;
  for (const auto& r : otherFiles)
    if (r.path == path) return &r;
  return nullptr;
}

// A non-empty entry in the texts by language wins. Only "en" falls back to the page's plain
// subtitle; another language without an entry gives an empty string.
std::string StoryPage::SubtitleIn(const std::string& language) const {
  for (const auto& s : subtitles)
    if (s.language == language && !s.text.empty()) return s.text;
  return language == "en" ? subtitle : std::string();
}

const engine::StoryLanguage* StoryFiles::Language(const std::string& code) const {
  for (const auto& l : languages)
    if (l.code == code) return &l;
  return nullptr;
}

// Errors in the content are collected and reading goes on; only a missing app.yaml ends it early,
// with just that finding and the fixed resource names filled in.
StoryFiles ReadStoryFiles(const std::filesystem::path& dir) {
  StoryFiles story;
  story.dir = dir;
  engine::Registry& registry = engine::Registry::Global();
  // Must come before any tree is built or read: both the scene builder and TreeReader look
  // component types up in this registry.
  RegisterAllComponents(registry);
  // Entered up front because no content field names them, and they would otherwise look unused.
  for (const char* path : kCodeResources) story.usedResources.insert(path);

  std::error_code ec;
  story.hasApp = std::filesystem::is_regular_file(dir / "app.yaml", ec);
  if (!story.hasApp) {
    Finding missing;
    missing.at = FileMark{"app.yaml", 1, 1};
    missing.message = "no app.yaml: this is not a content folder";
    story.readerErrors.push_back(std::move(missing));
    return story;
  }
  engine::AppConfigResult app = engine::LoadAppConfig(dir);
  for (const auto& e : app.errors) story.readerErrors.push_back(ParseReaderError(e, "app.yaml"));
  story.languages = app.config.settings.languages;
  if (auto text = ReadText(dir / "app.yaml")) {
    // Parsed a second time only to learn where the `languages` key stands.
    engine::YamlResult yaml = engine::ReadYaml(*text, "app.yaml");
    if (yaml.ok() && yaml.value.isMap())
      for (size_t i = 0; i < yaml.value.entries.size(); ++i)
        if (yaml.value.entries[i].first == "languages")
          story.languagesAt = {"app.yaml", yaml.value.keyMarks[i].first, yaml.value.keyMarks[i].second};
  }


  engine::World world;
  const std::filesystem::path resourceRoot = dir / "resources";
  engine::ResourceStore store(world, registry, resourceRoot);

  // Resources: every file once, through the store (decoders included), in a stable order.
  std::vector<std::filesystem::path> files;
  if (std::filesystem::is_directory(resourceRoot, ec))
    for (auto it = std::filesystem::recursive_directory_iterator(resourceRoot, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->is_regular_file(ec)) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  // Assets decode on the store's workers, all at once and before anything is built: images and
  // audio are most of the time a check takes, and the scenes and page trees built below then find
  // them in the store's cache instead of decoding them again one by one. Images load as the
  // sprites content refers to, which caches their textures too. Object trees are asked for last:
  // their YAML parses on the workers as well, and the store builds them in request order, so
  // every asset a tree refers to is in the cache by then. The store's own error lines for failed
  // loads are kept out of the output; each failure is reported below with its file.
  std::map<std::filesystem::path, std::shared_ptr<engine::ResourceRequest>> decoding;
  {
    // Silenced through the stepping loop below and not just while the requests are made, because
    // loads finish during those steps. The former sink is put back afterwards.
    engine::Log::Sink previous = engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    for (bool trees : {false, true})
      for (const auto& file : files) {
        std::string ext = Lower(file.extension().string());
        // Keeps to the pass in hand: the first takes every resource except YAML, the second only
        // YAML.
        if ((ext == ".yaml") != trees || !IsResourceExtension(ext) || IsCompanionFile(file.stem().string())) continue;
        // A resource path is relative to the resource folder, with forward slashes and without its
        // last extension: "Images/cat.png" becomes "Images/cat".
        std::string path = std::filesystem::relative(file, resourceRoot, ec).replace_extension().generic_string();
        decoding[file] = store.LoadAsync(path, DecodeTypeOfExtension(ext));
      }
    // True while any request is unfinished. The world is stepped until all are done, so the
    // results can be taken below without waiting; with no requests the loop ends at once.
    auto pending = [&decoding] {
      for (const auto& [file, request] : decoding)
        if (!request->isDone()) return true;
      return false;
    };
    while (pending()) world.Step();
    engine::Log::SetSink(std::move(previous));
  }
  // Scenes: built for the reader's errors, then read for the story.
  for (size_t i = 0; i < app.config.scenes.size(); ++i) {
    const std::filesystem::path& file = app.config.scenes[i];
    StoryScene scene;
    scene.index = static_cast<int>(i);
    auto rel = std::filesystem::relative(file, dir, ec);
    // Findings name a scene relative to the content folder, such as "scenes/main.yaml". A file
    // outside it, whose relative path starts with "..", keeps its full path.
    scene.file = ec || rel.empty() || rel.native().rfind("..", 0) == 0 ? file.string() : rel.generic_string();
    // Added before the build, so scenes[i] exists for each configured scene even when it fails,
    // and Pages can index the list by scene number.
    story.scenes.push_back(scene);
    std::vector<engine::GameObject*> roots;
    std::string error;
    if (!engine::BuildSceneFile(world, registry, &store, file, roots, &error, app.config.parameters.get())) {
      // The builder returns its errors as one text with a line for each, and every line becomes
      // its own finding.
      std::istringstream lines(error);
      for (std::string line; std::getline(lines, line);)
        if (!line.empty()) story.readerErrors.push_back(ParseReaderError(line, scene.file));
    }
    // Removed at once, whether or not the build succeeded, so one scene's objects do not linger in
    // the world while the next is built.
    for (engine::GameObject* r : roots) world.DestroyImmediate(r);
    // Read as the app reads it: a shell's parameters filled in, its start page in place.
    engine::YamlResult yaml = engine::ReadSceneFile(file, scene.file, app.config.parameters.get(), resourceRoot);
    if (!yaml.value.isMap()) continue;
    TreeReader reader(story, scene.file);
    if (const engine::ContentValue* objects = yaml.value.Get("objects"); objects && objects->isSequence())
      for (const auto& tree : objects->items) reader.Object(tree, -1);
    // The empty resource name marks these as scene pages, which no link can reach by path.
    reader.Pages("", scene.index);
  }

  for (const auto& file : files) {
    std::string ext = Lower(file.extension().string());
    if (IsCompanionFile(file.stem().string())) continue;
    // Files of other kinds are not loaded, only listed, so AnyFile can still find them by path.
    if (!IsResourceExtension(ext)) {
      ResourceFile other;
      other.extension = ext;
      other.path = std::filesystem::relative(file, resourceRoot, ec).replace_extension().generic_string();
      other.file = std::filesystem::relative(file, dir, ec).generic_string();
      story.otherFiles.push_back(std::move(other));
      continue;
    }
    ResourceFile r;
    r.extension = ext;
    r.path = std::filesystem::relative(file, resourceRoot, ec).replace_extension().generic_string();
    r.file = std::filesystem::relative(file, dir, ec).generic_string();
    std::string error;
    std::shared_ptr<engine::Asset> asset;
    if (auto it = decoding.find(file); it != decoding.end()) {
      asset = it->second->asset();
      error = it->second->error();
    } else {
      asset = store.Load(r.path, TypeOfExtension(ext), &error);
    }
    if (!asset) {
      // What the bytes hold explains a failed decode better than the decoder's message, so it
      // takes precedence; the store's error lines are used only when it has nothing to say.
      if (auto wrong = WrongFormat(file, r.path, ext)) {
        // Built in steps: g++ 12 at -O3 takes a braced temporary here for an uninitialised one.
        Finding finding;
        finding.at = FileMark{r.file, 1, 1};
        finding.message = *wrong;
        story.readerErrors.push_back(std::move(finding));
      } else {
        std::istringstream lines(error);
        for (std::string line; std::getline(lines, line);)
          if (!line.empty()) story.readerErrors.push_back(ParseReaderError(line, r.file));
      }
    }
    // The cast gives null for other assets and for a failed load, so audioLength then keeps its
    // default.
    if (auto clip = std::dynamic_pointer_cast<engine::AudioClip>(asset)) r.audioLength = clip->length();
    if (ext == ".yaml") {
      if (auto text = ReadText(file)) {
        // Parsed apart from the store's load to get positions and field texts. A tree that parses
        // but fails to build still adds its pages to the story.
        engine::YamlResult yaml = engine::ReadYaml(*text, r.file);
        if (yaml.ok()) {
          TreeReader reader(story, r.file);
          reader.Object(yaml.value, -1);
          r.rootComponents = reader.RootComponents();
          // Only files under "Pages/" pass their path on. Pages in other trees are recorded too,
          // but without a resource, so links do not find them.
          reader.Pages(r.path.rfind("Pages/", 0) == 0 ? r.path : std::string(), -1);
        }
      }
    }
    // Listed even when the load failed, so a reference to a broken file is not also taken for a
    // missing one.
    story.resources.push_back(r);
  }
  // Runs once all errors are in. Files with bad YAML are remembered by name, since their pages and
  // options could not be read.
  for (auto& f : story.readerErrors) {
    ExplainMissing(f, resourceRoot);
    if (!IsBadYaml(f)) continue;
    ExplainBadYaml(f, dir);
    story.unparsedFiles.insert(f.at.file);
  }
  return story;
}

// No value means the set cannot be listed: an Add can reach any number of results, and a write of
// another type has no int to offer. Otherwise every written int joins the default, so writes of 2
// and 5 give {0, 2, 5}. Writes count from every page, reachable or not.
std::optional<std::set<int>> PossibleIntValues(const StoryFiles& story, const std::string& variable) {
  // A fresh install holds the default: 0 for content variables, 1 for the mode.
  std::set<int> values{variable == "arEnabled" ? 1 : 0};
  for (const auto& page : story.pages) {
    // For the mode, start pages act as writes: force2D adds 0 and forceAR adds 1.
    if (variable == "arEnabled" && page.start) {
      if (page.force2D) values.insert(0);
      if (page.forceAR) values.insert(1);
    }
    for (const auto& w : page.writes) {
      if (w.variable != variable) continue;
      if (w.operation == VariableOperation::Add || w.type != SavableType::Int) return std::nullopt;
      values.insert(w.intValue);
    }
  }
  return values;
}

// Without a link variable the answer is the option's fixed link alone, even if empty. With one, it
// is each distinct string that some page sets it to, in page order; the fixed link is not
// included, and a variable that no page sets gives an empty list.
std::vector<std::string> PossibleLinks(const StoryFiles& story, const StoryOption& option) {
  if (option.linkVariable.empty()) return {option.link};
  std::vector<std::string> links;
  for (const auto& page : story.pages)
    for (const auto& w : page.writes)
      if (w.variable == option.linkVariable && w.type == SavableType::String && w.operation == VariableOperation::Set &&
          std::find(links.begin(), links.end(), w.stringValue) == links.end())
        links.push_back(w.stringValue);
  return links;
}

}  // namespace tools
