#pragma once
// Language codes as a story names them (app.yaml `languages:`, a page's `subtitles:` keys, the
// narration folders `Audio/<code>/`), and the names the subtitle switch shows for the common ones.
#include <string>
#include <string_view>

namespace engine {

// A code is a lower-case language of two or three letters, optionally with a region or script
// of two to eight letters or digits: "en", "fr", "pt-BR", "zh-Hant". It becomes part of a
// resource path, so nothing else (no '/', '.', spaces) is allowed in it.
bool IsLanguageCode(std::string_view code);

// The language's own name for itself ("Français" for "fr"), or empty for a code not in the table.
std::string LanguageName(std::string_view code);

}  // namespace engine
