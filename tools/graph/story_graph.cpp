#include "tools/graph/story_graph.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "tools/check/story_check.h"

namespace tools {

namespace {

const char* SideName(Direction d) {
  switch (d) {
    case Direction::Up: return "up";
    case Direction::Down: return "down";
    case Direction::Left: return "left";
    case Direction::Right: return "right";
  }
  return "?";
}

const char* OperationText(ComparisonOperation op) {
  switch (op) {
    case ComparisonOperation::LessThan: return "<";
    case ComparisonOperation::GreaterThan: return ">";
    case ComparisonOperation::EqualTo: return "=";
    case ComparisonOperation::NotEqualTo: return "!=";
    case ComparisonOperation::True: return "is 1";
    case ComparisonOperation::False: return "is 0";
  }
  return "?";
}

// A DOT string literal; "\n" inside `text` is kept as Graphviz's line break.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

std::string FirstWords(const std::string& text, int count) {
  std::istringstream in(text);
  std::string word, out;
  int n = 0;
  while (in >> word) {
    if (n == count) return out + " ...";
    out += (n++ ? " " : "") + word;
  }
  return out;
}

std::string Condition(const StoryOption& o) {
  std::string s;
  for (const auto& c : o.conditions) {
    bool unary = c.operation == ComparisonOperation::True || c.operation == ComparisonOperation::False;
    s += (s.empty() ? "" : " and ") + c.variable + " " + OperationText(c.operation) +
         (unary ? std::string() : " " + std::to_string(c.compareTo));
  }
  for (const auto& g : o.gates) s += (s.empty() ? "" : " and ") + g.variable + " = " + std::to_string(g.compareTo);
  return s;
}

}  // namespace

std::string StoryDot(const StoryFiles& story) {
  std::set<size_t> reachable = ReachablePages(story);
  std::ostringstream dot;
  dot << "digraph story {\n"
         "  graph [rankdir=LR, fontname=\"DejaVu Sans\"];\n"
         "  node [shape=box, style=rounded, fontname=\"DejaVu Sans\", fontsize=11];\n"
         "  edge [fontname=\"DejaVu Sans\", fontsize=9];\n";
  // One node per page name: the start pages of the AR and the 2D scene are one page of the story.
  std::map<std::string, const StoryPage*> pages;
  std::set<std::string> reached;
  for (size_t i = 0; i < story.pages.size(); ++i) {
    const StoryPage& p = story.pages[i];
    if (!pages.count(p.name) || p.start) pages[p.name] = &p;
    if (reachable.count(i)) reached.insert(p.name);
  }
  for (const auto& [name, p] : pages) {
    std::string label = name;
    std::string subtitle = FirstWords(p->subtitle, 6);
    if (!subtitle.empty()) label += "\n" + subtitle;
    std::vector<std::string> attributes;
    bool ending = p->options.empty() && p->tag == "Ending";
    if (p->start) {
      label += "\n(start)";
      attributes.push_back("penwidth=2");
    }
    if (ending) {
      label += "\n(ending)";
      attributes.push_back("peripheries=2");
    } else if (p->options.empty()) {
      label += "\n(dead end)";
      attributes.push_back("color=red");
    }
    if (!reached.count(name)) {
      label += "\n(unreachable)";
      attributes.push_back("style=\"rounded,dotted\"");
      attributes.push_back("fontcolor=gray40");
    }
    dot << "  " << Quote(name) << " [label=" << Quote(label);
    for (const auto& a : attributes) dot << ", " << a;
    dot << "];\n";
  }
  std::set<std::string> missing;
  std::set<std::string> drawnFrom;  // each page's options once, when two scenes share its name
  for (const auto& p : story.pages) {
    if (!drawnFrom.insert(p.name).second) continue;
    for (const auto& o : p.options) {
      std::string condition = Condition(o);
      std::string label = std::string(SideName(o.preferred)) + ": " + o.text;
      if (!o.linkVariable.empty()) label += "\n(link from " + o.linkVariable + ")";
      if (!condition.empty()) label += "\nif " + condition;
      for (const auto& link : PossibleLinks(story, o)) {
        std::string target = link;
        if (!story.PageForLink(link)) {
          target = link.empty() ? "(no link)" : link;
          if (missing.insert(target).second)
            dot << "  " << Quote(target) << " [label=" << Quote(target + "\n(missing)") << ", color=red, fontcolor=red];\n";
        }
        dot << "  " << Quote(p.name) << " -> " << Quote(target) << " [label=" << Quote(label);
        if (!condition.empty()) dot << ", style=dashed";
        dot << "];\n";
      }
    }
  }
  dot << "}\n";
  return dot.str();
}

RenderResult RenderDot(const std::string& dot, const std::string& format, const std::string& file) {
  if (format == "dot") {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out || !(out << dot) || !out.flush()) return {false, "cannot write the file " + file + ": " + std::strerror(errno)};
    return {true, ""};
  }
  // Graphviz only says that a file failed; opening it here first says why.
  {
    std::ofstream probe(file, std::ios::binary | std::ios::app);
    if (!probe) return {false, "cannot write the file " + file + ": " + std::strerror(errno)};
  }
  // Graphviz's text layout plugin keeps a pointer to the last font name it measured, which lives
  // in the graph it came from: a graph closed before the next layout leaves that pointer dangling.
  // So the context and every laid-out graph stay alive until the process ends (one graph for the
  // command; a few in tests).
  struct Kept {
    GVC_t* gvc = gvContext();
    std::vector<Agraph_t*> graphs;
    ~Kept() {
      for (Agraph_t* g : graphs) agclose(g);
      if (gvc) gvFreeContext(gvc);
    }
  };
  static Kept kept;
  GVC_t* gvc = kept.gvc;
  if (!gvc) return {false, "Graphviz could not start"};
  Agraph_t* graph = agmemread(dot.c_str());
  if (!graph) return {false, "Graphviz could not read the graph"};
  kept.graphs.push_back(graph);
  RenderResult result{true, ""};
  if (gvLayout(gvc, graph, "dot") != 0) {
    result = {false, "Graphviz could not lay out the graph"};
  } else {
    if (gvRenderFilename(gvc, graph, format.c_str(), file.c_str()) != 0)
      result = {false, "cannot write " + file + " as " + format};
    gvFreeLayout(gvc, graph);
  }
  return result;
}

}  // namespace tools
