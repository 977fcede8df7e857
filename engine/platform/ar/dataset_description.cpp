/*
 * Reads an AR dataset description from XML and checks it strictly, stopping at the first error
 * with a message that gives its place in the source. ReadDatasetFiles checks both files and loads
 * the text, then ParseDatasetDescription hands it to a single-use Parser. The parser first
 * collects all targets, then resolves cube parts against image targets and builds the list of
 * trackables. Its read methods return false after storing a message in error_, which Run turns
 * into the result, so a caller gets either a complete description or an error, not a partial one.
 */
#include "engine/platform/ar/dataset_description.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <system_error>

namespace engine {

namespace {

// Reads whitespace-separated finite numbers, exactly `count` of them.
bool ReadNumbers(std::string_view text, float* out, int count) {
  // Byte position of the next unread character; out may already hold some numbers when a later one
  // fails.
  size_t pos = 0;
  auto skipSpace = [&] {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
      ++pos;
  };
  for (int i = 0; i < count; ++i) {
    skipSpace();
    if (pos >= text.size()) return false;
    const char* begin = text.data() + pos;
    const char* end = text.data() + text.size();
    if (*begin == '+') return false;  // from_chars takes no sign but '-'; keep the form strict
    auto [ptr, ec] = std::from_chars(begin, end, out[i]);
    // from_chars also accepts "inf" and "nan", so those are refused here.
    if (ec != std::errc() || !std::isfinite(out[i])) return false;
    pos = static_cast<size_t>(ptr - text.data());
    // A number must end at whitespace or at the end of the text: "0.2,0.1" and "3cm" both fail
    // here.
    if (pos < text.size() && text[pos] != ' ' && text[pos] != '\t' && text[pos] != '\n' && text[pos] != '\r')
      return false;
  }
  skipSpace();
  // Anything left over means too many numbers: "1 2 3" read with a count of 2 stops before the 3
  // and fails.
  return pos == text.size();
}

// Parses one document. names_ and order_ fill up during Run and are not cleared, so each document
// needs a new Parser. The XML and source name are held as views and must outlive it.
class Parser {
 public:
  Parser(std::string_view xml, std::string_view source) : xml_(xml), source_(source) {}

  DatasetParseResult Run() {
    pugi::xml_document doc;
    // load_buffer works on its own copy, so xml_ keeps the original bytes and node offsets can be
    // turned into lines and columns there. The default flags drop comments and whitespace-only
    // text.
    pugi::xml_parse_result parsed = doc.load_buffer(xml_.data(), xml_.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) return Fail(static_cast<ptrdiff_t>(parsed.offset),
                             std::string("not a well-formed XML document: ") + parsed.description());

    pugi::xml_node root = doc.document_element();
    if (!root) return Fail(0, "the file holds no XML element; a dataset description is a <TrackingDataset> element");
    if (std::string_view(root.name()) != "TrackingDataset")
      return Fail(root, "the root element is <" + std::string(root.name()) +
                            ">; a dataset description is a <TrackingDataset> element");
    // The version attribute may be left out; only a value other than "1" is refused.
    for (pugi::xml_attribute a : root.attributes()) {
      if (std::string_view(a.name()) != "version")
        return Fail(root, "<TrackingDataset> has an unknown attribute '" + std::string(a.name()) + "'");
      if (std::string_view(a.value()) != "1")
        return Fail(root, "unsupported dataset version '" + std::string(a.value()) + "' (this tracker reads version 1)");
    }

    DatasetDescription d;
    // First pass: every target, so cube parts may name image targets written after them.
    for (pugi::xml_node node : root.children()) {
      if (node.type() != pugi::node_element) {
        // Indentation between elements makes no text node under the default flags, so a text node
        // here holds real characters or a CDATA section.
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
          return Fail(node, "unexpected text inside <TrackingDataset>");
        continue;
      }
      std::string_view kind = node.name();
      if (kind == "ImageTarget") {
        if (!ReadImageTarget(node, d)) return Error();
      } else if (kind == "CubeTarget") {
        if (!ReadCubeTarget(node, d)) return Error();
      } else {
        return Fail(node, "unknown element <" + std::string(kind) + "> (expected ImageTarget or CubeTarget)");
      }
    }
    if (order_.empty()) return Fail(root, "the dataset describes no targets");

    // Names of image targets used as a cube part. They still have their entry in imageTargets but
    // get no trackable of their own.
    std::set<std::string, std::less<>> faces;
    for (const DatasetCubeTarget& cube : d.cubeTargets) {
      if (cube.parts.empty())
        return FailAt(cube.line, 0, "CubeTarget '" + cube.name + "' has no parts");
      for (const DatasetCubePart& part : cube.parts) {
        // Only image targets are searched, so a part that names another cube fails too. The column
        // is passed as 0 because the description keeps just the line.
        if (!d.FindImageTarget(part.name))
          return FailAt(part.line, 0, "CubeTarget '" + cube.name + "': part '" + part.name +
                                          "' names no ImageTarget of this dataset");
        faces.insert(part.name);
      }
    }
    // Keeps document order across both kinds. With images a and b and a cube c whose only part is
    // a, the trackables are b, then c.
    for (const auto& [name, kind] : order_)
      if (kind == DatasetTargetKind::Cube || !faces.contains(name)) d.trackables.push_back({name, kind});

    DatasetParseResult result;
    result.description = std::move(d);
    return result;
  }

 private:
  // Adds the target to imageTargets and order_ only after every check has passed.
  bool ReadImageTarget(pugi::xml_node node, DatasetDescription& d) {
    std::string name;
    std::string size;
    bool hasSize = false;
    for (pugi::xml_attribute a : node.attributes()) {
      std::string_view an = a.name();
      if (an == "name") name = a.value();
      else if (an == "size") {
        size = a.value();
        hasSize = true;
      } else {
        return SetError(node, "<ImageTarget> has an unknown attribute '" + std::string(an) + "'");
      }
    }
    if (!CheckName(node, "ImageTarget", name)) return false;
    if (node.first_child()) return SetError(node, "ImageTarget '" + name + "' must be an empty element");
    // Width and height, in that order; "0.2 0.1" gives a target 0.2 wide and 0.1 high, while a
    // zero or negative side is refused.
    float wh[2];
    if (!hasSize) return SetError(node, "ImageTarget '" + name + "' has no size attribute");
    if (!ReadNumbers(size, wh, 2) || wh[0] <= 0 || wh[1] <= 0)
      return SetError(node, "ImageTarget '" + name + "': size must be two positive numbers (width height), found '" +
                                size + "'");
    d.imageTargets.push_back({name, Vector2(wh[0], wh[1]), LineOf(node)});
    order_.emplace_back(name, DatasetTargetKind::Image);
    return true;
  }

  bool ReadCubeTarget(pugi::xml_node node, DatasetDescription& d) {
    std::string name;
    for (pugi::xml_attribute a : node.attributes()) {
      if (std::string_view(a.name()) == "name") name = a.value();
      else return SetError(node, "<CubeTarget> has an unknown attribute '" + std::string(a.name()) + "'");
    }
    if (!CheckName(node, "CubeTarget", name)) return false;
    DatasetCubeTarget cube{name, {}, LineOf(node)};
    // Local to this cube, so one image target may serve several cubes but appear only once in
    // each.
    std::map<std::string, int, std::less<>> seen;  // part name -> line
    for (pugi::xml_node child : node.children()) {
      if (child.type() != pugi::node_element) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
          return SetError(child, "unexpected text inside CubeTarget '" + name + "'");
        continue;
      }
      if (std::string_view(child.name()) != "Part")
        return SetError(child, "unknown element <" + std::string(child.name()) + "> in CubeTarget '" + name +
                                   "' (expected Part)");
      DatasetCubePart part;
      if (!ReadPart(child, name, part)) return false;
      if (auto it = seen.find(part.name); it != seen.end())
        return SetError(child, "CubeTarget '" + name + "' uses part '" + part.name + "' twice (first at line " +
                                   std::to_string(it->second) + ")");
      seen.emplace(part.name, part.line);
      cube.parts.push_back(std::move(part));
    }
    d.cubeTargets.push_back(std::move(cube));
    order_.emplace_back(name, DatasetTargetKind::Cube);
    return true;
  }

  // Checks the part's form only. Whether its name belongs to an image target is settled in Run,
  // once all targets are known.
  bool ReadPart(pugi::xml_node node, const std::string& cube, DatasetCubePart& part) {
    std::string translation, rotation;
    bool hasTranslation = false, hasRotation = false;
    for (pugi::xml_attribute a : node.attributes()) {
      std::string_view an = a.name();
      if (an == "name") part.name = a.value();
      else if (an == "translation") {
        translation = a.value();
        hasTranslation = true;
      } else if (an == "rotation") {
        rotation = a.value();
        hasRotation = true;
      } else {
        return SetError(node, "<Part> of CubeTarget '" + cube + "' has an unknown attribute '" + std::string(an) + "'");
      }
    }
    if (part.name.empty()) return SetError(node, "a <Part> of CubeTarget '" + cube + "' has no name");
    if (node.first_child()) return SetError(node, "part '" + part.name + "' must be an empty element");
    // Set before the caller records the part, since the duplicate message quotes the line of the
    // first use.
    part.line = LineOf(node);
    float v[3];
    const std::string what = "CubeTarget '" + cube + "', part '" + part.name + "': ";
    if (!hasTranslation) return SetError(node, what + "no translation attribute");
    if (!ReadNumbers(translation, v, 3))
      return SetError(node, what + "translation must be three numbers (x y z), found '" + translation + "'");
    part.translation = Vector3(v[0], v[1], v[2]);
    if (!hasRotation) return SetError(node, what + "no rotation attribute");
    if (!ReadNumbers(rotation, v, 3))
      return SetError(node, what + "rotation must be three angles in degrees (x y z), found '" + rotation + "'");
    part.rotation = Vector3(v[0], v[1], v[2]);
    return true;
  }

  // Also claims the name. Image and cube targets share names_, so a cube cannot take the name of
  // an image target, and a name in order_ stands for exactly one target.
  bool CheckName(pugi::xml_node node, const char* kind, const std::string& name) {
    if (name.empty()) return SetError(node, std::string("a <") + kind + "> has no name");
    if (auto it = names_.find(name); it != names_.end())
      return SetError(node, "a target named '" + name + "' is already described at line " + std::to_string(it->second));
    names_.emplace(name, LineOf(node));
    return true;
  }

  // 1-based line and column of a byte offset.
  std::pair<int, int> Position(ptrdiff_t offset) const {
    // A negative offset means the position is unknown; Located leaves out a line or column of 0.
    if (offset < 0) return {0, 0};
    // Clamped so that an offset past the end gives the end position instead of reading beyond the
    // text.
    size_t end = std::min(static_cast<size_t>(offset), xml_.size());
    int line = 1, column = 1;
    for (size_t i = 0; i < end; ++i) {
      if (xml_[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    return {line, column};
  }
  // pugixml's node offset points at the name, past the '<'.
  ptrdiff_t OffsetOf(pugi::xml_node node) const {
    ptrdiff_t o = node.offset_debug();
    // Steps back to the '<' for elements only; text nodes and unknown (negative) offsets are
    // returned as they are.
    return (o > 0 && node.type() == pugi::node_element) ? o - 1 : o;
  }
  int LineOf(pugi::xml_node node) const { return Position(OffsetOf(node)).first; }

  // Returns false in every case so that a reader can store the message and fail in one return
  // statement.
  bool SetError(pugi::xml_node node, std::string message) {
    auto [line, column] = Position(OffsetOf(node));
    error_ = Located(line, column, message);
    return false;
  }
  // Builds the prefix from the parts that are known: "set.xml", 3, 5 gives "set.xml:3:5: message",
  // and column 0 gives "set.xml:3: message".
  std::string Located(int line, int column, const std::string& message) const {
    std::string where(source_);
    if (line > 0) where += ":" + std::to_string(line);
    if (column > 0) where += ":" + std::to_string(column);
    return where + ": " + message;
  }
  // Meaningful only after SetError has stored a message.
  DatasetParseResult Error() const { return DatasetParseResult{std::nullopt, error_}; }
  DatasetParseResult Fail(pugi::xml_node node, std::string message) {
    SetError(node, std::move(message));
    return Error();
  }
  DatasetParseResult Fail(ptrdiff_t offset, std::string message) {
    auto [line, column] = Position(offset);
    return DatasetParseResult{std::nullopt, Located(line, column, message)};
  }
  DatasetParseResult FailAt(int line, int column, std::string message) {
    return DatasetParseResult{std::nullopt, Located(line, column, message)};
  }

  std::string_view xml_;
  std::string_view source_;
  std::string error_;
  std::map<std::string, int, std::less<>> names_;                     // target name -> line
  // Needed because the description keeps images and cubes in separate lists, which loses how they
  // were interleaved.
  std::vector<std::pair<std::string, DatasetTargetKind>> order_;     // targets in document order
};

std::string ErrnoText(int err) { return std::generic_category().message(err); }

}  // namespace

// Linear search by exact, case-sensitive name. The pointer refers into imageTargets, so it ends
// with the description or when that list reallocates; null when no target matches.
const DatasetImageTarget* DatasetDescription::FindImageTarget(std::string_view name) const {
  for (const auto& t : imageTargets)
    if (t.name == name) return &t;
  return nullptr;
}

const DatasetCubeTarget* DatasetDescription::FindCubeTarget(std::string_view name) const {
  for (const auto& t : cubeTargets)
    if (t.name == name) return &t;
  return nullptr;
}

DatasetParseResult ParseDatasetDescription(std::string_view xml, std::string_view sourceName) {
  return Parser(xml, sourceName).Run();
}

// Both files must exist and open before anything is parsed, so a missing data file is reported
// ahead of a mistake in the XML.
DatasetParseResult ReadDatasetFiles(const std::string& xmlPath, const std::string& datPath) {
  namespace fs = std::filesystem;
  auto fail = [](std::string message) { return DatasetParseResult{std::nullopt, std::move(message)}; };
  std::error_code ec;

  const fs::file_status xmlStatus = fs::status(xmlPath, ec);
  if (!fs::exists(xmlStatus)) return fail("Cannot read dataset description '" + xmlPath + "': no such file");
  if (!fs::is_regular_file(xmlStatus)) return fail("Cannot read dataset description '" + xmlPath + "': not a file");
  const auto size = fs::file_size(xmlPath, ec);
  if (ec) return fail("Cannot read dataset description '" + xmlPath + "': " + ec.message());
  // Tested before reading, so an oversized file is refused without being loaded into memory.
  if (size > kMaxDatasetDescriptionBytes)
    return fail("Cannot read dataset description '" + xmlPath + "': " + std::to_string(size) +
                " bytes, more than the " + std::to_string(kMaxDatasetDescriptionBytes) + " a description may have");
  std::ifstream in(xmlPath, std::ios::binary);
  if (!in) return fail("Cannot read dataset description '" + xmlPath + "': " + ErrnoText(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return fail("Cannot read dataset description '" + xmlPath + "': read error");

  const fs::file_status datStatus = fs::status(datPath, ec);
  if (!fs::exists(datStatus)) return fail("Cannot read dataset data '" + datPath + "': no such file");
  if (!fs::is_regular_file(datStatus)) return fail("Cannot read dataset data '" + datPath + "': not a file");
  // Opened only to prove that it can be; its contents are not read here.
  std::ifstream dat(datPath, std::ios::binary);
  if (!dat) return fail("Cannot read dataset data '" + datPath + "': " + ErrnoText(errno));

  // The path serves as the source name, so parse errors begin with it.
  return ParseDatasetDescription(text.str(), xmlPath);
}

// Replaces only the last extension, or adds one when there is none: "a/set.v1.xml" gives
// "a/set.v1.dat" and "set" gives "set.dat". The disk is not consulted.
std::string DatasetDataPathFor(const std::string& xmlPath) {
  std::filesystem::path p(xmlPath);
  p.replace_extension(".dat");
  return p.string();
}

}  // namespace engine
