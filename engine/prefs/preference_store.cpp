/*
 * Keeps typed preferences in memory and loads and saves them as one file. Open fills entries_ from
 * the file, the setters and deletes change entries_ and mark it dirty, and Save writes a sorted
 * copy to a temporary file that is then renamed over the real one. At most one of filePath_ and
 * blockedPath_ is set after Open: the first means saving is possible, the second that a file
 * exists which must not be overwritten, and neither means memory only.
 */
#include "engine/prefs/preference_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/durable_file.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Corrupt files are kept, not deleted, so that someone can look at them; past this many the
// folder is plainly in trouble and we stop adding more.
constexpr int kMaxSetAsideFiles = 1000;

std::string Quoted(std::string_view path) { return "\"" + std::string(path) + "\""; }

enum class ReadOutcome { Read, Missing, Failed };

// Only ENOENT counts as Missing; every other failure, such as a denied permission, is Failed. The
// difference matters to Open, which may later create a missing file but must not write over one it
// could not read. After Failed, `bytes` may hold part of the file and is not to be used.
ReadOutcome ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ReadOutcome::Missing;
    error = ErrnoText(errno);
    return ReadOutcome::Failed;
  }
  bytes.clear();
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      // A signal interrupted the read before it delivered anything, so it is simply tried again.
      if (errno == EINTR) continue;
      // The text is taken before close, which may overwrite errno.
      error = ErrnoText(errno);
      ::close(fd);
      return ReadOutcome::Failed;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ReadOutcome::Read;
}

// Renames without replacing an existing target. Returns 0 or an errno value.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // These two values mean that the kernel or file system lacks the no-replace flag. Any other
  // error, EEXIST included, goes straight to the caller.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The file system cannot do it atomically; the store is used from one thread, so a check first
  // is good enough here.
  struct stat info;
  // lstat does not follow links, so a symbolic link pointing nowhere still counts as an existing
  // target and is not replaced.
  if (::lstat(to.c_str(), &info) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Equality for deciding whether a float needs saving: storing the same NaN twice is no change,
// while going from 0 to -0 is one.
bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

}  // namespace

std::string PreferenceStore::temporaryFilePath() const { return filePath_ + ".tmp"; }

// Drops whatever the store held, unsaved changes included, before looking at the new path. True
// means that later saves have a file to go to, not that anything was loaded: a missing file and a
// damaged one that was moved aside both give true with an empty store. After false the store still
// works in memory.
bool PreferenceStore::Open(const std::string& filePath) {
  entries_.clear();
  dirty_ = false;
  filePath_.clear();
  blockedPath_.clear();
  if (filePath.empty()) {
    Log::Error("Preference store: Open was given an empty file path; the store stays in memory only");
    return false;
  }

  // A temporary file left by a save killed before its rename goes; the store file beside it is
  // whole. A fresh one may be another run's save under way on the same folder, and stays.
  if (IsLeftOverTemporaryFile(filePath + ".tmp")) ::unlink((filePath + ".tmp").c_str());

  std::string bytes;
  std::string error;
  switch (ReadWholeFile(filePath, bytes, error)) {
    case ReadOutcome::Missing:
      // No file is created here; the first successful Save does that.
      filePath_ = filePath;
      return true;
    case ReadOutcome::Failed:
      // filePath_ stays empty, so Save refuses and the existing file survives.
      blockedPath_ = filePath;
      Log::Error("Preference store file " + Quoted(filePath) + " could not be read (" + error +
                 "); starting empty and leaving the file untouched, changes will not be saved");
      return false;
    case ReadOutcome::Read:
      break;
  }

  StoreFileDecoding decoded = DecodeStoreFile(bytes);
  if (!decoded.ok) {
    // SetAsideUnreadableFile takes its path from this field, and if it fails the field stays set
    // and blocks saving.
    blockedPath_ = filePath;
    return SetAsideUnreadableFile(decoded.error);
  }
  entries_.reserve(decoded.entries.size());
  for (auto& [key, value] : decoded.entries) entries_.emplace(std::move(key), std::move(value));
  filePath_ = filePath;
  return true;
}

// Frees the store's path by renaming the damaged file to the first unused name: "p" becomes
// "p.corrupt", then "p.corrupt.1", up to "p.corrupt.999". Only a name already taken moves on to
// the next; any other error ends the search, with blockedPath_ still set.
bool PreferenceStore::SetAsideUnreadableFile(const std::string& reason) {
  const std::string path = blockedPath_;
  for (int n = 0; n < kMaxSetAsideFiles; ++n) {
    const std::string aside = path + ".corrupt" + (n == 0 ? "" : "." + std::to_string(n));
    const int error = RenameNoReplace(path, aside);
    if (error == EEXIST) continue;
    if (error != 0) {
      Log::Error("Preference store file " + Quoted(path) + " is damaged (" + reason +
                 ") and could not be moved to " + Quoted(aside) + " (" + ErrnoText(error) +
                 "); starting empty and leaving the file untouched, changes will not be saved");
      return false;
    }
    Log::Warning("Preference store file " + Quoted(path) + " is damaged (" + reason + "); moved it to " +
                 Quoted(aside) + " and starting with an empty store");
    // The path is free now, so the store changes from blocked to savable and the next Save writes
    // a new file there.
    blockedPath_.clear();
    filePath_ = path;
    return true;
  }
  Log::Error("Preference store file " + Quoted(path) + " is damaged (" + reason + ") and " +
             std::to_string(kMaxSetAsideFiles) + " damaged copies are already kept beside it; starting " +
             "empty and leaving the file untouched, changes will not be saved");
  return false;
}

// The setters share one pattern: a new key is added, an equal value of the same type returns
// without marking the store dirty, and anything else replaces the value. A different type counts
// as a change, so setting the string "5" over the integer 5 replaces it and makes the store dirty.
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    entries_.emplace(std::string(key), PrefValue(std::in_place_type<std::string>, value));
  } else if (const auto* current = std::get_if<std::string>(&it->second); current && *current == value) {
    return;
  } else {
    it->second.emplace<std::string>(value);
  }
  dirty_ = true;
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    entries_.emplace(std::string(key), PrefValue(std::in_place_type<std::int32_t>, value));
  } else if (const auto* current = std::get_if<std::int32_t>(&it->second); current && *current == value) {
    return;
  } else {
    it->second.emplace<std::int32_t>(value);
  }
  dirty_ = true;
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    entries_.emplace(std::string(key), PrefValue(std::in_place_type<float>, value));
  } else if (const auto* current = std::get_if<float>(&it->second); current && SameBits(*current, value)) {
    // Bits, not ==: NaN is never == itself, and -0 == 0 but is a different value to keep.
    return;
  } else {
    it->second.emplace<float>(value);
  }
  dirty_ = true;
}

// Null both for a missing key and for a value of another type, which is why the getters return the
// default in either case: GetInt on a key holding the float 1.5 converts nothing. The pointer
// refers into entries_, so it must be used before the entry changes.
template <typename T>
const T* PreferenceStore::Find(std::string_view key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : std::get_if<T>(&it->second);
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto* value = Find<std::string>(key);
  return value ? *value : std::string(defaultValue);
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  const auto* value = Find<std::int32_t>(key);
  return value ? *value : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  const auto* value = Find<float>(key);
  return value ? *value : defaultValue;
}

bool PreferenceStore::HasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }

std::optional<PreferenceStore::Type> PreferenceStore::TypeOf(std::string_view key) const {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  if (std::holds_alternative<std::string>(it->second)) return Type::String;
  if (std::holds_alternative<std::int32_t>(it->second)) return Type::Int;
  // Whatever is neither string nor integer is reported as Float, so another alternative in
  // PrefValue would need its own test above.
  return Type::Float;
}

void PreferenceStore::DeleteKey(std::string_view key) {
  const auto it = entries_.find(key);
  // Deleting an absent key changes nothing, so the store is not marked dirty.
  if (it == entries_.end()) return;
  entries_.erase(it);
  dirty_ = true;
}

void PreferenceStore::DeleteAll() {
  if (entries_.empty()) return;
  entries_.clear();
  dirty_ = true;
}

// First half of Save: leaves the encoded entries in the temporary file and returns its path, or
// logs and returns nothing. The real file and dirty_ are not touched, so the caller still has to
// do the rename.
std::optional<std::string> PreferenceStore::WriteTemporaryFile() {
  if (filePath_.empty()) {
    Log::Error("Preference store: nothing to write to, the store was not opened on a file");
    return std::nullopt;
  }
  std::vector<StoreFileEntry> sorted;
  sorted.reserve(entries_.size());
  // The entries point at the values inside entries_, which must not change until encoding is done.
  for (const auto& [key, value] : entries_) sorted.push_back({key, &value});
  // Sorting makes the order depend on the keys alone and not on how the container happens to
  // iterate.
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  StoreFileEncoding encoded = EncodeStoreFile(sorted);
  if (!encoded.ok) {
    Log::Error("Preference store not saved to " + Quoted(filePath_) + ": " + encoded.error);
    return std::nullopt;
  }

  const std::string temporary = temporaryFilePath();
  const std::filesystem::path folder = std::filesystem::path(filePath_).parent_path();
  // A bare file name has no parent path; it lies in the working directory, and there is no folder
  // to create.
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      Log::Error("Preference store not saved: could not create the folder " + Quoted(folder.string()) +
                 " (" + ec.message() + ")");
      return std::nullopt;
    }
  }
  const std::string error = WriteAndSync(temporary, encoded.bytes);
  // An empty text means success. Otherwise whatever was written is removed, so that no partial
  // file stays behind.
  if (!error.empty()) {
    ::unlink(temporary.c_str());
    Log::Error("Preference store not saved: could not write " + Quoted(temporary) + " (" + error +
               "); " + Quoted(filePath_) + " is unchanged");
    return std::nullopt;
  }
  return temporary;
}

// Writes the whole store each time it has a file, whether or not dirty_ is set. True for a
// memory-only store means there was nothing to do, while a blocked file gives false because
// changes really are being lost.
bool PreferenceStore::Save() {
  if (filePath_.empty()) {
    if (blockedPath_.empty()) return true;  // memory only: nothing to persist
    Log::Error("Preference store not saved: " + Quoted(blockedPath_) +
               " could not be read when it was opened and is left untouched");
    return false;
  }
  const std::optional<std::string> temporary = WriteTemporaryFile();
  if (!temporary) return false;
  // The temporary file sits in the same folder, so the rename stays within one directory and
  // replaces the old file in a single step: a reader finds either the old content or the new.
  if (::rename(temporary->c_str(), filePath_.c_str()) != 0) {
    // Captured before unlink, which may set errno itself.
    const std::string error = ErrnoText(errno);
    ::unlink(temporary->c_str());
    Log::Error("Preference store not saved: could not rename " + Quoted(*temporary) + " to " +
               Quoted(filePath_) + " (" + error + ")");
    return false;
  }
  // A rename is recorded in the folder and not in the file, hence the extra call for the folder.
  SyncFolder(std::filesystem::path(filePath_).parent_path().string());
  // Cleared only once the new file is in place; every failure above returns with the flag as it
  // was, so the changes still count as unsaved.
  dirty_ = false;
  return true;
}

}  // namespace engine
