#pragma once
// A parsed content document: maps, sequences and scalars with their file positions. The content
// loader builds it from YAML; component fields read themselves from it through the registry, so
// nothing but the loader sees the YAML library.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct ContentValue {
  enum class Kind { Null, Scalar, Sequence, Map };
  Kind kind = Kind::Null;
  std::string scalar;
  std::vector<ContentValue> items;                          // Sequence
  std::vector<std::pair<std::string, ContentValue>> entries;  // Map, in file order
  std::vector<std::pair<int, int>> keyMarks;                // Map: line/column of each key
  bool quoted = false;  // a scalar written in quotes: text, never a number or a bool
  int line = 0;    // 1-based; 0 when unknown
  int column = 0;  // 1-based

  // Declared here and defined where the type is complete: the members hold the type itself,
  // which some standard libraries refuse to destroy or copy from inside the class body.
  ContentValue();
  ~ContentValue();
  ContentValue(const ContentValue&);
  ContentValue(ContentValue&&) noexcept;
  ContentValue& operator=(const ContentValue&);
  ContentValue& operator=(ContentValue&&) noexcept;

  bool isNull() const { return kind == Kind::Null; }
  bool isScalar() const { return kind == Kind::Scalar; }
  bool isSequence() const { return kind == Kind::Sequence; }
  bool isMap() const { return kind == Kind::Map; }

  const ContentValue* Get(std::string_view key) const;
  // Typed reads of a scalar; nullopt when the text is not of that type.
  std::optional<bool> AsBool() const;
  std::optional<int> AsInt() const;
  std::optional<float> AsFloat() const;
  std::optional<double> AsDouble() const;

  static ContentValue Scalar(std::string text, int line = 0, int column = 0);
};

// The edit distance used to suggest the nearest valid name in error messages.
int EditDistance(std::string_view a, std::string_view b);
// The candidate nearest to `name`, or empty when none is close enough to be a likely typo.
std::string NearestName(std::string_view name, const std::vector<std::string>& candidates);

}  // namespace engine
