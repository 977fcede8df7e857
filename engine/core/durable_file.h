#pragma once
// The low-level steps of replacing a file durably: write a new file and sync it, then (after the
// caller's rename) sync its folder. Shared by the preference store and the persistent files.
#include <string>
#include <string_view>

namespace engine {

// The text of an errno value.
std::string ErrnoText(int error);

// Writes `bytes` to `path` (created or truncated) and waits until they are on the disk. Returns an
// error text, empty on success. O_NOFOLLOW: a symbolic link planted at the temporary name must not
// redirect the write elsewhere.
std::string WriteAndSync(const std::string& path, std::string_view bytes);

// Whether `path` is a temporary file that a killed write left behind and may be deleted: a file
// (not a folder) untouched for a minute. A younger one may be another process's save between its
// write and its rename (a second run on the same data folder), and deleting it would lose that save.
bool IsLeftOverTemporaryFile(const std::string& path);

// Makes a rename in `folder` durable. Best effort: the rename has happened either way, and some
// file systems refuse to sync a folder.
void SyncFolder(const std::string& folder);

}  // namespace engine
