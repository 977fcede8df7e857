#pragma once
// The app's settings from app.yaml: server addresses, web links and keys the app reads at run time.
#include <map>
#include <string>
#include <vector>

namespace engine {

// One language the story is told in: its code ("en", "fr", "pt-BR") names the page fields and
// narration folders, its name is what the subtitle switch shows.
struct StoryLanguage {
  std::string code;
  std::string name;
};

struct AppSettings {
  std::string dataServer = "https://data.example.org";      // dataset and headset data servers
  std::string configServer = "https://config.example.org";  // configuration server
  std::string webSite = "https://www.example.org";          // need-a-cube page and web links
  int confScrambleKey = 90;                                  // 8-bit key of the configuration cache
  std::string needCubePage;           // app.yaml `needACube.link`; empty: the web site's need-a-cube page
  // The story's languages, the default one first (app.yaml `languages:`; English alone without it).
  std::vector<StoryLanguage> languages = {{"en", "English"}};
  // Every setting as written (known ones included), for settings later parts of the app read.
  std::map<std::string, std::string> all;
};

}  // namespace engine
