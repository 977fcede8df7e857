#pragma once
// The languages a story is told in and the one the player chose.
//
// The story's languages come from app.yaml (`languages: [en, fr]`, the default first; English
// alone without it). The subtitle switch stores its state in the story variable "subtitle":
// "Off", "English" (the English subtitles, as always) or the code of another language ("fr"). It
// also keeps the last language it chose in "storyLanguage", so that switching subtitles off
// keeps the narration in that language. A stored value naming no language of the story (a
// preference from another story, or "English" in a story without English) counts as the default
// language, still switched on: anything but "Off" is on.
#include <string>
#include <vector>

#include "engine/platform/app_settings.h"

namespace story {

constexpr const char* kSubtitleKey = "subtitle";
constexpr const char* kLanguageKey = "storyLanguage";
constexpr const char* kSubtitlesOff = "Off";
constexpr const char* kEnglishValue = "English";

// The running story's languages, default first; never empty.
const std::vector<engine::StoryLanguage>& Languages();
const engine::StoryLanguage& DefaultLanguage();
// The language with this code among the story's, or null.
const engine::StoryLanguage* FindLanguage(const std::string& code);

// The language a stored "subtitle" value shows ("English" -> en, a code -> itself), or empty
// for "Off". A value that names no language of the story gives the default one.
std::string LanguageOfSwitchValue(const std::string& value);
// What the switch stores for a language: "English" for en (the value stored before stories had
// languages), the code for any other.
std::string SwitchValueOf(const std::string& code);

// The language the player hears and reads now: the subtitle switch's while it is on, else the
// last one it chose, else the default. Reads the preference store and writes nothing to it.
std::string ChosenLanguage();

}  // namespace story
