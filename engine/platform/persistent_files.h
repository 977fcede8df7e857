#pragma once
// Files under the app's persistent data folder (the `--data` setting).
//
// Paths are given as the app writes them, e.g. "/pbsdkdata/playerprefs/cubeScaleFactor": always
// relative to the root, whether or not they start with "/". They are normalised lexically ("."
// and empty parts dropped, ".." taking back one part); a path that would climb above the root is
// refused with an error log line naming it, and nothing on the disk is touched. File names can
// come from downloaded lists, so this check is what keeps them inside the data folder. (Symbolic
// links placed inside the root are followed like any path: the root is the app's own folder.)
//
// Writes are atomic: the bytes go to a hidden temporary file beside the target, are flushed to
// the disk and renamed over the target, so a reader or a crash sees the old file or the new one
// whole. Writes do not create missing folders; CreateDirectory does.
//
// Nothing here throws. File-system failures come back as a result with an error text naming the
// full path and the reason. Failed changes (writes, deletes, moves, folder creation) are also
// logged as errors; failed reads are only returned, since a missing file is an everyday answer.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FileStatus {
  bool ok = false;
  std::string error;  // what failed and where; empty when ok
  explicit operator bool() const { return ok; }
};

template <typename T>
struct FileResult {
  std::optional<T> value;  // empty on failure
  std::string error;       // what failed and where; empty on success
  explicit operator bool() const { return value.has_value(); }
};

class PersistentFiles {
 public:
  // `rootFolder` is used as given (a trailing "/" is dropped). An empty root refuses everything:
  // it would otherwise put the app's files at the top of the file system.
  explicit PersistentFiles(std::string rootFolder);

  const std::string& root() const { return root_; }

  // The file-system path for `appPath`, for handing to code that opens files itself. Empty, with
  // an error log line, when the path leaves the root.
  std::string FullPath(std::string_view appPath) const;

  FileResult<std::string> ReadText(std::string_view appPath) const;
  FileResult<std::vector<std::uint8_t>> ReadBytes(std::string_view appPath) const;
  FileStatus WriteText(std::string_view appPath, std::string_view text);
  FileStatus WriteBytes(std::string_view appPath, std::span<const std::uint8_t> bytes);

  bool Exists(std::string_view appPath) const;  // a file or a folder
  bool FileExists(std::string_view appPath) const;
  bool DirectoryExists(std::string_view appPath) const;

  // Creates the folder and any missing parents; succeeds when it already exists as a folder.
  FileStatus CreateDirectory(std::string_view appPath);
  // Deletes one file (or symbolic link). Succeeds when nothing is there; fails on a folder.
  FileStatus Delete(std::string_view appPath);
  // Deletes a folder and everything in it, without following symbolic links. Succeeds when
  // nothing is there; fails on a file and on the root itself.
  FileStatus DeleteDirectory(std::string_view appPath);

  // Names (not paths) of the files directly in `folderAppPath` that match `pattern`, a shell
  // wildcard ("*.thumb", "Flenn?.conf", "[ab]*"); sorted by byte value. Folders are not listed.
  // Like a shell, a wildcard does not match a leading "." (this also hides temporary files).
  FileResult<std::vector<std::string>> List(std::string_view folderAppPath, std::string_view pattern) const;

  // Deletes the temporary files that writes leave behind when the process is killed between
  // writing and renaming (".<name>.tmp", directly in `folderAppPath`; folders, other names and
  // files touched within the last minute, which may be another run's write under way, are kept).
  // Called at start-up. Returns how many were deleted.
  int RemoveTemporaryFiles(std::string_view folderAppPath);

  // Renames `fromAppPath` to `toAppPath`, replacing a file already there in one atomic step.
  FileStatus Move(std::string_view fromAppPath, std::string_view toAppPath);

 private:
  // The full path for `appPath`, or nothing (logged) when it leaves the root. `operation` names
  // what was refused in the log line.
  std::optional<std::string> Resolve(std::string_view appPath, std::string_view operation) const;
  FileStatus WriteAtomically(std::string_view appPath, std::string_view bytes);

  std::string root_;
};

}  // namespace engine
