#include "engine/content/bounded_file.h"

#include <fstream>

namespace engine {

namespace {

template <class Bytes>
bool Read(const std::filesystem::path& file, const std::string& display, size_t limit, const std::string& what,
          Bytes& out, std::string& error) {
  out.clear();
  auto tooLarge = [&](const std::string& size) {
    error = display + ": " + size + "larger than the limit of " + std::to_string(limit) + " bytes for " + what;
    return false;
  };
  // The size on disk refuses a regular file before anything is read; the read itself stops one
  // byte past the limit for what has no size (a pipe) or grows while being read.
  std::error_code ec;
  if (std::filesystem::is_regular_file(file, ec)) {
    uintmax_t size = std::filesystem::file_size(file, ec);
    if (!ec && size > limit) return tooLarge(std::to_string(size) + " bytes, ");
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = display + ": cannot be read";
    return false;
  }
  constexpr size_t kChunk = 64 * 1024;
  char chunk[kChunk];
  while (in) {
    in.read(chunk, kChunk);
    size_t got = static_cast<size_t>(in.gcount());
    if (out.size() + got > limit) {
      out.clear();
      return tooLarge("");
    }
    out.insert(out.end(), chunk, chunk + got);
  }
  if (in.bad()) {
    out.clear();
    error = display + ": cannot be read";
    return false;
  }
  return true;
}

}  // namespace

bool ReadBoundedFile(const std::filesystem::path& file, const std::string& display, size_t limit,
                     const std::string& what, std::string& out, std::string& error) {
  return Read(file, display, limit, what, out, error);
}

bool ReadBoundedFile(const std::filesystem::path& file, const std::string& display, size_t limit,
                     const std::string& what, std::vector<uint8_t>& out, std::string& error) {
  return Read(file, display, limit, what, out, error);
}

}  // namespace engine
