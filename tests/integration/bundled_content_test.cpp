// The bundled app (content/) loads and runs its sample story headless without an error line.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/temp_folder.h"
#include "tools/headless/runner.h"

namespace {

TEST(BundledContentTest, SampleStoryRunsWithoutErrors) {
  test_support::TempFolder data;
  std::ostringstream transcript, errors;
  tools::RunOptions o;
  o.content = std::string(CUBESTORY_SOURCE_DIR) + "/content";
  o.data = data.path().string();
  o.frames = 960;
  o.transcript = &transcript;
  o.errors = &errors;
  tools::HeadlessRun run(o);
  ASSERT_EQ(run.Run(), 0) << errors.str();
  bool unlocked = false;
  for (const auto& line : run.log()) {
    EXPECT_NE(line.level, "error") << line.frame << ": " << line.text;
    unlocked = unlocked || line.text == "Unlock Options called on Garden";
  }
  EXPECT_TRUE(unlocked) << transcript.str();
}

}  // namespace
