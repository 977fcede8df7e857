/*
 * Turns app paths into paths under one root folder and does the file work there: reading, writing,
 * testing, listing, deleting and moving. Each operation first passes its app path through Resolve,
 * which works on the text alone and logs a refusal, so no system call sees a path that failed the
 * check. Both write methods share one route that fills a temporary file and renames it over the
 * target. Failed changes after that check go through Failure, which logs and returns the text,
 * while failed reads and listings go through ReadFailure, which only returns it. The only state is
 * the root, set once in the constructor.
 */
#include "engine/platform/persistent_files.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/core/durable_file.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// A path in quotes for messages, with control bytes escaped: paths can hold names taken from
// downloads, and a newline in one must not start a forged log line.
std::string Quoted(std::string_view path) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char ch : path) {
    // Plain char may be signed, and then bytes from 0x80 up would be negative and count as below
    // 0x20. The cast keeps UTF-8 names readable in messages.
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7F) {
      out += "\\x";
      // The high four bits come first: a newline, 0x0A, becomes \x0a.
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else if (ch == '"' || ch == '\\') {
      // Escaping the backslash itself keeps a name that really contains the text \x0a distinct
      // from an escaped newline.
      out += '\\';
      out += ch;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

FileStatus Success() { return FileStatus{true, {}}; }

// A failed change: logged and returned.
FileStatus Failure(std::string error) {
  Log::Error(error);
  return FileStatus{false, std::move(error)};
}

template <typename T>
FileResult<T> ReadFailure(std::string error) {
  // The value stays unset, which is what makes the result convert to false.
  FileResult<T> result;
  result.error = std::move(error);
  return result;
}

template <typename Container>
FileResult<Container> ReadWholeFile(const std::string& fullPath) {
  const int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ReadFailure<Container>("Cannot read " + Quoted(fullPath) + ": " + ErrnoText(errno));
  Container bytes;
  struct stat info;
  // The size only saves reallocations. The loop below reads until end of file, so a size that is
  // zero or out of date does not change the result.
  if (::fstat(fd, &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      // A signal interrupted the read before any data arrived, so it is simply tried again.
      if (errno == EINTR) continue;
      // Saved first because close may overwrite errno.
      const int error = errno;
      ::close(fd);
      return ReadFailure<Container>("Cannot read " + Quoted(fullPath) + ": " + ErrnoText(error));
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  // An empty file gives a value that is present but empty, so callers can tell it from a failed
  // read.
  FileResult<Container> result;
  result.value = std::move(bytes);
  return result;
}

// Examples: "/data/a.txt" gives "/data", "/a.txt" gives "/", and a name without a slash gives ".".
std::string ParentOf(const std::string& fullPath) {
  const auto slash = fullPath.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return fullPath.substr(0, slash);
}

// Follows symbolic links, so a link whose target is gone counts as absent here, while the delete
// methods use lstat and still see it.
bool StatPath(const std::string& fullPath, struct stat& info) { return ::stat(fullPath.c_str(), &info) == 0; }

}  // namespace

// Stops at one character so that "/" survives. Later comparisons with root_ rely on this form,
// since Resolve never yields a trailing slash for a longer root.
PersistentFiles::PersistentFiles(std::string rootFolder) : root_(std::move(rootFolder)) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

std::optional<std::string> PersistentFiles::Resolve(std::string_view appPath, std::string_view operation) const {
  auto refuse = [&](std::string_view why) -> std::optional<std::string> {
    Log::Error("Refused to " + std::string(operation) + " " + Quoted(appPath) + ": " + std::string(why));
    return std::nullopt;
  };
  if (root_.empty()) return refuse("no persistent data folder is set");
  // The system calls take C strings and would stop at the NUL, acting on a shorter path than the
  // one checked.
  if (appPath.find('\0') != std::string_view::npos) return refuse("the path holds a NUL byte");

  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // With <= a path that is empty or ends in "/" gets one last empty part, which is dropped.
  // "/a/./b/../c" leaves the parts a and c.
  while (start <= appPath.size()) {
    std::size_t end = appPath.find('/', start);
    if (end == std::string_view::npos) end = appPath.size();
    const std::string_view part = appPath.substr(start, end - start);
    if (part == "..") {
      // Tested at each step, not on the final result, so "../x" is refused even if later parts
      // would lead back into the root.
      if (parts.empty()) return refuse("the path leaves the data folder " + Quoted(root_));
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }

  std::string full = root_;
  for (std::string_view part : parts) {
    // Only a root of "/" already ends in a slash here. If no parts are left, as for "/" or "a/..",
    // the result is the root itself, which is why the changing methods compare with root_.
    if (full.back() != '/') full += '/';
    full += part;
  }
  return full;
}

std::string PersistentFiles::FullPath(std::string_view appPath) const {
  return Resolve(appPath, "resolve").value_or(std::string());
}

FileResult<std::string> PersistentFiles::ReadText(std::string_view appPath) const {
  const auto full = Resolve(appPath, "read");
  if (!full) return ReadFailure<std::string>("Refused to read " + Quoted(appPath) + ": outside the data folder");
  return ReadWholeFile<std::string>(*full);
}

FileResult<std::vector<std::uint8_t>> PersistentFiles::ReadBytes(std::string_view appPath) const {
  const auto full = Resolve(appPath, "read");
  if (!full)
    return ReadFailure<std::vector<std::uint8_t>>("Refused to read " + Quoted(appPath) + ": outside the data folder");
  return ReadWholeFile<std::vector<std::uint8_t>>(*full);
}

FileStatus PersistentFiles::WriteText(std::string_view appPath, std::string_view text) {
  return WriteAtomically(appPath, text);
}

FileStatus PersistentFiles::WriteBytes(std::string_view appPath, std::span<const std::uint8_t> bytes) {
  // Views the same memory as characters, without a copy. The length travels along, so zero bytes
  // are written like any others.
  return WriteAtomically(appPath, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

FileStatus PersistentFiles::WriteAtomically(std::string_view appPath, std::string_view bytes) {
  const auto full = Resolve(appPath, "write");
  // Built directly rather than through Failure, because Resolve has already logged the refusal.
  if (!full) return FileStatus{false, "Refused to write " + Quoted(appPath) + ": outside the data folder"};
  if (*full == root_) return Failure("Cannot write " + Quoted(*full) + ": it is the data folder itself");

  const std::string folder = ParentOf(*full);
  // Skips the folder and its slash: for "/data/a.txt" that is 5 + 1, leaving "a.txt". The folder
  // "/" already includes the slash, so nothing is added.
  std::string name = full->substr(folder.size() + (folder == "/" ? 0 : 1));
  // Keep the temporary name within the usual 255-byte limit even for long file names.
  if (name.size() > 200) name.resize(200);
  // Staying in the target's folder keeps the rename within one file system, which it needs to be
  // atomic. The leading dot and the ".tmp" ending are what List hides and RemoveTemporaryFiles
  // looks for, so the three must change together.
  const std::string temporary = folder + (folder == "/" ? "" : "/") + "." + name + ".tmp";

  struct stat info;
  if (!StatPath(folder, info))
    return Failure("Cannot write " + Quoted(*full) + ": the folder " + Quoted(folder) + " does not exist");
  if (!S_ISDIR(info.st_mode))
    return Failure("Cannot write " + Quoted(*full) + ": " + Quoted(folder) + " is not a folder");
  if (const std::string error = WriteAndSync(temporary, bytes); !error.empty()) {
    ::unlink(temporary.c_str());
    return Failure("Cannot write " + Quoted(*full) + ": " + error);
  }
  if (::rename(temporary.c_str(), full->c_str()) != 0) {
    // Taken before unlink, which may change errno.
    const std::string error = ErrnoText(errno);
    ::unlink(temporary.c_str());
    return Failure("Cannot write " + Quoted(*full) + ": " + error);
  }
  // Comes after the rename because the rename changes the folder's entries, not the file's
  // contents.
  SyncFolder(folder);
  return Success();
}

bool PersistentFiles::Exists(std::string_view appPath) const {
  const auto full = Resolve(appPath, "check");
  struct stat info;
  return full && StatPath(*full, info);
}

bool PersistentFiles::FileExists(std::string_view appPath) const {
  const auto full = Resolve(appPath, "check");
  struct stat info;
  // The order matters: info is uninitialised until StatPath succeeds.
  return full && StatPath(*full, info) && S_ISREG(info.st_mode);
}

bool PersistentFiles::DirectoryExists(std::string_view appPath) const {
  const auto full = Resolve(appPath, "check");
  struct stat info;
  return full && StatPath(*full, info) && S_ISDIR(info.st_mode);
}

FileStatus PersistentFiles::CreateDirectory(std::string_view appPath) {
  const auto full = Resolve(appPath, "create the folder");
  if (!full) return FileStatus{false, "Refused to create the folder " + Quoted(appPath) + ": outside the data folder"};
  std::error_code ec;
  std::filesystem::create_directories(*full, ec);
  struct stat info;
  // What is on the disk decides, not ec, so a folder that already existed counts as success.
  if (StatPath(*full, info) && S_ISDIR(info.st_mode)) return Success();
  // Gives the message a reason when the call reported no error but the path is still not a folder.
  if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
  return Failure("Cannot create the folder " + Quoted(*full) + ": " + ec.message());
}

FileStatus PersistentFiles::Delete(std::string_view appPath) {
  const auto full = Resolve(appPath, "delete");
  if (!full) return FileStatus{false, "Refused to delete " + Quoted(appPath) + ": outside the data folder"};
  struct stat info;
  // lstat looks at the link itself, so a link to a folder is deleted as a link and its target is
  // left alone.
  if (::lstat(full->c_str(), &info) != 0) {
    if (errno == ENOENT) return Success();
    return Failure("Cannot delete " + Quoted(*full) + ": " + ErrnoText(errno));
  }
  if (S_ISDIR(info.st_mode)) return Failure("Cannot delete " + Quoted(*full) + ": it is a folder");
  if (::unlink(full->c_str()) != 0) return Failure("Cannot delete " + Quoted(*full) + ": " + ErrnoText(errno));
  return Success();
}

FileStatus PersistentFiles::DeleteDirectory(std::string_view appPath) {
  const auto full = Resolve(appPath, "delete the folder");
  if (!full) return FileStatus{false, "Refused to delete the folder " + Quoted(appPath) + ": outside the data folder"};
  // Compares the resolved path, so spellings such as "/", "." and "a/.." are all caught.
  if (*full == root_) return Failure("Refused to delete the folder " + Quoted(appPath) + ": it is the data folder itself");
  struct stat info;
  if (::lstat(full->c_str(), &info) != 0) {
    if (errno == ENOENT) return Success();
    return Failure("Cannot delete the folder " + Quoted(*full) + ": " + ErrnoText(errno));
  }
  if (!S_ISDIR(info.st_mode)) return Failure("Cannot delete the folder " + Quoted(*full) + ": it is not a folder");
  std::error_code ec;
  std::filesystem::remove_all(*full, ec);
  if (ec) return Failure("Cannot delete the folder " + Quoted(*full) + ": " + ec.message());
  return Success();
}

FileResult<std::vector<std::string>> PersistentFiles::List(std::string_view folderAppPath,
                                                           std::string_view pattern) const {
  using Names = std::vector<std::string>;
  const auto full = Resolve(folderAppPath, "list");
  if (!full) return ReadFailure<Names>("Refused to list " + Quoted(folderAppPath) + ": outside the data folder");
  // A single file name holds no slash, and a NUL would cut the pattern short when it is passed to
  // fnmatch.
  if (pattern.empty() || pattern.find('/') != std::string_view::npos || pattern.find('\0') != std::string_view::npos)
    return ReadFailure<Names>("Cannot list " + Quoted(*full) + ": the pattern " + Quoted(pattern) +
                              " must be a non-empty file name pattern");
  const std::string patternText(pattern);

  std::error_code ec;
  std::filesystem::directory_iterator it(*full, ec);
  if (ec) return ReadFailure<Names>("Cannot list " + Quoted(*full) + ": " + ec.message());
  Names names;
  // When increment fails, the iterator becomes the end and the loop stops. The check of ec after
  // it then discards the partial list.
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::error_code typeError;
    // Follows links, so a link to a regular file is listed. An entry whose type cannot be read is
    // skipped without failing the listing.
    if (!it->is_regular_file(typeError)) continue;
    if (::fnmatch(patternText.c_str(), name.c_str(), FNM_PERIOD) == 0) names.push_back(std::move(name));
  }
  if (ec) return ReadFailure<Names>("Cannot list " + Quoted(*full) + ": " + ec.message());
  // The system gives entries in no particular order.
  std::sort(names.begin(), names.end());
  FileResult<Names> result;
  result.value = std::move(names);
  return result;
}

int PersistentFiles::RemoveTemporaryFiles(std::string_view folderAppPath) {
  const auto full = Resolve(folderAppPath, "clear");
  if (!full) return 0;
  std::error_code ec;
  std::filesystem::directory_iterator it(*full, ec);
  if (ec) return 0;
  int removed = 0;
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The shortest match has six characters, such as ".a.tmp", so there is at least one character
    // between the dot and the ending.
    if (name.size() <= 5 || name.front() != '.' || !name.ends_with(".tmp")) continue;
    if (!IsLeftOverTemporaryFile(it->path().string())) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  if (removed > 0) SyncFolder(*full);
  return removed;
}

FileStatus PersistentFiles::Move(std::string_view fromAppPath, std::string_view toAppPath) {
  // Both paths are resolved before either is tested, so each bad one gets its own log line.
  const auto from = Resolve(fromAppPath, "move");
  const auto to = Resolve(toAppPath, "move to");
  if (!from || !to)
    return FileStatus{false, "Refused to move " + Quoted(fromAppPath) + " to " + Quoted(toAppPath) +
                                 ": outside the data folder"};
  if (*from == root_ || *to == root_)
    return Failure("Refused to move " + Quoted(fromAppPath) + " to " + Quoted(toAppPath) +
                   ": the data folder itself cannot be moved or replaced");
  // Nothing is copied as a fallback: a move to another file system or into a missing folder fails
  // here.
  if (::rename(from->c_str(), to->c_str()) != 0)
    return Failure("Cannot move " + Quoted(*from) + " to " + Quoted(*to) + ": " + ErrnoText(errno));
  SyncFolder(ParentOf(*to));
  // A move between folders changes two of them, while a rename within one needs a single sync.
  if (ParentOf(*from) != ParentOf(*to)) SyncFolder(ParentOf(*from));
  return Success();
}

}  // namespace engine
