#include "app/sdk/headset_gaze_stand_ins.h"

#include "app/sdk/headset_eye_canvas.h"

// Applied unconditionally, so the objects match the view from the start, whatever state they were
// set up in.
void HeadsetGazeStandIns::Start() { Apply(CameraDrawingTheEyes() != nullptr); }

void HeadsetGazeStandIns::Update() {
  const bool headsetView = CameraDrawingTheEyes() != nullptr;
  if (headsetView != inHeadsetView_) Apply(headsetView);
}

void HeadsetGazeStandIns::Apply(bool headsetView) {
  inHeadsetView_ = headsetView;
  if (standIns) standIns->SetActive(headsetView);
  for (const engine::Ref<engine::Graphic>& graphic : hiddenGraphics)
    if (graphic) graphic->SetEnabled(!headsetView);
}
