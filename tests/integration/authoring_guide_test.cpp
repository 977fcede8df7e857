// docs/authoring.md followed by a reader, from an empty folder: every fenced block runs in order.
//   ```lang path       a file: written at that path (a later block of the same path replaces it)
//   ```sh              commands, run with sh -e from a folder that stands for the repository root
//                      (content/ and tools/ are the repository's own, `cubestory` is the built one)
//   ```sh assets       the same, but they need the asset tools: run only where build_assets would
//                      find them all installed, since a test must not install packages
//   ```text            what the commands just before it print (standard output and error), exactly
// Other fences (a plain ``` block) are illustrations and are left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct Block {
  std::string language;
  std::string argument;  // a path, "assets" or empty
  std::string body;
  int line;  // of the opening fence
};

std::vector<Block> FencedBlocks(const std::string& markdown) {
  std::vector<Block> blocks;
  std::istringstream in(markdown);
  std::string text;
  int number = 0;
  Block* open = nullptr;
  while (std::getline(in, text)) {
    ++number;
    if (text.rfind("```", 0) != 0) {
      if (open) open->body += text + "\n";
      continue;
    }
    if (open) {
      open = nullptr;
      continue;
    }
    std::istringstream info(text.substr(3));
    Block b;
    info >> b.language >> b.argument;
    b.line = number;
    blocks.push_back(b);
    open = &blocks.back();
  }
  EXPECT_EQ(open, nullptr) << "a fence is never closed";
  return blocks;
}

// The packages build_assets installs when they are missing; all must be there already.
bool AssetToolsInstalled() {
  test_support::CommandResult r = test_support::RunCommand(
      "dpkg-query -W -f='${Status}\\n' librsvg2-bin espeak-ng sox vorbis-tools optipng python3 python3-yaml 2>&1");
  if (r.status != 0) return false;
  std::istringstream lines(r.output);
  std::string line;
  int installed = 0;
  while (std::getline(lines, line)) installed += line == "install ok installed" ? 1 : 0;
  return installed == 7;
}

TEST(AuthoringGuideTest, EveryExampleRunsAsWritten) {
  const fs::path source = CUBESTORY_SOURCE_DIR;
  const std::vector<Block> blocks = FencedBlocks(test_support::ReadFileBytes(source / "docs/authoring.md"));
  test_support::TempFolder dir;
  const fs::path root = dir.path() / "repo";
  fs::create_directories(root);
  fs::create_directory_symlink(source / "content", root / "content");
  fs::create_directory_symlink(source / "tools", root / "tools");
  fs::create_directories(dir.path() / "bin");
  fs::create_symlink(CUBESTORY_BINARY, dir.path() / "bin/cubestory");
  const bool assets = AssetToolsInstalled();

  int files = 0, commands = 0, outputs = 0;
  std::string output;  // of the last command block run
  bool skipped = false;  // the last command block was skipped, and so is the output after it
  for (size_t i = 0; i < blocks.size(); ++i) {
    const Block& b = blocks[i];
    SCOPED_TRACE("docs/authoring.md:" + std::to_string(b.line));
    if (b.language == "sh") {
      skipped = b.argument == "assets" && !assets;
      if (skipped) continue;
      const fs::path script = dir.path() / ("step-" + std::to_string(b.line) + ".sh");
      test_support::WriteFileBytes(script, b.body);
      test_support::CommandResult r = test_support::RunCommand("cd '" + root.string() + "' && PATH='" +
                                                               (dir.path() / "bin").string() + "':\"$PATH\" sh -e '" +
                                                               script.string() + "' 2>&1");
      EXPECT_EQ(r.status, 0) << b.body << r.output;
      output = r.output;
      ++commands;
    } else if (!b.argument.empty()) {
      fs::create_directories((root / b.argument).parent_path());
      test_support::WriteFileBytes(root / b.argument, b.body);
      ++files;
    } else if (b.language == "text") {
      if (skipped) continue;
      EXPECT_EQ(output, b.body);
      ++outputs;
    }
  }
  // The guide's own story and its checks, whatever the machine has installed.
  EXPECT_GE(files, 6);
  EXPECT_GE(commands, 4);
  EXPECT_GE(outputs, 3);
}

}  // namespace
