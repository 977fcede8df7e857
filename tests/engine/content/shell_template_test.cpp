/*
 * Checks an app that borrows its scenes from a shell folder, with values from its app.yaml filled
 * into the `${...}` places of those scenes. ShellFolder writes the app and the shell side by side
 * on disk, Build loads the app and builds its first scene into a Built, and the tests then look up
 * objects and compare their Marker fields. Faults can surface in two stages, the load of app.yaml
 * or the build of the scene, and the two error tables cover one stage each. The last test skips
 * the files and runs DeriveShellParameters on a button list alone.
 */
#include "engine/content/shell_template.h"

#include <gtest/gtest.h>

#include "engine/content/app_config.h"
#include "engine/content/scene_files.h"
#include "tests/engine/content/content_test_types.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

using content_test::Marker;
using content_test::WriteFile;

// A content folder whose app.yaml has no scenes of its own and names a small shell beside it.
struct ShellFolder {
  // Content and shell are siblings under this folder, which is why app.yaml can name the shell as
  // ../myshell.
  test_support::TempFolder dir;
  std::filesystem::path content() const { return dir.path() / "content"; }
  std::filesystem::path shell() const { return dir.path() / "myshell"; }

  explicit ShellFolder(const std::string& scene, const std::string& appKeys = "") {
    WriteFile(shell() / "shell.yaml", "scenes: [scenes/main.yaml]\n");
    WriteFile(shell() / "scenes/main.yaml", scene);
    WriteFile(content() / "app.yaml", "shell: ../myshell\n" + appKeys);
    WriteFile(content() / "resources/Pages/Start.yaml", R"(name: Start
components: [{type: Marker, label: own, count: 7, target: {object: Inner}}]
children: [{name: Inner}]
)");
  }

  // Reads the files afresh on each call, so a test may rewrite app.yaml and load again.
  AppConfigResult Load() const { return LoadAppConfig(content()); }
};

// The store is built with the world and the registry. Being declared after them it is destroyed
// before them, and living on the heap keeps their addresses fixed when Build returns the result.
struct Built {
  World world;
  Registry registry;
  std::unique_ptr<ResourceStore> store;
  std::vector<GameObject*> roots;
  std::string error;
  bool ok = false;
  GameObject* Find(const std::string& path) {
    for (GameObject* r : roots)
      if (path == r->name()) return r;
    // The part before the first slash picks the root and the rest is looked up below it:
    // "Holder/Start/Inner" searches for "Start/Inner" under Holder. A path without a slash that
    // matched no root above matches none here either, so the result is null.
    size_t slash = path.find('/');
    for (GameObject* r : roots)
      if (path.substr(0, slash) == r->name())
        if (Transform* t = r->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    return nullptr;
  }
};

// A load that fails leaves `ok` false, with its first error copied and no store made; otherwise
// `ok` and `error` come from the scene build. Callers check `ok` before looking up objects.
std::unique_ptr<Built> Build(const ShellFolder& folder) {
  auto b = std::make_unique<Built>();
  content_test::RegisterTestTypes(b->registry);
  AppConfigResult app = folder.Load();
  if (!app.ok()) {
    b->error = app.errors[0];
    return b;
  }
  // Resources come from the app's folder although the scene file comes from the shell, so a page
  // entry in the shell's scene finds the app's page.
  b->store = std::make_unique<ResourceStore>(b->world, b->registry, folder.content() / "resources");
  b->ok = BuildSceneFile(b->world, b->registry, b->store.get(), app.config.scenes.at(0), b->roots, &b->error,
                         app.config.parameters.get());
  return b;
}

// Also covers the escape: `$${price}` comes out as the plain text `${price}` and is not looked up
// as a parameter. With fullscreen and withoutCube offered, the two stand at -235 and 235, hence
// the speed of 235.
TEST(ShellTemplateTest, ParametersTakeAppValuesOrTheirDefaults) {
  ShellFolder folder(R"(objects:
  - name: Title
    components:
      - type: Marker
        label: "${title}"
        tint: "${colors.heading}"
        flag: "${viewButtons.headset}"
        speed: "${viewButtons.withoutCube.x}"
  - name: Splash
    components: [{type: Marker, label: "Welcome to ${name}, costs $${price}", tint: "${colors.background}"}]
)",
                     "title: 1984\nname: Lantern Tales\ncolors: {heading: [0.5, 0.25, 1, 1]}\n"
                     "viewButtons: [fullscreen, withoutCube]\n");
  auto b = Build(folder);
  ASSERT_TRUE(b->ok) << b->error;
  Marker* title = b->Find("Title")->GetComponent<Marker>();
  EXPECT_EQ(title->label, "1984") << "a title that reads as a number stays a text";
  EXPECT_FLOAT_EQ(title->tint.b, 1);
  EXPECT_FLOAT_EQ(title->tint.g, 0.25f);
  EXPECT_FALSE(title->flag) << "headset is not offered";
  EXPECT_FLOAT_EQ(title->speed, 235) << "the second of two offered buttons sits right of the middle";
  Marker* splash = b->Find("Splash")->GetComponent<Marker>();
  EXPECT_EQ(splash->label, "Welcome to Lantern Tales, costs ${price}");
  EXPECT_FLOAT_EQ(splash->tint.r, 0.07f) << "a colour not given keeps the bundled app's";
}

// The page file and the scene entry both describe the Marker on Start. Fields are merged one by
// one, and a reference is resolved among the objects of the file that wrote it: Inner within the
// page, Other within the scene.
TEST(ShellTemplateTest, StartPageEntryIsThePageFileWithTheSceneChanges) {
  ShellFolder folder(R"(objects:
  - name: Holder
    children:
      - page: "${startPage}"
        transform: {scale: [0.1, 0.1, 0.1]}
        components:
          - {type: Marker, count: 2, peer: {object: Other}}
  - name: Other
    components: [{type: Marker}]
)",
                     "startPage: Start\n");
  auto b = Build(folder);
  ASSERT_TRUE(b->ok) << b->error;
  // The entry has no name of its own, so the object goes by the name in the page file.
  GameObject* page = b->Find("Holder/Start");
  ASSERT_NE(page, nullptr);
  EXPECT_FLOAT_EQ(page->transform()->localScale().x, 0.1f);
  Marker* m = page->GetComponent<Marker>();
  EXPECT_EQ(m->label, "own") << "the page file's own fields stay";
  EXPECT_EQ(m->count, 2) << "the scene's field replaces the page's";
  EXPECT_EQ(m->target.get(), b->Find("Holder/Start/Inner")) << "the page's own references still name its objects";
  EXPECT_EQ(m->peer.get(), b->Find("Other")->GetComponent<Marker>()) << "the scene's references name the scene's objects";
}

TEST(ShellTemplateTest, SceneFaultsNameTheSceneLine) {
  struct Case {
    const char* scene;
    const char* message;
  };
  // Columns point at the opening quote of the value. In "    components: [{type: Marker, label: "
  // the label's value begins at column 40, even when the fault lies further inside the text.
  const Case cases[] = {
      {"objects:\n  - name: A\n    components: [{type: Marker, label: \"${titel}\"}]\n",
       "scenes/main.yaml:3:40: unknown parameter '${titel}' (did you mean '${title}'?)"},
      {"objects:\n  - name: A\n    components: [{type: Marker, label: \"a ${colors.text} b\"}]\n",
       "scenes/main.yaml:3:40: the parameter '${colors.text}' is not a text and cannot stand inside one"},
      {"objects:\n  - name: A\n    components: [{type: Marker, label: \"a ${title\"}]\n",
       "scenes/main.yaml:3:40: '${' without its closing '}'"},
      {"objects:\n  - name: A\n    children:\n      - page: Nowhere\n",
       "scenes/main.yaml:4:15: no page resources/Pages/Nowhere.yaml"},
      {"objects:\n  - page: ../app\n", "scenes/main.yaml:2:11: expected a page name"},
      {"objects:\n  - page: Start\n    colour: red\n", "scenes/main.yaml:3:5: unknown key 'colour' of a page entry"},
      // A parameter of the wrong kind for its field: the builder's error, at the ${...}.
      {"objects:\n  - name: A\n    components: [{type: Marker, count: \"${title}\"}]\n",
       "scenes/main.yaml:3:40: Marker.count: expected an integer"},
  };
  for (const auto& c : cases) {
    ShellFolder folder(c.scene);
    auto b = Build(folder);
    EXPECT_FALSE(b->ok) << c.scene;
    // The message begins with a path relative to the shell, so joining it to the shell folder
    // gives the full file name and position. The search accepts other text around it.
    EXPECT_NE(b->error.find((folder.shell() / c.message).string()), std::string::npos)
        << c.scene << "\n" << b->error;
  }
}

TEST(ShellTemplateTest, AppValuesOfTheWrongKindNameTheirPlaceInAppYaml) {
  struct Case {
    const char* yaml;
    const char* message;
  };
  // Errors here name app.yaml, not the scene, because the values are checked at load time, even
  // with a scene that uses none of them.
  const Case cases[] = {
      {"colors: {heading: [1, 0.5]}\n", ":2:19: app.colors.heading: expected a colour [r, g, b, a] in 0..1"},
      {"colors: {headline: [1, 1, 1, 1]}\n", ":2:10: unknown key 'headline' (did you mean 'heading'?)"},
      {"viewButtons: [headset, cardboard]\n", ":2:24: app.viewButtons: unknown view button 'cardboard'"},
      {"viewButtons: []\n", ":2:14: app.viewButtons: expected a list of the view buttons"},
      {"startPage: Strat\n", ":2:12: app.startPage: no page resources/Pages/Strat.yaml (did you mean 'Start'?)"},
      {"logo: Sprites/Nope\n", ":2:7: app.logo: no picture resources/Sprites/Nope.png"},
      {"title: [a, b]\n", ":2:8: app.title: expected a text"},
      {"needACube: {link: \"ftp://x\"}\n", ":2:19: needACube.link: expected an http or https address"},
      {"scenes: [scenes/own.yaml]\n", ":1:8: 'shell' is for an app without scenes of its own"},
  };
  for (const auto& c : cases) {
    ShellFolder folder("objects: []\n", c.yaml);
    // Written for every row so that the last one fails for giving both a shell and scenes, not for
    // naming a scene that does not exist.
    WriteFile(folder.content() / "scenes/own.yaml", "objects: []\n");
    AppConfigResult r = folder.Load();
    ASSERT_FALSE(r.ok()) << c.yaml;
    // rfind with position 0 tests for a prefix: the error must start with the file and the
    // message, but may go on after it.
    EXPECT_EQ(r.errors[0].rfind((folder.content() / "app.yaml").string() + c.message, 0), 0u)
        << c.yaml << "\n" << r.errors[0];
  }
}

TEST(ShellTemplateTest, AppWithoutScenesTakesTheShellsAndItsSettings) {
  ShellFolder folder("objects: []\n", "name: Lantern Tales\nneedACube: {link: \"https://example.org/cube\"}\n");
  AppConfigResult r = folder.Load();
  ASSERT_TRUE(r.ok()) << r.errors[0];
  ASSERT_EQ(r.config.scenes.size(), 1u);
  EXPECT_EQ(r.config.scenes[0], folder.shell() / "scenes/main.yaml");
  EXPECT_EQ(r.config.parameters->Find("name")->scalar, "Lantern Tales") << "the app's name is the scenes' ${name}";
  EXPECT_EQ(r.config.settings.needCubePage, "https://example.org/cube");

  // Replaces the whole app.yaml in the same folder, so the second load sees a shell path with
  // nothing behind it.
  WriteFile(folder.content() / "app.yaml", "shell: ../elsewhere\n");
  AppConfigResult missing = folder.Load();
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.errors[0].find("no shell at"), std::string::npos) << missing.errors[0];
}

TEST(ShellTemplateTest, ViewButtonsCentreOverTheOfferedOnes) {
  struct Case {
    const char* buttons;
    std::vector<std::string> x;  // headset, fullscreen, withoutCube
  };
  // Neighbours stand 470 apart and the row is centred on 0: three give -470, 0 and 470, two give
  // -235 and 235. The places follow the fixed order headset, fullscreen, withoutCube and not the
  // order of the list, as the last row shows. A button that is not offered gets 0.
  const Case cases[] = {
      {"[headset, fullscreen, withoutCube]", {"-470", "0", "470"}},
      {"[fullscreen]", {"0", "0", "0"}},
      {"[withoutCube, headset]", {"-235", "0", "235"}},
  };
  for (const auto& c : cases) {
    // New parameters for each row, so no position derived for an earlier list can remain. The list
    // has to be set before the derive step, which reads it.
    ShellParameters p;
    p.values["viewButtons"] = ReadYaml(c.buttons, "t").value;
    DeriveShellParameters(p);
    EXPECT_EQ(p.Find("viewButtons.headset.x")->scalar, c.x[0]) << c.buttons;
    EXPECT_EQ(p.Find("viewButtons.fullscreen.x")->scalar, c.x[1]) << c.buttons;
    EXPECT_EQ(p.Find("viewButtons.withoutCube.x")->scalar, c.x[2]) << c.buttons;
  }
}

}  // namespace
}  // namespace engine
