// The web form's entry: the page has loaded the content's file list and the data folder before
// it calls main with the run's arguments (--content DIR --data DIR [--script FILE]); frames then
// run on the browser's animation frames, and the page's events reach the driver between them.
#include <emscripten/emscripten.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "tools/headless/runner.h"
#include "web/web_frame_driver.h"

namespace {

std::unique_ptr<web::WebFrameDriver> driver;
std::unique_ptr<tools::HeadlessRun> run;

EM_JS(void, ReportEnd, (int status), {
  if (Module.cubestoryEnded) Module.cubestoryEnded(status);
});

void Frame() {
  if (!run || !driver->FrameDue(emscripten_get_now())) return;
  if (run->StepFrame()) return;
  int status = run->End();
  emscripten_cancel_main_loop();
  ReportEnd(status);
}

}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void cubestory_viewport(int width, int height, float pixelRatio, int orientation) {
  if (driver) driver->SetViewport(width, height, pixelRatio, orientation);
}
EMSCRIPTEN_KEEPALIVE void cubestory_hidden(int hidden) {
  if (driver) driver->SetHidden(hidden != 0);
}
// phase: 0 down, 1 move, 2 up, 3 cancel; x, y in canvas pixels from the top left.
EMSCRIPTEN_KEEPALIVE void cubestory_pointer(int id, int phase, float x, float y) {
  if (driver) driver->Pointer(id, phase, x, y);
}
EMSCRIPTEN_KEEPALIVE void cubestory_key(const char* name, int down) {
  if (driver) driver->Key(name, down != 0);
}
EMSCRIPTEN_KEEPALIVE void cubestory_gyro(float x, float y, float z) {
  if (driver) driver->Gyro(x, y, z);
}
EMSCRIPTEN_KEEPALIVE void cubestory_mix(float* out, int frames) {
  if (driver) driver->MixAudio(out, frames);
}
}

int main(int argc, char** argv) {
  tools::RunOptions options;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = argv[i];
    if (key == "--content") options.content = argv[i + 1];
    else if (key == "--data") options.data = argv[i + 1];
    else if (key == "--script") options.script = argv[i + 1];
  }
  driver = std::make_unique<web::WebFrameDriver>(!options.script.empty());
  options.transcript = &std::cout;
  options.errors = &std::cerr;
  options.driver = driver.get();
  run = std::make_unique<tools::HeadlessRun>(options);
  int status = run->Begin();
  if (status != 0) {
    std::cerr.flush();
    ReportEnd(status);
    return status;
  }
  emscripten_set_main_loop(Frame, 0, false);
  return 0;
}
