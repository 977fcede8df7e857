// The command as users run it: a real process, its exit status and its output.
#include <gtest/gtest.h>

#include "tests/support/run_command.h"

namespace {

test_support::CommandResult Cubestory(const std::string& args) {
  return test_support::RunCommand(std::string(CUBESTORY_BINARY) + " " + args);
}

TEST(PlayCommandTest, HeadlessEmptyWorldExitsZero) {
  auto r = Cubestory("play --headless --frames 30");
  EXPECT_EQ(r.status, 0) << r.output;
}

TEST(PlayCommandTest, HelpListsTheOptionsAndBadUsageExitsTwo) {
  auto help = Cubestory("play --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("--headless"), std::string::npos);
  EXPECT_NE(help.output.find("--frames"), std::string::npos);
  EXPECT_EQ(Cubestory("play --frames nope").status, 2);
  EXPECT_EQ(Cubestory("play --no-such-option").status, 2);
  EXPECT_EQ(Cubestory("").status, 2);
}

}  // namespace
