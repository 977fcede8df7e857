// An author's previews: `play --mode`, `--view` and `--page` land on the mode, view and page asked,
// `--page` without the intro in front of it; a preview that cannot be made says why.
#include "tools/headless/preview.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/sdk/flenn_cube_sdk.h"
#include "app/story/page.h"
#include "engine/platform/platform.h"
#include "engine/prefs/preference_store.h"
#include "tests/support/temp_folder.h"
#include "tools/headless/runner.h"

namespace {

const std::string kSource = CUBESTORY_SOURCE_DIR;

struct Landed {
  int status = -1;
  std::string page;  // the active page after the run, without "(Clone)"
  int arEnabled = -1;
  std::string view;  // "headset", "fullscreen", or "" without an SDK root
  std::string transcript, errors;
};

Landed Preview(tools::PreviewOptions preview, const std::string& content = kSource + "/content", int frames = 120) {
  FlennCube::FlennCubeSDK::ResetStaticState();
  test_support::TempFolder data;
  std::ostringstream transcript, errors;
  tools::RunOptions o;
  o.content = content;
  o.data = data.Path();
  o.frames = frames;
  o.preview = preview;
  o.transcript = &transcript;
  o.errors = &errors;
  Landed landed;
  o.observe = [&landed](engine::World&) {
    Page* page = Page::_instance.get();
    landed.page = page ? page->gameObject()->name() : "";
    if (page && page->arEnabled) landed.arEnabled = page->arEnabled->GetInt();
    FlennCube::FlennCubeSDK* sdk = FlennCube::FlennCubeSDK::instance();
    landed.view = !sdk ? "" : sdk->viewMode == FlennCube::FlennCubeBase::ViewMode::HEADSET ? "headset" : "fullscreen";
  };
  tools::HeadlessRun run(o);
  landed.status = run.Run();
  landed.transcript = transcript.str();
  landed.errors = errors.str();
  return landed;
}

TEST(PreviewTest, LandsOnTheModeViewAndPageAsked) {
  struct Case {
    tools::PreviewOptions asked;
    std::string page;
    int arEnabled;
    std::string view;
    bool intro;  // the intro's screens show on the way
  };
  const Case cases[] = {
      {{"", "", "Owl"}, "Owl", 1, "fullscreen", false},
      {{"", "headset", "Owl"}, "Owl", 1, "headset", false},
      {{"ar", "fullscreen", "Hill"}, "Hill", 1, "fullscreen", false},
      {{"2d", "", "Owl"}, "Owl", 0, "", false},
      {{"2d", "", ""}, "Garden", 0, "", false},
      // Without --page the intro runs: the splash, and on a first start the need-a-cube page.
      {{"", "headset", ""}, "", -1, "headset", true},
  };
  for (const Case& c : cases) {
    const std::string what = "--mode '" + c.asked.mode + "' --view '" + c.asked.view + "' --page '" + c.asked.page + "'";
    Landed l = Preview(c.asked, kSource + "/content", c.intro ? 60 * 6 : 120);
    ASSERT_EQ(l.status, 0) << what << "\n" << l.errors;
    EXPECT_EQ(l.page, c.page) << what << "\n" << l.transcript;
    if (!c.page.empty()) {
      EXPECT_EQ(l.arEnabled, c.arEnabled) << what;
    }
    EXPECT_EQ(l.view, c.view) << what;
    EXPECT_EQ(l.transcript.find("screen: cubestory") != std::string::npos, c.intro) << what << "\n" << l.transcript;
    EXPECT_EQ(l.transcript.find("screen: You need a story cube") != std::string::npos, c.intro) << what;
    EXPECT_EQ(l.transcript.find("error:"), std::string::npos) << what << "\n" << l.transcript;
    // The page's own narration plays: the copy keeps the page's name.
    if (!c.page.empty()) {
      EXPECT_NE(l.transcript.find("page " + c.page + " (narration"), std::string::npos) << l.transcript;
    }
  }
}

TEST(PreviewTest, APreviewThatCannotBeMadeSaysWhy) {
  struct Case {
    tools::PreviewOptions asked;
    std::string content;
    std::string says;
  };
  const Case cases[] = {
      {{"", "", "Nowhere"}, kSource + "/content",
       "--page Nowhere: no page resources/Pages/Nowhere.yaml (the pages: FoxLeap, Garden, Hill, "},
      {{"2d", "headset", ""}, kSource + "/content",
       "--view headset: this scene has no SDK root to show a view (the 2D scene has none)"},
      {{"2d", "", ""}, kSource + "/tests/fixtures/explore",
       "--mode 2d: the content has no scene 1 in app.yaml's scenes (the 2D scene is the second)"},
  };
  for (const Case& c : cases) {
    Landed l = Preview(c.asked, c.content);
    EXPECT_EQ(l.status, 2) << c.says;
    EXPECT_NE(l.errors.find(c.says), std::string::npos) << l.errors;
  }
}

}  // namespace
