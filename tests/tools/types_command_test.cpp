// `cubestory types` as authors run it.
#include <gtest/gtest.h>

#include "tests/support/run_command.h"

namespace {

// Runs the built binary's types command and checks its exit status and the exact text it prints.
// The cases cover a single type, a misspelt one, the default list and the full list, with the
// order of sections and fields read from where their text is found in the output.
test_support::CommandResult Cubestory(const std::string& args) {
  return test_support::RunCommand(std::string(CUBESTORY_BINARY) + " " + args);
}

TEST(TypesCommandTest, OneTypeEveryTypeAndAnUnknownOne) {
  auto option = Cubestory("types Option");
  EXPECT_EQ(option.status, 0);
  // Searching backwards from position 0 can match only at the start, so this says that the output
  // begins with the type's heading.
  EXPECT_EQ(option.output.rfind("Option : Behaviour\n", 0), 0u) << option.output;
  EXPECT_NE(option.output.find("  preferredDirection  Direction                 = Right (Up, Down, Left, Right)\n"), std::string::npos)
      << option.output;
  auto all = Cubestory("types");
  EXPECT_EQ(all.status, 0);
  EXPECT_NE(all.output.find("\nSetVariable : Behaviour\n"), std::string::npos);
  // Two swapped letters, close enough to a real name to bring up the suggestion.
  auto typo = Cubestory("types Optoin");
  EXPECT_EQ(typo.status, 2);
  EXPECT_NE(typo.output.find("no component type 'Optoin' (did you mean 'Option'?)"), std::string::npos) << typo.output;
}

TEST(TypesCommandTest, TheListLeavesTheInternalsToAll) {
  auto story = Cubestory("types");
  EXPECT_EQ(story.status, 0);
  EXPECT_EQ(story.output.rfind("== The story ==\n\nPage : Behaviour\n  One page of the story", 0), 0u) << story.output.substr(0, 200);
  EXPECT_EQ(story.output.find("FlennCubeSDK"), std::string::npos);
  EXPECT_NE(story.output.find("internal types of the SDK and the shell are left out; cubestory types --all lists them"),
            std::string::npos);
  // A field's line follows it; run-time state comes after its own heading.
  EXPECT_NE(story.output.find("  priority            int                       = 1\n      Who wins a side"), std::string::npos);
  size_t option = story.output.find("\nOption : Behaviour\n");
  // The search starts at Option's heading, so the run-time heading of a type listed earlier, such
  // as Page, is not taken for it.
  size_t runtime = story.output.find("  run-time state", option);
  // npos is the largest size_t, so without this stop the "less than" check below would pass even
  // with no run-time heading.
  ASSERT_NE(runtime, std::string::npos);
  EXPECT_LT(story.output.find("  text ", option), runtime);
  EXPECT_GT(story.output.find("  unlocked ", option), runtime);

  auto all = Cubestory("types --all");
  EXPECT_EQ(all.status, 0);
  EXPECT_NE(all.output.find("== The SDK's and the shell's internals ==\n"), std::string::npos);
  EXPECT_GT(all.output.find("\nFlennCubeSDK : "), all.output.find("\nPage : "));
  // The hint about omitted types must go once nothing is omitted.
  EXPECT_EQ(all.output.find("are left out"), std::string::npos);
}

}  // namespace
