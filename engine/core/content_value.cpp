/*
 * Looks up and converts parsed content values, and finds the closest valid name for a misspelt
 * one. The typed reads give nullopt instead of a default when the kind or text doesn't fit, so a
 * caller can tell a bad value from a zero. NearestName ranks its candidates by EditDistance and
 * then applies a length-based limit.
 */
#include "engine/core/content_value.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace engine {

ContentValue::ContentValue() = default;
ContentValue::~ContentValue() = default;
ContentValue::ContentValue(const ContentValue&) = default;
ContentValue::ContentValue(ContentValue&&) noexcept = default;
ContentValue& ContentValue::operator=(const ContentValue&) = default;
ContentValue& ContentValue::operator=(ContentValue&&) noexcept = default;

// A linear scan in file order that returns the first match. The pointer refers into entries, so
// changing that vector can invalidate it.
const ContentValue* ContentValue::Get(std::string_view key) const {
  for (const auto& [k, v] : entries)
    if (k == key) return &v;
  return nullptr;
}

std::optional<bool> ContentValue::AsBool() const {
  if (kind != Kind::Scalar) return std::nullopt;
  std::string lower;
  for (char c : scalar) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "true" || lower == "yes" || lower == "on") return true;
  if (lower == "false" || lower == "no" || lower == "off") return false;
  return std::nullopt;
}

std::optional<int> ContentValue::AsInt() const {
  if (kind != Kind::Scalar || scalar.empty()) return std::nullopt;
  int v = 0;
  const char* b = scalar.data();
  const char* e = b + scalar.size();
  // from_chars accepts a leading minus but not a plus.
  if (*b == '+') ++b;
  auto r = std::from_chars(b, e, v);
  // The whole text must be consumed: "12px" stops at the p and "3.5" at the dot, so both give
  // nullopt, as does a number too large for int.
  if (r.ec != std::errc() || r.ptr != e) return std::nullopt;
  return v;
}

std::optional<double> ContentValue::AsDouble() const {
  if (kind != Kind::Scalar || scalar.empty()) return std::nullopt;
  std::string_view s = scalar;
  if (s.front() == '+') s.remove_prefix(1);
  // YAML spells infinity with a leading dot, which from_chars doesn't recognise.
  if (s == ".inf" || s == "inf") return HUGE_VAL;
  if (s == "-.inf" || s == "-inf") return -HUGE_VAL;
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<float> ContentValue::AsFloat() const {
  auto d = AsDouble();
  if (!d) return std::nullopt;
  return static_cast<float>(*d);
}

ContentValue ContentValue::Scalar(std::string text, int line, int column) {
  ContentValue v;
  v.kind = Kind::Scalar;
  v.scalar = std::move(text);
  v.line = line;
  v.column = column;
  return v;
}

int EditDistance(std::string_view a, std::string_view b) {
  // Two rows stand in for the full table: prev[j] is the cost of turning the characters of a
  // handled so far into the first j of b. It starts as 0, 1, 2 and so on, since an empty prefix
  // needs j insertions.
  std::vector<int> prev(b.size() + 1), cur(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) prev[j] = static_cast<int>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    cur[0] = static_cast<int>(i);
    for (size_t j = 1; j <= b.size(); ++j) {
      int sub = prev[j - 1] + (std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                                       std::tolower(static_cast<unsigned char>(b[j - 1]))
                                   ? 0
                                   : 1);
      // The cheapest of dropping a's character, inserting b's, or pairing the two, which is free
      // when they match without regard to case.
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, sub});
    }
    std::swap(prev, cur);
  }
  // The swap leaves the finished row in prev; for an empty a that is still the starting row,
  // giving b's length.
  return prev[b.size()];
}

std::string NearestName(std::string_view name, const std::vector<std::string>& candidates) {
  std::string best;
  int bestDistance = INT32_MAX;
  for (const auto& c : candidates) {
    int d = EditDistance(name, c);
    // Strictly less, so the earliest candidate wins a tie.
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  // Close enough to be a typo: at most a third of the longer name, and at least one edit allowed.
  int limit = std::max<int>(2, static_cast<int>(std::max(name.size(), best.size())) / 3);
  // Lengths up to 8 allow 2 edits and a length of 12 allows 4. Without candidates the distance
  // stays at INT32_MAX and the result is empty.
  return bestDistance <= limit ? best : std::string();
}

}  // namespace engine
