#pragma once
// The page graph of a story as Graphviz draws it: pages as boxes with their names and the first
// words of their subtitles, options as arrows labelled with their side and text, conditional
// options dashed with their condition, start pages, endings, dead ends, unreachable pages and
// missing link targets marked.
#include <string>

#include "tools/check/story_files.h"

namespace tools {

// The graph in the DOT language.
std::string StoryDot(const StoryFiles& story);

struct RenderResult {
  bool ok = false;
  std::string error;
};
// Lays out DOT text with Graphviz and writes it as `format` ("svg", "png", or "dot" for the text
// itself) to `file`.
RenderResult RenderDot(const std::string& dot, const std::string& format, const std::string& file);

}  // namespace tools
