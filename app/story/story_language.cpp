/*
 * Turns stored preference strings into language codes and checks them against the configured list
 * on every call. ChosenLanguage tries the switch value first, then the last language, and both
 * paths end in FindLanguage or the default, so the code it returns belongs to the current list.
 */
#include "app/story/story_language.h"

#include "app/story/savable.h"
#include "engine/platform/platform.h"
#include "engine/prefs/preference_store.h"

namespace story {

namespace {

// A stored string variable, or nothing when the store has none (reading must not write the
// default, as Savable's getters do).
std::string StoredString(const char* key) {
  // Built only for its full key: the entry is stored under the player prefix, not the bare name.
  Savable variable(key, std::string());
  engine::PreferenceStore& store = Savable::Store();
  if (!store.HasKey(variable.GetKey())) return {};
  return store.GetString(variable.GetKey());
}

}  // namespace

const std::vector<engine::StoryLanguage>& Languages() {
  static const engine::AppSettings defaults;
  engine::Platform* platform = engine::Platform::Current();
  const auto& languages = platform ? platform->settings().languages : defaults.languages;
  // DefaultLanguage calls front() unchecked, so this relies on default-constructed settings
  // holding a language.
  return languages.empty() ? defaults.languages : languages;
}

const engine::StoryLanguage& DefaultLanguage() { return Languages().front(); }

const engine::StoryLanguage* FindLanguage(const std::string& code) {
  for (const engine::StoryLanguage& language : Languages())
    if (language.code == code) return &language;
  return nullptr;
}

std::string LanguageOfSwitchValue(const std::string& value) {
  if (value == kSubtitlesOff) return {};
  // With [en, fr], "English" gives "en", "fr" stays and "de" gives "en"; with [fr] alone,
  // "English" gives "fr".
  const std::string code = value == kEnglishValue ? "en" : value;
  return FindLanguage(code) ? code : DefaultLanguage().code;
}

std::string SwitchValueOf(const std::string& code) { return code == "en" ? kEnglishValue : code; }

std::string ChosenLanguage() {
  const std::string value = StoredString(kSubtitleKey);
  if (!value.empty() && value != kSubtitlesOff) return LanguageOfSwitchValue(value);
  const std::string last = StoredString(kLanguageKey);
  return FindLanguage(last) ? last : DefaultLanguage().code;
}

}  // namespace story
