#pragma once
// Whole-file reads for answers. A missing file is a normal answer (404 or "not found"), an
// unreadable one is the server's fault; callers need to tell the two apart.
#include <filesystem>
#include <string>

namespace serve {

struct ServedFile {
  enum class Status { kOk, kMissing, kUnreadable };
  Status status = Status::kMissing;
  std::string bytes;  // the whole content when kOk
  std::string error;  // what went wrong when kUnreadable
};

// Reads a regular file (symbolic links are followed). Anything else at the path, or nothing,
// is kMissing.
ServedFile ReadServedFile(const std::filesystem::path& path);

}  // namespace serve
