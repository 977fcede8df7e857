/*
 * Stores key/value entries in a list beside a map from key to list position, and converts them to
 * and from record text. Entries are not removed or reordered, so a stored position stays valid.
 */
#include "app/remote/conf_entries.h"

namespace FlennCube {

ConfEntries::ConfEntries(List entries) {
  for (auto& [key, value] : entries) Insert(std::move(key), std::move(value));
}

void ConfEntries::Insert(std::string key, std::string value) {
  // The map copies the key, which leaves it intact for the move into the list; the current size is
  // the position the new entry will get.
  auto [it, inserted] = index_.try_emplace(key, list_.size());
  if (!inserted) {
    list_[it->second].second = std::move(value);
    return;
  }
  list_.emplace_back(std::move(key), std::move(value));
}

const std::string* ConfEntries::Find(std::string_view key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &list_[it->second].second;
}

std::string ConfEntries::Record() const {
  std::string record;
  for (const auto& [key, value] : list_) {
    if (!record.empty()) record += '|';
    record += key;
    record += '^';
    record += value;
  }
  return record;
}

ConfEntries::List ParseRecord(std::string_view record) {
  ConfEntries::List entries;
  size_t at = 0;
  // For "A^1|B^2" the pieces end at 3 and 7, and the start then becomes 8, past the size, which
  // ends the loop.
  while (at <= record.size()) {
    size_t end = record.find('|', at);
    if (end == std::string_view::npos) end = record.size();
    std::string_view piece = record.substr(at, end - at);
    at = end + 1;
    size_t caret = piece.find('^');
    if (caret == std::string_view::npos || piece.find('^', caret + 1) != std::string_view::npos) continue;
    entries.emplace_back(std::string(piece.substr(0, caret)), std::string(piece.substr(caret + 1)));
  }
  return entries;
}

}  // namespace FlennCube
