/*
 * Keeps a map of permission answers in step with a JSON file. Get and Set first call Reload, which
 * parses the file only when its modification time differs from the one last seen. Set then changes
 * the map, and Save writes the whole of it and records the new time, so the store's own write is
 * not parsed again. With an empty path these file steps return early and the map alone holds the
 * answers.
 */
#include "desktop/device/permission_store.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/durable_file.h"
#include "engine/core/log.h"

namespace desktop {

namespace {
constexpr std::string_view kPrefix = "android.permission.";
}

PermissionStore::PermissionStore(std::string dataFolder) {
  if (!dataFolder.empty()) path_ = std::filesystem::path(dataFolder) / kFileName;
}

std::string PermissionStore::ShortName(std::string_view permission) {
  // A name without the prefix stays as it is, so both spellings reach the same map key.
  if (permission.starts_with(kPrefix)) permission.remove_prefix(kPrefix.size());
  return std::string(permission);
}

void PermissionStore::Reload() {
  if (path_.empty()) return;
  std::error_code ec;
  auto stamp = std::filesystem::last_write_time(path_, ec);
  if (ec) {  // no file: nothing answered yet (or it was deleted: answers forgotten, as a reset)
    // Only answers that came from a file are dropped here; those kept in memory after a failed
    // write survive.
    if (loaded_) answers_.clear();
    loaded_ = false;
    return;
  }
  if (loaded_ && stamp == loadedStamp_) return;
  loaded_ = true;
  loadedStamp_ = stamp;
  answers_.clear();
  std::ifstream in(path_, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // With exceptions off, malformed text gives a discarded value, which the next check catches.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    engine::Log::Warning("Permissions: " + path_.string() + " is not a JSON object; no permission counts as answered");
    return;
  }
  for (const auto& [name, value] : json.items()) {
    if (value == "granted") answers_[ShortName(name)] = PermissionAnswer::Granted;
    else if (value == "denied") answers_[ShortName(name)] = PermissionAnswer::Denied;
    else engine::Log::Warning("Permissions: " + path_.string() + ": '" + name + "' is not \"granted\" or \"denied\"");
  }
}

PermissionAnswer PermissionStore::Get(std::string_view permission) {
  Reload();
  auto it = answers_.find(ShortName(permission));
  return it == answers_.end() ? PermissionAnswer::None : it->second;
}

bool PermissionStore::EnsureFile() {
  std::error_code ec;
  if (path_.empty() || std::filesystem::exists(path_, ec)) return !path_.empty();
  return Save();
}

bool PermissionStore::Set(std::string_view permission, PermissionAnswer answer) {
  Reload();
  if (answer == PermissionAnswer::None) answers_.erase(ShortName(permission));
  else answers_[ShortName(permission)] = answer;
  return Save();
}

bool PermissionStore::Save() {
  if (path_.empty()) return true;
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [name, a] : answers_) json[name] = a == PermissionAnswer::Granted ? "granted" : "denied";
  // Writing aside and renaming means a failed write leaves the previous file whole.
  std::string temporary = path_.string() + ".tmp";
  std::string error = engine::WriteAndSync(temporary, json.dump(2) + "\n");
  std::error_code ec;
  if (error.empty()) std::filesystem::rename(temporary, path_, ec);
  if (!error.empty() || ec) {
    engine::Log::Warning("Permissions: cannot write " + path_.string() + ": " + (error.empty() ? ec.message() : error));
    return false;
  }
  engine::SyncFolder(path_.parent_path().string());
  loadedStamp_ = std::filesystem::last_write_time(path_, ec);
  loaded_ = !ec;
  return true;
}

}  // namespace desktop
