#pragma once
// A fresh, empty folder under the system temporary folder for one test; removed with everything
// in it when the object goes away. Standard library only.
#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // `relative` joined to the folder, as a string (for APIs that take text paths).
  std::string Path(std::string_view relative = "") const;

 private:
  std::filesystem::path path_;
};

// Whole-file helpers for checking what code under test left on the disk.
std::string ReadFileBytes(const std::filesystem::path& file);
void WriteFileBytes(const std::filesystem::path& file, std::string_view bytes);

}  // namespace test_support
