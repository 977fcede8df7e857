#pragma once
// The configuration's entries: kept in insertion order (the order the cache is written in), with
// an index by key, so merging n entries costs O(n log n) and a reply of many entries cannot
// freeze the creation call that merges it.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace FlennCube {

class ConfEntries {
 public:
  using List = std::vector<std::pair<std::string, std::string>>;

  ConfEntries() = default;
  explicit ConfEntries(List entries);

  // Replaces the value of an existing key in place, or appends the entry.
  void Insert(std::string key, std::string value);
  // The value of `key`, or null.
  const std::string* Find(std::string_view key) const;
  const List& list() const { return list_; }
  std::size_t size() const { return list_.size(); }

  // The record form: "Key^Value" joined by "|", no "|" after the last.
  std::string Record() const;

 private:
  List list_;
  std::map<std::string, std::size_t, std::less<>> index_;
};

// The entries of a record: its "|"-separated pieces that hold exactly one "^", in order; other
// pieces are skipped.
ConfEntries::List ParseRecord(std::string_view record);

}  // namespace FlennCube
