#pragma once
// What `cubestory check` reports about a content folder read by ReadStoryFiles: the readers'
// errors, broken links, unreachable pages, scenes that cannot start, options that never show or
// fight over a side, narration that is missing or does not fit its subtitle, unused resources.
#include <set>
#include <vector>

#include "tools/check/story_files.h"

namespace tools {

// Speaking rate the narration check expects, in characters of subtitle per second.
inline constexpr float kNarrationCharactersPerSecond = 15.0f;

// Every finding, sorted by file, line and column.
std::vector<Finding> CheckStory(const StoryFiles& story);

// Pages that some path of links reaches from a start page, conditions ignored.
std::set<size_t> ReachablePages(const StoryFiles& story);

// Whether a condition can ever hold, and whether it always does, over the values the content
// can give its variable.
struct ConditionReach {
  bool canHold = true;
  bool alwaysHolds = false;
  bool variableNeverSet = false;
};
ConditionReach ReachOf(const StoryFiles& story, const StoryCondition& condition);
ConditionReach ReachOf(const StoryFiles& story, const StoryGate& gate);

// Whether the option can be offered at all (every condition and gate can hold).
bool CanShow(const StoryFiles& story, const StoryOption& option);

}  // namespace tools
