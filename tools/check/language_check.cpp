/*
 * Finds gaps and contradictions in a story's translations and counts how complete each language
 * is. CheckLanguages first collects which languages are used at all, then walks the pages and
 * compares each one against those sets. Both reports look for clips through NarrationPathIn, which
 * keeps their idea of a translated narration the same. The first entry of story.languages is the
 * default; CheckLanguages and NarrationPathIn need that list to be non-empty.
 */
#include "tools/check/language_check.h"

#include <map>
#include <set>

#include "engine/content/language_names.h"

namespace tools {

namespace {

std::string LanguageList(const StoryFiles& story) {
  std::string list;
  for (const auto& l : story.languages) list += (list.empty() ? "" : ", ") + l.code;
  return list;
}

// A resource counts as a clip only when audioLength is set, so a file that merely exists at the
// path is not enough.
bool HasClip(const StoryFiles& story, const std::string& path) {
  const ResourceFile* clip = story.Resource(path);
  return clip && clip->audioLength;
}

bool HasAnySubtitle(const StoryPage& page) {
  if (!page.subtitle.empty()) return true;
  for (const auto& s : page.subtitles)
    if (!s.text.empty()) return true;
  return false;
}

// Whether the page has a narration of its own in the language (not the default one's).
bool NarratedIn(const StoryFiles& story, const StoryPage& page, const std::string& language) {
  return HasClip(story, NarrationPathIn(story, page, language));
}

}  // namespace

// For a page 'Home' without a narration field, base is 'Audio/Home', which splits into 'Audio/'
// and 'Home' and gives 'Audio/fr/Home' for French. A named clip 'Hello' has no slash, so its
// folder is empty and French gives 'fr/Hello'. The path for a language other than the default is
// built without checking that a clip stands there; callers that need one look it up.
std::string NarrationPathIn(const StoryFiles& story, const StoryPage& page, const std::string& language) {
  const std::string base = page.narrationField ? *page.narrationField : "Audio/" + page.name;
  const size_t slash = base.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : base.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? base : base.substr(slash + 1);
  const std::string& fallback = story.languages.front().code;
  if (language != fallback) return folder + language + "/" + file;
  // A named clip skips this test, so the field decides even when the default language's folder
  // holds a clip too.
  if (!page.narrationField && HasClip(story, folder + fallback + "/" + file))
    return folder + fallback + "/" + file;
  return base;
}

std::vector<Finding> CheckLanguages(const StoryFiles& story) {
  std::vector<Finding> out;
  auto error = [&out](const FileMark& at, std::string m) { out.push_back({at, FindingLevel::Error, std::move(m)}); };
  auto warn = [&out](const FileMark& at, std::string m) { out.push_back({at, FindingLevel::Warning, std::move(m)}); };
  const engine::StoryLanguage& fallback = story.languages.front();
  const bool hasEnglish = story.Language("en") != nullptr;

  // Which languages have any subtitle or clip at all: a language without a single one is one
  // finding (or, for narration, a subtitles-only translation), not one per page.
  std::set<std::string> subtitled, narrated;
  // This pass must finish before the page loop below, which needs the complete sets to judge even
  // the first page.
  for (const auto& page : story.pages)
    for (const auto& l : story.languages) {
      if (!page.SubtitleIn(l.code).empty()) subtitled.insert(l.code);
      if (l.code != fallback.code && NarratedIn(story, page, l.code)) narrated.insert(l.code);
    }
  for (const auto& l : story.languages)
    if (!subtitled.count(l.code) && story.languages.size() > 1)
      warn(story.languagesAt, "no page has a subtitle in " + l.name + " (" + l.code + "): give each page's as subtitles: {" +
                                  l.code + ": ...}");

  // Keys of a texts-by-language field: language codes of the story.
  auto languageKeys = [&](const std::vector<LanguageText>& entries, const std::string& what, const char* thing) {
    // An ill-formed code is reported only as such; the else keeps it from also being called a
    // language the story lacks.
    for (const auto& s : entries) {
      if (!engine::IsLanguageCode(s.language)) {
        error(s.at, what + ": '" + s.language + "' is not a language code (two or three lower-case letters, optionally a "
                           "region: 'fr', 'pt-BR')");
      } else if (!story.Language(s.language)) {
        error(s.at, what + " has " + thing + " in '" + s.language + "', which is not one of the story's languages (" +
                        LanguageList(story) + "); add it to languages: in app.yaml, or remove it");
      }
    }
  };
  // Option texts: a language any option has a text in should have every option's.
  std::set<std::string> optionLanguages;
  // One translated option anywhere in the story puts its language in this set, so options on other
  // pages are then expected to have it too. Empty texts do not count.
  for (const auto& page : story.pages)
    for (const auto& o : page.options)
      for (const auto& t : o.texts)
        if (!t.text.empty()) optionLanguages.insert(t.language);

  for (const auto& page : story.pages) {
    const std::string what = "the page '" + page.name + "'";
    languageKeys(page.subtitles, what, "a subtitle");
    for (const auto& o : page.options) {
      const std::string option = "the option '" + o.object + "' of " + what;
      languageKeys(o.texts, option, "a text");
      if (!o.textVariable.empty()) {
        if (!o.texts.empty())
          warn(o.texts.front().at, option + " takes its text from the story variable '" + o.textVariable +
                                       "' in every language; its texts: are never shown");
        // With a variable supplying the text, a missing translation cannot matter, so the
        // per-language check is skipped.
        continue;
      }
      if (o.text.empty()) continue;
      for (const auto& l : story.languages) {
        // The default language is exempt, and so is a language in which no option has a text.
        if (l.code == fallback.code || !optionLanguages.count(l.code)) continue;
        bool has = false;
        for (const auto& t : o.texts) has = has || (t.language == l.code && !t.text.empty());
        if (!has)
          warn(o.at, option + " has no text in " + l.name + " (texts: {" + l.code + ": ...}); it shows '" + o.text + "'");
      }
    }
    // A page gets at most one of the two findings about subtitleEnglish. If subtitles.en is filled
    // as well, the duplicate is reported here, and a story without English is left to languageKeys
    // above, which objects to the 'en' entry.
    bool englishTwice = false;
    for (const auto& s : page.subtitles) englishTwice = englishTwice || (s.language == "en" && !s.text.empty());
    if (!page.subtitle.empty() && englishTwice)
      warn(page.subtitleAt, what + " gives its English subtitle twice, as subtitleEnglish and subtitles.en; subtitles.en "
                                   "is the one shown");
    else if (!page.subtitle.empty() && !hasEnglish)
      warn(page.subtitleAt, what + " has subtitleEnglish, but English is not one of the story's languages (" +
                                LanguageList(story) + "); it is never shown");

    // A page without any subtitle is skipped as a whole, the narration checks below included.
    if (!HasAnySubtitle(page)) continue;
    for (const auto& l : story.languages) {
      // In a story of several languages, one with no subtitle anywhere already has its story-wide
      // warning.
      if (!page.SubtitleIn(l.code).empty() || !subtitled.count(l.code)) continue;
      if (l.code == fallback.code)
        warn(page.at, what + " has no subtitle in " + l.name + ", the story's default language; players of " + l.name +
                          " read nothing on it");
      else
        warn(page.at, what + " has no subtitle in " + l.name + " (subtitles: {" + l.code + ": ...}); it shows the " +
                          fallback.name + " one");
    }
    if (!NarratedIn(story, page, fallback.code)) continue;  // no narration: said elsewhere
    for (const auto& l : story.languages)
      if (l.code != fallback.code && narrated.count(l.code) && !NarratedIn(story, page, l.code))
        warn(page.at, what + " has no narration in " + l.name + " (resources/" + NarrationPathIn(story, page, l.code) +
                          ".ogg or .wav); it plays the " + fallback.name + " one");
  }
  return out;
}

std::vector<std::string> LanguageCoverage(const StoryFiles& story) {
  std::vector<std::string> lines;
  if (story.languages.size() < 2) return lines;
  // A page may stand in several files (a scene's start page and its page file): count names.
  std::map<std::string, const StoryPage*> pages;
  for (const auto& page : story.pages) pages.try_emplace(page.name, &page);
  const std::string& fallback = story.languages.front().code;
  for (const auto& l : story.languages) {
    // Names rather than pages go into these sets, so a page found in two files counts once, and
    // counts as covered when either copy is.
    std::set<std::string> subtitled, narrated;
    for (const auto& page : story.pages) {
      if (!page.SubtitleIn(l.code).empty()) subtitled.insert(page.name);
      if (NarratedIn(story, page, l.code)) narrated.insert(page.name);
    }
    const std::string of = " of " + std::to_string(pages.size());
    std::string line = l.name + " (" + l.code + (l.code == fallback ? ", the default" : "") + "): " +
                       std::to_string(subtitled.size()) + of + " pages have a subtitle, " +
                       std::to_string(narrated.size()) + of + " a narration";
    // With 10 page names and 7 narrated ones, the line ends by saying what the others play. The
    // default language never gets that ending, since it has no other clip to fall back to.
    if (l.code != fallback && narrated.size() < pages.size())
      line += " (the others play the " + story.languages.front().name + " one)";
    lines.push_back(line);
  }
  return lines;
}

}  // namespace tools
