// The web form's entry: the page has loaded the content's file list and the data folder before
// it calls main with the run's arguments (--content DIR --data DIR [--script FILE] [--camera on]);
// frames then run on the browser's animation frames, and the page's events reach the driver
// between them.
#include <emscripten/emscripten.h>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "tools/headless/runner.h"
#include "web/web_frame_driver.h"

namespace {

std::unique_ptr<web::WebFrameDriver> driver;
std::unique_ptr<tools::HeadlessRun> run;

// The last frames' times, for the page's figures: the whole frame (the app's logic and the draw
// submission) and the draw submission alone, in milliseconds of performance.now().
constexpr int kKeptFrames = 600;
std::array<double, kKeptFrames> frameMs{}, submitMs{}, drawMs{}, stepMs{};
int framesTimed = 0;

EM_JS(void, ReportEnd, (int status), {
  if (Module.cubestoryEnded) Module.cubestoryEnded(status);
});

void Frame() {
  double start = emscripten_get_now();
  if (!run || !driver->FrameDue(start)) return;
  bool goesOn = run->StepFrame();
  frameMs[framesTimed % kKeptFrames] = emscripten_get_now() - start;
  submitMs[framesTimed % kKeptFrames] = driver->lastSubmitSeconds() * 1000.0;
  drawMs[framesTimed % kKeptFrames] = driver->lastDrawMs();
  stepMs[framesTimed % kKeptFrames] = driver->lastStepMs();
  ++framesTimed;
  if (goesOn) return;
  int status = run->End();
  emscripten_cancel_main_loop();
  ReportEnd(status);
}

}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void cubestory_viewport(int width, int height, float pixelRatio, int orientation) {
  if (driver) driver->SetViewport(width, height, pixelRatio, orientation);
}
// The page's safe-area insets in device pixels (left, top, right, bottom); sent before the size.
EMSCRIPTEN_KEEPALIVE void cubestory_safe_area(float left, float top, float right, float bottom) {
  if (driver) driver->SetSafeArea({left, top, right, bottom});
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
// 0: the mean frame over the kept frames (ms), 1: the mean draw submission (ms), 2: the frames
// timed so far, 3: the heap's bytes in use, 4: the slowest kept frame (ms), 5: the mean whole
// drawing (ms), 6: the mean world step less its drawing: the app's logic alone (ms), 7: the
// median of that (ms; without the frames that decode a coming page's pictures and sounds, which
// natively run on worker threads and here in the frame that collects them).
EMSCRIPTEN_KEEPALIVE double cubestory_figure(int which) {
  const int kept = std::min(framesTimed, kKeptFrames);
  double total = 0, submit = 0, draw = 0, logic = 0, slowest = 0;
  for (int i = 0; i < kept; ++i) {
    total += frameMs[i];
    submit += submitMs[i];
    draw += drawMs[i];
    logic += stepMs[i] - drawMs[i];
    slowest = std::max(slowest, frameMs[i]);
  }
  switch (which) {
    case 0: return kept ? total / kept : 0;
    case 1: return kept ? submit / kept : 0;
    case 2: return framesTimed;
    case 3: return static_cast<double>(mallinfo().uordblks);
    case 4: return slowest;
    case 5: return kept ? draw / kept : 0;
    case 6: return kept ? logic / kept : 0;
    case 7: {
      std::vector<double> each;
      for (int i = 0; i < kept; ++i) each.push_back(stepMs[i] - drawMs[i]);
      if (each.empty()) return 0;
      std::nth_element(each.begin(), each.begin() + each.size() / 2, each.end());
      return each[each.size() / 2];
    }
    default: return 0;
  }
}
}

int main(int argc, char** argv) {
  tools::RunOptions options;
  bool camera = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = argv[i];
    if (key == "--content") options.content = argv[i + 1];
    else if (key == "--data") options.data = argv[i + 1];
    else if (key == "--script") options.script = argv[i + 1];
    else if (key == "--camera") camera = std::string(argv[i + 1]) == "on";
  }
  driver = std::make_unique<web::WebFrameDriver>(!options.script.empty(), camera);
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
