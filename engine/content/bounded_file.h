#pragma once
// Reads a whole file with an upper bound on its size, so a huge file (or a device that never
// ends) is refused instead of filling memory.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// On failure `error` is "<display>: cannot be read" or
// "<display>: larger than the limit of <limit> bytes for <what>" ("<what>" says which limit:
// "a content file", "a script", "an asset file").
bool ReadBoundedFile(const std::filesystem::path& file, const std::string& display, size_t limit,
                     const std::string& what, std::string& out, std::string& error);
bool ReadBoundedFile(const std::filesystem::path& file, const std::string& display, size_t limit,
                     const std::string& what, std::vector<uint8_t>& out, std::string& error);

}  // namespace engine
