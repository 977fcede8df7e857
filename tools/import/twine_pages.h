#pragma once
// A Twine story turned into page files: each passage a page, its links the page's options (four
// sides at most), its text the subtitle, a passage without links an ending, the start passage
// the start page. Variable settings with a plain value become SetVariable nodes; every other
// macro is kept in the page file as a comment, with a warning.
#include <string>
#include <vector>

#include "tools/import/twine_story.h"

namespace tools {

struct ImportedPage {
  std::string name;     // the page's name and file name: letters, digits, '-' and '_' only
  std::string passage;  // the passage it comes from
  std::string yaml;     // the text of resources/Pages/<name>.yaml
};

struct ImportWarning {
  int line = 0;  // in the input file
  std::string message;
};

struct ImportedStory {
  std::vector<ImportedPage> pages;
  std::string startPage;
  std::vector<ImportWarning> warnings;
};

// A passage name made into a page name that is safe as a file name: words joined with their
// first letters raised ("the old well" -> "TheOldWell"), nothing but ASCII letters, digits, '-'
// and '_', never empty; no path separators or dots survive.
std::string SafePageName(const std::string& passageName);

// `source` names the input in the page files' header comments.
ImportedStory PagesFromTwine(const TwineStory& story, const std::string& source);

}  // namespace tools
