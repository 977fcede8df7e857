#pragma once
// The user's answers to permission requests, remembered in the data folder as a phone remembers
// them: "permissions.json", one entry per permission by its short name ("CAMERA"), "granted" or
// "denied". A permission never answered is neither. The file may be edited by hand (the app's
// settings page opens it); it is read again whenever it changed on the disk, and a damaged one
// counts as no answers (with a warning) and is left as it is until an answer replaces it.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace desktop {

enum class PermissionAnswer { None, Granted, Denied };

class PermissionStore {
 public:
  static constexpr const char* kFileName = "permissions.json";

  // Empty folder: answers kept in memory only.
  explicit PermissionStore(std::string dataFolder);

  // Full ("android.permission.CAMERA") or short ("CAMERA") names mean the same permission.
  PermissionAnswer Get(std::string_view permission);
  // Remembers the answer durably; false (with a warning) when the file cannot be written, and the
  // answer then holds for this run.
  bool Set(std::string_view permission, PermissionAnswer answer);
  std::filesystem::path path() const { return path_; }
  // Writes the file when it is missing, so that there is something to open; false when it cannot.
  bool EnsureFile();

  static std::string ShortName(std::string_view permission);

 private:
  void Reload();
  bool Save();

  std::filesystem::path path_;
  std::filesystem::file_time_type loadedStamp_{};
  bool loaded_ = false;
  std::map<std::string, PermissionAnswer, std::less<>> answers_;
};

}  // namespace desktop
