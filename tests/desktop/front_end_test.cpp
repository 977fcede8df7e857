/*
 * Runs the desktop front end against a headless platform and an SDL window that needs no display.
 * A shared fixture starts it on a 320 by 200 device, and each frame goes through BeginFrame, the
 * world's step and EndFrame. The tests change something on one side (the app's orientation, the
 * window's size, a plugin dialogue, a key press), run frames, then look for the effect on the
 * other side, in the screen service, the drawable size or the pixels read back.
 */
#include "desktop/front_end.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/platform/platform.h"
#include "engine/platform/screen.h"
#include "tests/support/temp_folder.h"

namespace desktop {
namespace {

// A real window on SDL's offscreen driver, with the window's behaviour (not a screenshot run).
struct WindowRun {
  WindowRun() {
    // SDL reads these variables when its video and audio subsystems are initialised, so they are
    // set before Start.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform->SetDataFolder(data.path().string());
    platform->Attach(world);
    FrontEndOptions options;
    options.device = {320, 200, 100};
    std::string error;
    started = frontEnd.Start(world, *platform, options, &error);
    EXPECT_TRUE(started) << error;
  }
  // The destructor body runs before members are destroyed, so the front end detaches while the
  // world and the platform still exist.
  ~WindowRun() { frontEnd.Detach(); }
  void Frame() {
    float dt = 0;
    // A failed ASSERT here returns from Frame alone; the calling test carries on.
    ASSERT_TRUE(frontEnd.BeginFrame(&dt));
    world.Step(dt);
    frontEnd.EndFrame();
  }
  engine::ScreenService& screen() { return platform->screen(); }

  // Members are destroyed in reverse order, so the folder outlives the platform that was pointed
  // at it.
  test_support::TempFolder data;
  std::unique_ptr<engine::Platform> platform = engine::Platform::Headless();
  engine::World world;
  FrontEnd frontEnd;
  bool started = false;
};

TEST(FrontEndTest, WindowAndScreenFollowEachOther) {
  WindowRun run;
  ASSERT_TRUE(run.started);
  run.Frame();
  EXPECT_EQ(run.screen().width(), 320);
  EXPECT_EQ(run.screen().height(), 200);
  EXPECT_EQ(run.screen().dpi(), 100);
  EXPECT_EQ(run.screen().orientation(), engine::ScreenOrientation::LandscapeLeft);

  // The app asks for portrait: the window turns.
  run.screen().SetOrientation(engine::ScreenOrientation::Portrait);
  run.Frame();
  run.Frame();
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &w, &h);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 320);
  EXPECT_EQ(run.frontEnd.ReadScreen().width, 200) << "and the frame is drawn at the new shape";

  // The user reshapes the window wider than tall again: the device is held in landscape.
  run.screen().SetOrientation(engine::ScreenOrientation::AutoRotation);
  // The Portrait request was replaced by AutoRotation first; 400 by 240 is then a landscape shape
  // the screen can take over.
  SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 400, 240);
  run.Frame();
  run.Frame();
  EXPECT_EQ(run.screen().width(), 400);
  EXPECT_EQ(run.screen().height(), 240);
  EXPECT_TRUE(engine::IsLandscape(run.screen().orientation()));
}

TEST(FrontEndTest, PluginScreensTakeTheKeysAndShowInTheFrame) {
  WindowRun run;
  ASSERT_TRUE(run.started);
  run.Frame();
  // The centre of the 320 by 200 frame, sampled as the reference for both the dialogue's
  // appearance and its closing.
  uint32_t before = run.frontEnd.ReadScreen().Pixel(160, 100);
  run.platform->devicePlugin().CallStatic("Any", "BuildAndroidNativeDialogue",
                                          {std::string("Nobody"), std::string("Title"), std::string("Message"), false,
                                           std::string("Yes"), std::string("No"), std::string(""), std::string("x")});
  run.Frame();
  EXPECT_NE(run.frontEnd.ReadScreen().Pixel(160, 100), before) << "the dialogue's panel is drawn";
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_RETURN;
  // SDL copies the event into its queue, where it waits for the frames run next.
  SDL_PushEvent(&key);
  run.Frame();
  run.Frame();
  EXPECT_EQ(run.frontEnd.ReadScreen().Pixel(160, 100), before) << "Return chose a button and closed it";
}

}  // namespace
}  // namespace desktop
