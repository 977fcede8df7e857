// The page graph: its DOT read back by Graphviz, and drawn as a well-formed SVG and a PNG.
#include "tools/graph/story_graph.h"

#include <graphviz/cgraph.h>
#include <gtest/gtest.h>

#include <map>
#include <pugixml.hpp>

#include "tests/support/temp_folder.h"

// Graphviz keeps its plugin configuration, and its text layout reaches fontconfig and pango, which
// keep caches, for the life of the process; they are not this program's leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libpango\nleak:libcairo\nleak:libgvc\n"; }

namespace {

// The story behind two of the tests: 7 pages and 5 options, the counts they expect as nodes and
// edges.
const std::string kFixture = std::string(CUBESTORY_SOURCE_DIR) + "/tests/fixtures/explore";

// The graph copied into plain maps, so that the tests can compare it after Graphviz has freed its
// own.
struct ReadBack {
  std::map<std::string, std::map<std::string, std::string>> nodes;  // name -> attributes
  std::vector<std::map<std::string, std::string>> edges;           // with "from" and "to"
};

// Graphviz reads the DOT back; every attribute as it understood it.
ReadBack Parse(const std::string& dot) {
  ReadBack r;
  Agraph_t* g = agmemread(dot.c_str());
  // Text that is not valid DOT gives a null graph. The empty result then fails the size checks of
  // the tests.
  if (!g) return r;
  auto attributes = [g](void* object, int kind) {
    std::map<std::string, std::string> out;
    // Passing null asks for the first declared attribute, and passing the last one asks for the
    // next.
    for (Agsym_t* sym = agnxtattr(g, kind, nullptr); sym; sym = agnxtattr(g, kind, sym)) {
      const char* value = agxget(object, sym);
      // An attribute declared for one node exists on the others with its default. Leaving out
      // empty values makes a missing key mean that nothing was set, which the check for no style
      // on Start->A relies on.
      if (value && *value) out[sym->name] = value;
    }
    return out;
  };
  for (Agnode_t* n = agfstnode(g); n; n = agnxtnode(g, n)) {
    r.nodes[agnameof(n)] = attributes(n, AGNODE);
    // Only outgoing edges are walked, so an edge is recorded once, at its tail, and not again at
    // its head.
    for (Agedge_t* e = agfstout(g, n); e; e = agnxtout(g, e)) {
      auto a = attributes(e, AGEDGE);
      a["from"] = agnameof(agtail(e));
      a["to"] = agnameof(aghead(e));
      r.edges.push_back(a);
    }
  }
  // Frees the names and values too; by now they have been copied into strings.
  agclose(g);
  return r;
}

TEST(StoryGraphTest, TheDotSaysWhatEachPageAndOptionIs) {
  ReadBack g = Parse(tools::StoryDot(tools::ReadStoryFiles(kFixture)));
  ASSERT_EQ(g.nodes.size(), 7u);
  struct NodeCase {
    const char* page;
    const char* label;
    const char* attribute;
    const char* value;
  };
  // Each row pairs a page with the one attribute that marks its state. The labels hold a backslash
  // and an n as two characters, because reading DOT keeps that escape and only drawing turns it
  // into a line break.
  const NodeCase nodes[] = {
      {"Start", "Start\\nTwo roads.\\n(start)", "penwidth", "2"},
      {"A", "A\\nHome by the left road.\\n(ending)", "peripheries", "2"},
      {"D", "D\\nStuck in the bog.\\n(dead end)", "color", "red"},
      {"Lost", "Lost\\nNobody comes here.\\n(ending)\\n(unreachable)", "style", "rounded,dotted"},
  };
  for (const auto& n : nodes) {
    SCOPED_TRACE(n.page);
    EXPECT_EQ(g.nodes[n.page]["label"], n.label);
    EXPECT_EQ(g.nodes[n.page][n.attribute], n.value);
  }
  ASSERT_EQ(g.edges.size(), 5u);
  // Keyed by both ends, for example "Start->A". Two options between the same pages would share a
  // key, so the edge count is checked first.
  std::map<std::string, std::map<std::string, std::string>> byTarget;
  for (const auto& e : g.edges) byTarget[e.at("from") + "->" + e.at("to")] = e;
  EXPECT_EQ(byTarget["Start->A"]["label"], "left: The left road");
  // An option without a condition has no style of its own; the conditional one below is dashed.
  EXPECT_EQ(byTarget["Start->A"].count("style"), 0u);
  EXPECT_EQ(byTarget["Start->Secret"]["label"], "up: The hidden road\\nif played is 1");
  EXPECT_EQ(byTarget["Start->Secret"]["style"], "dashed");
  EXPECT_EQ(byTarget["B->D"]["label"], "left: Into the bog");
}

TEST(StoryGraphTest, TextsWithQuotesAndMissingTargetsSurviveTheRoundTrip) {
  // Built in memory, without files, because the point is the awkward text and the link to a page
  // that is not there.
  tools::StoryFiles story;
  story.hasApp = true;
  tools::StoryPage start;
  start.name = "Start";
  start.start = true;
  start.subtitle = "She said \"go\" \\ and went.";
  tools::StoryOption option;
  option.object = "Away";
  option.text = "A \"quoted\" way";
  option.link = "Nowhere";
  start.options.push_back(option);
  story.pages.push_back(start);
  story.scenes.push_back({0, "scenes/main.yaml", {0}});
  ReadBack g = Parse(tools::StoryDot(story));
  // The quotes come back as they were, but the single backslash of the subtitle comes back
  // doubled: in a label it starts an escape, so it has to stay escaped until the label is drawn.
  EXPECT_EQ(g.nodes["Start"]["label"], "Start\\nShe said \"go\" \\\\ and went.\\n(start)");
  // A link to an unknown page still gets a node, so the broken link is visible in the picture.
  EXPECT_EQ(g.nodes["Nowhere"]["label"], "Nowhere\\n(missing)");
  EXPECT_EQ(g.nodes["Nowhere"]["color"], "red");
  ASSERT_EQ(g.edges.size(), 1u);
  // The option names no direction, and the label gives it as right.
  EXPECT_EQ(g.edges[0]["label"], "right: A \"quoted\" way");
}

TEST(StoryGraphTest, DrawsAWellFormedSvgAndAPng) {
  test_support::TempFolder dir;
  std::string dot = tools::StoryDot(tools::ReadStoryFiles(kFixture));
  ASSERT_TRUE(tools::RenderDot(dot, "svg", dir.Path("story.svg")).ok);
  pugi::xml_document svg;
  pugi::xml_parse_result parsed = svg.load_file(dir.Path("story.svg").c_str());
  ASSERT_TRUE(parsed) << parsed.description();
  EXPECT_STREQ(svg.document_element().name(), "svg");
  int nodes = 0, edges = 0;
  // local-name() compares the tag without any namespace prefix.
  for (pugi::xpath_node n : svg.select_nodes("//*[local-name()='g']")) {
    // A group without a class attribute gives an empty string and so counts as neither.
    std::string cls = n.node().attribute("class").value();
    nodes += cls == "node";
    edges += cls == "edge";
  }
  EXPECT_EQ(nodes, 7);
  EXPECT_EQ(edges, 5);
  EXPECT_NE(svg.select_node("//*[local-name()='text'][.='left: The left road']"), nullptr) << "edge labels are drawn";

  ASSERT_TRUE(tools::RenderDot(dot, "png", dir.Path("story.png")).ok);
  std::string png = test_support::ReadFileBytes(dir.path() / "story.png");
  // Checked first so that the signature comparison has its 8 bytes to look at.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // The folder does not exist, so the failure must come back in the result, with the path and the
  // system's reason in its text.
  tools::RenderResult unwritable = tools::RenderDot(dot, "svg", dir.Path("no/such/folder/story.svg"));
  EXPECT_FALSE(unwritable.ok);
  EXPECT_NE(unwritable.error.find("cannot write the file " + dir.Path("no/such/folder/story.svg") + ": No such file"),
            std::string::npos) << unwritable.error;
}

}  // namespace
