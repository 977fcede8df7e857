#pragma once
// What `cubestory check` says about a story told in several languages (app.yaml `languages:`):
// subtitles and option texts in languages the story does not have, and per language the pages
// missing a subtitle or a narration and the options missing a text.
#include <string>
#include <vector>

#include "tools/check/story_files.h"

namespace tools {

// Every finding about the pages' languages, unsorted.
std::vector<Finding> CheckLanguages(const StoryFiles& story);

// One line per language of a story of several, default first: how many of the story's pages
// have a subtitle and a narration of their own in it. Empty for a story of one language.
std::vector<std::string> LanguageCoverage(const StoryFiles& story);

// The clip that narrates the page in a language (Audio/<language>/<Page>, or beside the named
// clip), without extension. For the default language: the named clip, else
// Audio/<default>/<Page> when it holds a clip (the page plays that one first), else Audio/<Page>.
std::string NarrationPathIn(const StoryFiles& story, const StoryPage& page, const std::string& language);

}  // namespace tools
