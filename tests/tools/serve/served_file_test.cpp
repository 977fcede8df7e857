/*
 * Checks that reading a file gives its exact bytes with an ok status, and that whatever is not a
 * readable regular file after following links counts as missing. Each test works in its own
 * temporary folder, which is removed afterwards.
 */
#include "tools/serve/served_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

namespace serve {
namespace {

class ServedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "served_file_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }
  std::filesystem::path folder_;
};

TEST_F(ServedFileTest, ReadsBytesUnchanged) {
  // 14 counts the NUL in the middle, where the bare literal would end. CR LF and 0xff show that no
  // text conversion happens.
  const std::string bytes("line\r\nNUL\0end\xff", 14);
  Write("data.dat", bytes);
  ServedFile file = ReadServedFile(folder_ / "data.dat");
  EXPECT_EQ(file.status, ServedFile::Status::kOk);
  EXPECT_EQ(file.bytes, bytes);

  // An empty file is found, not missing.
  Write("empty", "");
  EXPECT_EQ(ReadServedFile(folder_ / "empty").status, ServedFile::Status::kOk);
}

TEST_F(ServedFileTest, FollowsLinksAndTreatsNonFilesAsMissing) {
  Write("target.xml", "<x/>");
  std::filesystem::create_symlink(folder_ / "target.xml", folder_ / "link.xml");
  EXPECT_EQ(ReadServedFile(folder_ / "link.xml").bytes, "<x/>");

  // A folder with a file's name, and a link whose target does not exist.
  std::filesystem::create_directory(folder_ / "FlennCube.xml");
  std::filesystem::create_symlink(folder_ / "gone", folder_ / "dangling");
  for (const char* name : {"absent", "FlennCube.xml", "dangling"})
    EXPECT_EQ(ReadServedFile(folder_ / name).status, ServedFile::Status::kMissing) << name;
}

}  // namespace
}  // namespace serve
