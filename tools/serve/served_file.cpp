/*
 * Reads a whole file into memory and reports the outcome as a status, without throwing for a file
 * that is absent or cannot be opened.
 */
#include "tools/serve/served_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace serve {

ServedFile ReadServedFile(const std::filesystem::path& path) {
  ServedFile file;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    file.status = ServedFile::Status::kMissing;
    return file;
  }
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    file.status = ServedFile::Status::kUnreadable;
    file.error = "cannot open " + path.string() + ": " + std::strerror(errno);
    return file;
  }
  std::ostringstream content;
  // An empty file inserts nothing, which sets the fail bit of content and not of in, so it comes
  // back as kOk with empty bytes.
  content << in.rdbuf();
  if (in.bad()) {
    file.status = ServedFile::Status::kUnreadable;
    file.error = "cannot read " + path.string();
    return file;
  }
  file.status = ServedFile::Status::kOk;
  file.bytes = std::move(content).str();
  return file;
}

}  // namespace serve
