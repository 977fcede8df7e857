#pragma once
// The key-value preference store: strings, 32-bit ints and 32-bit floats under string keys.
//
// Reads come from memory and allocate nothing for the lookup (story code reads some keys several
// times per frame). Changes stay in memory until Save(), which replaces the store file durably:
// the whole store goes to a temporary file beside it, is flushed to the disk, and is renamed over
// the old file, so a crash at any moment leaves either the old store or the new one, never a mix.
//
// Keys and string values are byte strings: any length, any bytes (NUL and newlines included).
// An entry has one type. A getter of another type than the entry's returns its default and
// writes nothing; a setter of another type replaces the entry, type and all.
//
// A plain object on the main thread: no locking, no global instance.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/prefs/store_file_format.h"

namespace engine {

class PreferenceStore {
 public:
  enum class Type { String, Int, Float };

  // A store in memory only, until Open() binds it to a file.
  PreferenceStore() = default;
  // One store per file: a copy would save over the other's changes.
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;
  PreferenceStore(PreferenceStore&&) = default;
  PreferenceStore& operator=(PreferenceStore&&) = default;

  // Replaces the entries with those of the store file at `filePath` and binds the store to it for
  // Save(). A missing file is a fresh store. A file that is not a complete, intact store file is
  // moved aside to "<filePath>.corrupt" (or ".corrupt.1", ".corrupt.2", ... when taken) with a
  // warning naming both paths, and the store starts empty.
  // Returns false, with an error line, when the file exists but can neither be read nor moved
  // aside; the store is then empty and Save() refuses to write, so a file that could not be read
  // is never overwritten.
  bool Open(const std::string& filePath);

  // The bound file, empty for a memory-only store.
  const std::string& filePath() const { return filePath_; }
  // Where Save() writes before renaming: the store file's path + ".tmp".
  std::string temporaryFilePath() const;

  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);

  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;

  bool HasKey(std::string_view key) const;
  std::optional<Type> TypeOf(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  std::size_t size() const { return entries_.size(); }

  // True when the entries differ from what the file last held (set by a change that changes
  // something, cleared by Open and by a successful Save), so quitting can skip an idle save.
  bool dirty() const { return dirty_; }

  // Writes the whole store to its file durably (see the top of this file) and creates missing
  // parent folders. On failure logs an error naming the path and the reason, keeps the old file
  // and stays dirty. A memory-only store has nothing to write and returns true.
  bool Save();

  // The first half of Save(): writes and syncs the temporary file and returns its path, leaving
  // the store file as it was and the store dirty. Save() is this followed by the rename. Exposed
  // so a test can stop where a crash would, between the write and the rename.
  std::optional<std::string> WriteTemporaryFile();

 private:
  // Transparent hashing so lookups by string_view find std::string keys without a temporary.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  };
  using EntryMap = std::unordered_map<std::string, PrefValue, KeyHash, std::equal_to<>>;

  template <typename T>
  void Set(std::string_view key, T value);
  template <typename T>
  const T* Find(std::string_view key) const;
  bool SetAsideUnreadableFile(const std::string& reason);

  EntryMap entries_;
  std::string filePath_;
  // Set when Open() met a file it could neither read nor move aside: that file must not be
  // replaced by an empty store.
  std::string blockedPath_;
  bool dirty_ = false;
};

}  // namespace engine
