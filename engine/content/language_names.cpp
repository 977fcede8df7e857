#include "engine/content/language_names.h"

#include <array>
#include <utility>

namespace engine {

namespace {

bool Lower(char c) { return c >= 'a' && c <= 'z'; }
bool Alnum(char c) { return Lower(c) || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Languages the bundled font writes, left to right as the UI lays text out. Any other language
// is named in app.yaml (`{code: ja, name: ...}`, with a font that has its letters).
constexpr std::array<std::pair<std::string_view, std::string_view>, 28> kNames{{
    {"br", "Brezhoneg"}, {"ca", "Català"},    {"cs", "Čeština"},   {"cy", "Cymraeg"},    {"da", "Dansk"},
    {"de", "Deutsch"},   {"el", "Ελληνικά"},  {"en", "English"},   {"eo", "Esperanto"},  {"es", "Español"},
    {"eu", "Euskara"},   {"fi", "Suomi"},     {"fr", "Français"},  {"ga", "Gaeilge"},    {"hu", "Magyar"},
    {"is", "Íslenska"},  {"it", "Italiano"},  {"la", "Latina"},    {"nb", "Norsk"},      {"nl", "Nederlands"},
    {"pl", "Polski"},    {"pt", "Português"}, {"ro", "Română"},    {"ru", "Русский"},    {"sv", "Svenska"},
    {"tr", "Türkçe"},    {"uk", "Українська"}, {"gl", "Galego"},
}};

}  // namespace

bool IsLanguageCode(std::string_view code) {
  size_t dash = code.find('-');
  std::string_view language = code.substr(0, dash);
  if (language.size() < 2 || language.size() > 3) return false;
  for (char c : language)
    if (!Lower(c)) return false;
  if (dash == std::string_view::npos) return true;
  std::string_view rest = code.substr(dash + 1);
  if (rest.size() < 2 || rest.size() > 8) return false;
  for (char c : rest)
    if (!Alnum(c)) return false;
  return true;
}

std::string LanguageName(std::string_view code) {
  // "pt-BR" is named as Portuguese unless the story names it itself.
  std::string_view language = code.substr(0, code.find('-'));
  for (const auto& [c, name] : kNames)
    if (c == language) return std::string(name);
  return {};
}

}  // namespace engine
