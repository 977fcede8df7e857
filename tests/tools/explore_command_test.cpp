// `cubestory explore` as authors run it: the report, and exit 1 when a path ends badly.
#include <gtest/gtest.h>

#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {

// Runs the built binary on the fixture story and then on an empty folder, to tell a story that was
// played and found faulty (status 1) from a folder that cannot be played (status 2).
TEST(ExploreCommandTest, ADeadEndFailsTheRunAndAFolderWithoutAnAppIsBadUsage) {
  auto r = test_support::RunCommand(std::string(CUBESTORY_BINARY) + " explore " + CUBESTORY_SOURCE_DIR +
                                    "/tests/fixtures/explore --depth 4");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("Endings (2):\n  A (run 1, scene 0): Start -left-> A\n"), std::string::npos) << r.output;
  // 5 / 7 is 71.4 percent, printed without decimals.
  EXPECT_NE(r.output.find("Coverage: 5 of 7 pages (71%), 4 of 5 options (80%)\n"), std::string::npos);
  test_support::TempFolder empty;
  auto bad = test_support::RunCommand(std::string(CUBESTORY_BINARY) + " explore " + empty.Path());
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.output.find("it has no app.yaml"), std::string::npos) << bad.output;
}

}  // namespace
