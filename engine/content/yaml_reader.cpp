#include "engine/content/yaml_reader.h"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include <istream>
#include <map>
#include <streambuf>
#include <unordered_set>

namespace engine {

namespace {

// The first problem ends the read: the text is refused whole, so one message is enough and
// nothing after a refused alias is ever expanded.
struct Refusal {
  YAML::Mark mark;
  std::string reason;
};

// A read-only stream over the caller's text, so a large file is not copied once more.
class TextBuffer final : public std::streambuf {
 public:
  explicit TextBuffer(std::string_view text) {
    char* begin = const_cast<char*>(text.data());
    setg(begin, begin, begin + text.size());
  }
};

// Builds the value tree straight from the parser's events. Aliases are copies of the anchored
// node, so the tree stays a tree; what could make it endless (an alias inside the node it names)
// or huge (aliases of aliases, ten to a level) is refused as it is met, and so is nesting beyond
// kMaxYamlDepth, well before the parser's own recursion limit.
class TreeBuilder final : public YAML::EventHandler {
 public:
  ContentValue root;

  void OnDocumentStart(const YAML::Mark&) override {}
  void OnDocumentEnd() override {}

  void OnAnchor(const YAML::Mark&, const std::string& name) override { pendingAnchorName_ = name; }

  void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override {
    Open(mark, ContentValue::Kind::Null, anchor);
    Close();
  }

  void OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                const std::string& value) override {
    Frame& f = Open(mark, ContentValue::Kind::Scalar, anchor);
    f.value.scalar = value;
    f.value.quoted = tag == "!";  // the parser's non-specific tag for a quoted scalar
    Close();
  }

  void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                       YAML::EmitterStyle::value) override {
    Open(mark, ContentValue::Kind::Sequence, anchor);
  }
  void OnSequenceEnd() override { Close(); }

  void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                  YAML::EmitterStyle::value) override {
    Open(mark, ContentValue::Kind::Map, anchor);
  }
  void OnMapEnd() override {
    if (stack_.back().hasKey) Refuse(stack_.back().keyMark, "a key without a value");
    Close();
  }

  void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
    auto it = anchors_.find(anchor);
    if (it == anchors_.end()) {
      // Known to the parser but not finished: the alias sits inside the node it names.
      std::string name = openAnchorNames_.count(anchor) ? openAnchorNames_[anchor] : std::string();
      Refuse(mark, "alias" + (name.empty() ? std::string() : " '*" + name + "'") +
                       " refers to a node that contains it (an endless cycle)");
    }
    const Anchored& a = it->second;
    aliasNodes_ += a.nodes;
    if (aliasNodes_ > kMaxYamlAliasNodes)
      Refuse(mark, "aliases expand to more than " + std::to_string(kMaxYamlAliasNodes) + " values");
    if (stack_.size() + a.depth > static_cast<size_t>(kMaxYamlDepth)) Refuse(mark, DepthReason());
    Place(mark, a.value, a.nodes, a.depth);
  }

 private:
  struct Frame {
    ContentValue value;
    YAML::Mark mark;
    YAML::anchor_t anchor = 0;
    size_t nodes = 1;  // this node and everything in it
    int depth = 1;     // levels, this one included
    // Maps: the key waiting for its value, and the keys seen, for duplicates.
    bool hasKey = false;
    std::string key;
    YAML::Mark keyMark;
    std::unordered_set<std::string> keys;
  };
  struct Anchored {
    ContentValue value;
    size_t nodes = 1;
    int depth = 1;
  };

  [[noreturn]] static void Refuse(const YAML::Mark& mark, std::string reason) {
    throw Refusal{mark, std::move(reason)};
  }
  static std::string DepthReason() {
    return "nesting deeper than " + std::to_string(kMaxYamlDepth) + " levels";
  }

  Frame& Open(const YAML::Mark& mark, ContentValue::Kind kind, YAML::anchor_t anchor) {
    if (stack_.size() >= static_cast<size_t>(kMaxYamlDepth)) Refuse(mark, DepthReason());
    Frame& f = stack_.emplace_back();
    f.mark = mark;
    f.anchor = anchor;
    f.value.kind = kind;
    f.value.line = mark.line + 1;
    f.value.column = mark.column + 1;
    if (anchor) openAnchorNames_[anchor] = pendingAnchorName_;
    pendingAnchorName_.clear();
    return f;
  }

  void Close() {
    Frame f = std::move(stack_.back());
    stack_.pop_back();
    if (f.anchor) anchors_[f.anchor] = Anchored{f.value, f.nodes, f.depth};
    Place(f.mark, std::move(f.value), f.nodes, f.depth);
  }

  // Puts a finished value into the node that holds it (or makes it the root).
  void Place(const YAML::Mark& mark, ContentValue value, size_t nodes, int depth) {
    if (stack_.empty()) {
      root = std::move(value);
      return;
    }
    Frame& parent = stack_.back();
    parent.nodes += nodes;
    parent.depth = std::max(parent.depth, depth + 1);
    if (parent.value.isSequence()) {
      parent.value.items.push_back(std::move(value));
      return;
    }
    if (!parent.hasKey) {
      if (!value.isScalar()) Refuse(mark, "a key must be a plain name");
      if (!parent.keys.insert(value.scalar).second) Refuse(mark, "duplicate key '" + value.scalar + "'");
      parent.hasKey = true;
      parent.key = std::move(value.scalar);
      parent.keyMark = mark;
      return;
    }
    parent.hasKey = false;
    parent.value.entries.emplace_back(std::move(parent.key), std::move(value));
    parent.value.keyMarks.emplace_back(parent.keyMark.line + 1, parent.keyMark.column + 1);
  }

  std::vector<Frame> stack_;
  std::map<YAML::anchor_t, Anchored> anchors_;
  std::map<YAML::anchor_t, std::string> openAnchorNames_;
  std::string pendingAnchorName_;
  size_t aliasNodes_ = 0;
};

std::string Where(std::string_view file, const YAML::Mark& m) {
  return std::string(file) + ":" + std::to_string(m.line + 1) + ":" + std::to_string(m.column + 1);
}

}  // namespace

YamlResult ReadYaml(std::string_view text, std::string_view displayPath) {
  YamlResult result;
  if (text.size() > kMaxContentFileBytes) {
    result.error = std::string(displayPath) + ": " + std::to_string(text.size()) +
                   " bytes is more than the limit of " + std::to_string(kMaxContentFileBytes) + " bytes";
    return result;
  }
  try {
    TextBuffer buffer(text);
    std::istream in(&buffer);
    YAML::Parser parser(in);
    TreeBuilder builder;
    parser.HandleNextDocument(builder);
    result.value = std::move(builder.root);
  } catch (const Refusal& r) {
    result.error = Where(displayPath, r.mark) + ": bad YAML: " + r.reason;
  } catch (const YAML::Exception& e) {
    result.error = Where(displayPath, e.mark) + ": bad YAML: " + e.msg;
  }
  return result;
}

}  // namespace engine
