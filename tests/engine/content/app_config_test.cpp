/*
 * Checks how the app.yaml of a content folder becomes a config, and which error a faulty one
 * gives. The loading tests write a temporary folder with app.yaml and scenes/main.yaml, hand the
 * folder to LoadAppConfig, and then read either the config or the first error. The scene has to be
 * on disk before the load, because a listed scene without a file is itself an error and would mask
 * the point under test. The last test calls IsServerAddress directly and needs no folder.
 */
#include "engine/content/app_config.h"

#include <gtest/gtest.h>

#include "tests/engine/content/content_test_types.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

using content_test::WriteFile;

TEST(AppConfigTest, ReadsScenesSettingsAndDevice) {
  test_support::TempFolder dir;
  WriteFile(dir.path() / "scenes/main.yaml", "objects: []\n");
  WriteFile(dir.path() / "app.yaml", R"(id: org.example.cubestory
version: "1.2"
scenes: [scenes/main.yaml]
settings:
  dataServer: "http://127.0.0.1:8080"
  confScrambleKey: 17
  extra: kept
device: {width: 1024, height: 768, platform: android}
)");
  AppConfigResult r = LoadAppConfig(dir.path());
  // gtest evaluates the streamed message only when the assertion fails, so errors[0] is not read
  // from an empty list after a good load.
  ASSERT_TRUE(r.ok()) << r.errors[0];
  EXPECT_EQ(r.config.id, "org.example.cubestory");
  ASSERT_EQ(r.config.scenes.size(), 1u);
  EXPECT_EQ(r.config.settings.dataServer, "http://127.0.0.1:8080");
  EXPECT_EQ(r.config.settings.configServer, "https://config.example.org") << "a setting left out takes its default";
  EXPECT_EQ(r.config.settings.confScrambleKey, 17);
  // A settings key without a field of its own is kept by name in `all`, whereas an unknown key at
  // the top level is an error (see the 'scene' row further down).
  EXPECT_EQ(r.config.settings.all.at("extra"), "kept");
  EXPECT_EQ(r.config.device.width, 1024);
  EXPECT_EQ(r.config.device.platform, "android");
}

// The name a player knows the app by: as written, or the id when app.yaml gives none (a phone
// names an app without a label by its package).
TEST(AppConfigTest, TheAppsNameIsItsOwnOrItsId) {
  struct Case {
    const char* yaml;
    const char* name;
  };
  // An empty name counts as no name: the second and third rows both fall back to the id.
  const Case cases[] = {
      {"id: org.example.tale\nname: \"Moth & Moon\"\nscenes: [scenes/main.yaml]\n", "Moth & Moon"},
      {"id: org.example.tale\nscenes: [scenes/main.yaml]\n", "org.example.tale"},
      {"id: org.example.tale\nname: \"\"\nscenes: [scenes/main.yaml]\n", "org.example.tale"},
  };
  for (const Case& c : cases) {
    test_support::TempFolder dir;
    WriteFile(dir.path() / "scenes/main.yaml", "objects: []\n");
    WriteFile(dir.path() / "app.yaml", c.yaml);
    AppConfigResult r = LoadAppConfig(dir.path());
    ASSERT_TRUE(r.ok()) << r.errors[0];
    EXPECT_EQ(r.config.name, c.name) << c.yaml;
  }
}

TEST(AppConfigTest, BadSettingsNameTheirPlace) {
  struct Case {
    const char* yaml;
    const char* message;
  };
  // Positions are line:column, counted from 1, and point at the offending value or key. In the
  // first row "scenes:" fills columns 1 to 7, then come a space and the bracket, so the path
  // starts at column 10.
  const Case cases[] = {
      {"scenes: [scenes/none.yaml]\n", ":1:10: app.scenes: no scene file 'scenes/none.yaml'"},
      {"scenes: [scenes/main.yaml]\nsettings: {dataServer: \"ftp://x\"}\n",
       ":2:24: settings.dataServer: expected an http or https address, found 'ftp://x'"},
      {"scenes: [scenes/main.yaml]\nsettings: {confScrambleKey: 300}\n",
       ":2:29: settings.confScrambleKey: expected 0..255, found 300"},
      {"scenes: [scenes/main.yaml]\nscene: []\n", ":2:1: unknown key 'scene' (did you mean 'scenes'?)"},
  };
  for (const auto& c : cases) {
    test_support::TempFolder dir;
    WriteFile(dir.path() / "scenes/main.yaml", "objects: []\n");
    WriteFile(dir.path() / "app.yaml", c.yaml);
    AppConfigResult r = LoadAppConfig(dir.path());
    // This must be an ASSERT: going on after a load that succeeded would read errors[0] from an
    // empty list.
    ASSERT_FALSE(r.ok()) << c.yaml;
    // The whole text is compared, so a change to the wording, the position or the file path in
    // front fails the row.
    EXPECT_EQ(r.errors[0], (dir.path() / "app.yaml").string() + c.message);
  }
}

TEST(AppConfigTest, LanguagesDefaultFirstNamedByTheTableOrTheStory) {
  // A row expects either a list of languages or an error; rows with an error leave the list empty
  // because it is not looked at.
  const struct {
    const char* yaml;  // after the scenes line; empty: no languages key
    std::vector<std::pair<std::string, std::string>> languages;
    const char* error;  // the first error after the file name, or null
  } cases[] = {
      {"", {{"en", "English"}}, nullptr},
      {"languages: [fr, en]\n", {{"fr", "Français"}, {"en", "English"}}, nullptr},
      {"languages: [en, pt-BR, {code: tlh, name: \"tlhIngan Hol\"}]\n",
       {{"en", "English"}, {"pt-BR", "Português"}, {"tlh", "tlhIngan Hol"}},
       nullptr},
      {"languages: [en, {code: fr, name: French}]\n", {{"en", "English"}, {"fr", "French"}}, nullptr},
      {"languages: [en, xx]\n", {}, ":2:17: app.languages: no name known for the language 'xx': give it as {code: xx, name: ...}, "
                                    "the name the subtitle switch shows"},
      {"languages: [en, ../fr]\n", {}, ":2:17: app.languages: '../fr' is not a language code (two or three lower-case letters, "
                                        "optionally a region: 'fr', 'pt-BR')"},
      {"languages: [en, FR]\n", {}, ":2:17: app.languages: 'FR' is not a language code (two or three lower-case letters, "
                                     "optionally a region: 'fr', 'pt-BR')"},
      {"languages: [en, fr, en]\n", {}, ":2:21: app.languages: the language 'en' is listed twice"},
      {"languages: []\n", {}, ":2:12: app.languages: expected a list of language codes, the default first (languages: [en, fr])"},
      {"languages: en\n", {}, ":2:12: app.languages: expected a list of language codes, the default first (languages: [en, fr])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yaml);
    test_support::TempFolder dir;
    WriteFile(dir.path() / "scenes/main.yaml", "objects: []\n");
    WriteFile(dir.path() / "app.yaml", std::string("scenes: [scenes/main.yaml]\n") + c.yaml);
    AppConfigResult r = LoadAppConfig(dir.path());
    if (c.error) {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.errors[0], (dir.path() / "app.yaml").string() + c.error);
      continue;
    }
    ASSERT_TRUE(r.ok()) << r.errors[0];
    std::vector<std::pair<std::string, std::string>> got;
    // Flattened to pairs so that one comparison covers codes, names and order; order matters
    // because the first language is the default.
    for (const auto& l : r.config.settings.languages) got.emplace_back(l.code, l.name);
    EXPECT_EQ(got, c.languages);
  }
}

// An address needs an http or https scheme with a host after it; a port or a path may follow. A
// bare host name, another scheme, or a scheme with nothing behind it is refused.
TEST(AppConfigTest, ServerAddresses) {
  EXPECT_TRUE(IsServerAddress("https://data.example.org"));
  EXPECT_TRUE(IsServerAddress("http://127.0.0.1:8080"));
  EXPECT_TRUE(IsServerAddress("https://host/base"));
  EXPECT_FALSE(IsServerAddress("data.example.org"));
  EXPECT_FALSE(IsServerAddress("file:///etc"));
  EXPECT_FALSE(IsServerAddress("https://"));
}

}  // namespace
}  // namespace engine
