// `cubestory graph [DIR] [--out FILE.svg|.png|.dot]`: the page graph of a story, drawn with
// Graphviz; without --out its DOT text goes to standard output.
#include <filesystem>
#include <iostream>
#include <optional>

#include "tools/commands.h"
#include "tools/content_folder.h"
#include "tools/graph/story_graph.h"

namespace tools {

CommandRunner AddGraphCommand(CLI::App& app) {
  struct Options {
    std::optional<std::string> dir;
    std::string out;
  };
  // The parser writes into this object after the function has returned, and the runner reads it
  // later, so the runner shares ownership.
  auto options = std::make_shared<Options>();
  CLI::App* graph = app.add_subcommand("graph", "Draw the page graph of a story with Graphviz");
  graph->add_option("DIR", options->dir, "The content folder (default: . or ./content, whichever has an app.yaml)");
  graph->add_option("--out", options->out, "Write the graph to FILE.svg, FILE.png or FILE.dot (default: DOT on stdout)");
  return [options]() -> int {
    ContentFolder folder = FindContentFolder(options->dir);
    if (!folder.ok()) {
      std::cerr << "cubestory graph: " << folder.error << "\n";
      return 2;
    }
    // Stays empty without --out, and that is what sends the DOT text to standard output further
    // down.
    std::string format;
    if (!options->out.empty()) {
      // The ending is checked before the story is read, so a mistyped file name fails at once with
      // status 2. Case does not matter: Story.SVG is taken as .svg.
      std::string ext = std::filesystem::path(options->out).extension().string();
      for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (ext != ".svg" && ext != ".png" && ext != ".dot") {
        std::cerr << "cubestory graph: --out " << options->out << ": the file must end in .svg, .png or .dot\n";
        return 2;
      }
      // Drops the dot: ".svg" becomes "svg", the form RenderDot expects.
      format = ext.substr(1);
    }
    std::string dot = StoryDot(ReadStoryFiles(folder.dir));
    if (format.empty()) {
      std::cout << dot;
      return 0;
    }
    // A failure here concerns drawing or writing, not the arguments, hence status 1 instead of 2.
    RenderResult r = RenderDot(dot, format, options->out);
    if (!r.ok) {
      std::cerr << "cubestory graph: " << r.error << "\n";
      return 1;
    }
    return 0;
  };
}

}  // namespace tools
