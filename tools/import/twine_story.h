#pragma once
// A Twine story as its two usual files hold it: Twee 3 source, or a published HTML file's story
// data (its tw-storydata and tw-passagedata elements). Only what the pages need is kept.
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct TwinePassage {
  std::string name;  // as the author wrote it: outside input, never a file name as it is
  std::vector<std::string> tags;
  std::string text;
  int line = 0;  // where the passage starts in the input file
};

struct TwineStory {
  std::string title;
  std::string start;  // the start passage's name
  std::vector<TwinePassage> passages;  // story passages only: no script, style or story data
  std::vector<std::string> notes;      // what was left out, "line: text"
  std::string error;                   // why the input holds no story
  bool ok() const { return error.empty(); }
};

TwineStory ParseTwee(std::string_view text);
TwineStory ParseTwineHtml(std::string_view text);
// By the content: an HTML file has a tw-storydata element.
TwineStory ParseTwine(std::string_view text);

}  // namespace tools
