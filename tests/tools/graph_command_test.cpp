// `cubestory graph` as authors run it: DOT on standard output, and the errors for --out.
#include <gtest/gtest.h>

#include "tests/support/run_command.h"

namespace {

// The arguments are joined on with a space and no quoting, so a caller has to quote a value that
// holds spaces.
test_support::CommandResult Cubestory(const std::string& args) {
  return test_support::RunCommand(std::string(CUBESTORY_BINARY) + " " + args);
}

TEST(GraphCommandTest, DotOnStandardOutputAndBadOutputFiles) {
  const std::string fixture = std::string(CUBESTORY_SOURCE_DIR) + "/tests/fixtures/explore";
  auto dot = Cubestory("graph " + fixture);
  EXPECT_EQ(dot.status, 0) << dot.output;
  // With a start position of 0, rfind can match only at the very beginning, so nothing may be
  // printed ahead of the graph.
  EXPECT_EQ(dot.output.rfind("digraph story {\n", 0), 0u) << dot.output;
  EXPECT_NE(dot.output.find("\"Start\" -> \"A\" [label=\"left: The left road\"];\n"), std::string::npos) << dot.output;

  auto gif = Cubestory("graph " + fixture + " --out story.gif");
  // 2 is for a name refused as bad usage; 1 below is for an acceptable name that could not be
  // written.
  EXPECT_EQ(gif.status, 2);
  EXPECT_NE(gif.output.find("--out story.gif: the file must end in .svg, .png or .dot"), std::string::npos) << gif.output;
  auto nowhere = Cubestory("graph " + fixture + " --out /no/such/folder/story.svg");
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_NE(nowhere.output.find("cannot write the file /no/such/folder/story.svg: No such file or directory"),
            std::string::npos)
      << nowhere.output;
}

}  // namespace
