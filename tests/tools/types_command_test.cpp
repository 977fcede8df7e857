// `cubestory types` as authors run it.
#include <gtest/gtest.h>

#include "tests/support/run_command.h"

namespace {

// The arguments are appended as they are, so words parted by spaces reach the program as separate
// arguments.
test_support::CommandResult Cubestory(const std::string& args) {
  return test_support::RunCommand(std::string(CUBESTORY_BINARY) + " " + args);
}

TEST(TypesCommandTest, OneTypeEveryTypeAndAnUnknownOne) {
  auto option = Cubestory("types Option");
  EXPECT_EQ(option.status, 0);
  // Searching backwards from position 0 can match only at the start, so nothing may be printed
  // before the heading.
  EXPECT_EQ(option.output.rfind("Option : Behaviour\n", 0), 0u) << option.output;
  // The padding between the columns is part of the expected text.
  EXPECT_NE(option.output.find("  preferredDirection  Direction                 = Right (Up, Down, Left, Right)\n"), std::string::npos)
      << option.output;
  auto all = Cubestory("types");
  EXPECT_EQ(all.status, 0);
  EXPECT_NE(all.output.find("\nSetVariable : Behaviour\n"), std::string::npos);
  auto typo = Cubestory("types Optoin");
  EXPECT_EQ(typo.status, 2);
  EXPECT_NE(typo.output.find("no component type 'Optoin' (did you mean 'Option'?)"), std::string::npos) << typo.output;
}

}  // namespace
