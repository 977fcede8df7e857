// The bundled story played headless by a player whose subtitle switch stored French: the
// transcript reads the French subtitles, and each page that has no French narration plays the
// English one with one warning.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/sdk/flenn_cube_sdk.h"
#include "tests/support/temp_folder.h"
#include "tools/headless/runner.h"

namespace {

struct Played {
  int status = -1;
  std::string transcript;
  std::vector<tools::LoggedLine> log;
};

Played PlayBundled(const std::string& storedSubtitle) {
  FlennCube::FlennCubeSDK::ResetStaticState();
  test_support::TempFolder dir;
  std::ofstream(dir.path() / "run.yaml") << "prefs: {\"Please Enter Player Namesubtitle\": \"" + storedSubtitle + "\"}\n";
  std::ostringstream transcript, errors;
  tools::RunOptions o;
  o.content = CUBESTORY_SOURCE_DIR "/content";
  o.data = dir.Path("data");
  o.script = dir.Path("run.yaml");
  o.autoPlay = tools::AutoPlayOptions{};
  o.transcript = &transcript;
  o.errors = &errors;
  tools::HeadlessRun run(o);
  Played r{run.Run(), transcript.str(), run.log()};
  EXPECT_EQ(errors.str(), "");
  return r;
}

// How often each page warned that it has no narration in the language.
std::map<std::string, int> NarrationFallbacks(const std::vector<tools::LoggedLine>& log, const std::string& language) {
  std::map<std::string, int> out;
  for (const auto& l : log)
    if (l.level == "warning" && l.text.find(": no narration in " + language + " (") != std::string::npos)
      ++out[l.text.substr(0, l.text.find(':'))];
  return out;
}

int PagesPlayed(const std::string& transcript) {
  std::istringstream in(transcript);
  int pages = 0;
  for (std::string line; std::getline(in, line);)
    if (line.find("s  page ") != std::string::npos) ++pages;
  return pages;
}

TEST(LanguageRunTest, ARunInFrenchReadsFrenchAndFallsBackToTheEnglishNarrationOncePerPage) {
  Played fr = PlayBundled("fr");
  EXPECT_EQ(fr.status, 0);
  for (const auto& l : fr.log) EXPECT_NE(l.level, "error") << l.text;
  EXPECT_NE(fr.transcript.find("\"Par une nuit d'été, une petite étoile tombe du ciel"), std::string::npos) << fr.transcript;
  EXPECT_EQ(fr.transcript.find("One summer night"), std::string::npos) << "no English subtitle is read";
  EXPECT_NE(fr.transcript.find("(narration "), std::string::npos) << "the pages still have a narration: the English one";
  const std::map<std::string, int> fallbacks = NarrationFallbacks(fr.log, "Français");
  int warned = 0;
  for (const auto& [page, times] : fallbacks) {
    EXPECT_EQ(times, 1) << page << " warned more than once";
    warned += times;
  }
  EXPECT_EQ(warned, PagesPlayed(fr.transcript)) << "one warning for each page played";
  EXPECT_NE(fr.transcript.find("the end: page SkyHome"), std::string::npos);

  // "English", as stored before stories had languages, reads and hears English without a word.
  Played en = PlayBundled("English");
  EXPECT_EQ(en.status, 0);
  EXPECT_NE(en.transcript.find("\"One summer night, a little star"), std::string::npos);
  EXPECT_TRUE(NarrationFallbacks(en.log, "English").empty());
  EXPECT_TRUE(NarrationFallbacks(en.log, "Français").empty());
}

}  // namespace
