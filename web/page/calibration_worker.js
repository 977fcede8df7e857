// The calibration screen's worker: camera_calibration.wasm (web/calibration/) reads the board in
// the frames calibration.js sends and fits the lens once enough views are taken. Messages in:
//   {type: "start", wanted}                    a new calibration of that many views
//   {type: "frame", bitmap, width, height, seconds}   one picture (an ImageBitmap; closed here)
//   {type: "board", dpi}                       the board's picture
// and out:
//   {type: "ready"} | {type: "error", text}
//   {type: "progress", step, views, wanted, markers}   step: "no-board", "move-on", "hold",
//                                              "taken", "other-size", "done"
//   {type: "result", ok, error | image_width, image_height, camera_matrix, distortion_coefficients,
//    rms_reprojection_error, focal_std_pixels, views, warnings}
//   {type: "board", width, height, pixels}     8-bit gray
"use strict";

importScripts("camera_calibration.js");

const kSteps = ["no-board", "move-on", "hold", "taken", "other-size", "done"];
let module = null, wanted = 15, finished = false;
let canvas = null, context = null;
const loaded = CubestoryCalibration().then((m) => {
  module = m;
  postMessage({ type: "ready" });
}, (error) => postMessage({ type: "error", text: "camera_calibration.wasm did not load: " + error }));

function frame(message) {
  const { bitmap, width, height } = message;
  try {
    if (finished || !(width > 0 && height > 0)) return;
    if (!canvas || canvas.width !== width || canvas.height !== height) {
      canvas = new OffscreenCanvas(width, height);
      context = canvas.getContext("2d", { willReadFrequently: true });
    }
    context.drawImage(bitmap, 0, 0, width, height);
    const pixels = context.getImageData(0, 0, width, height).data;
    const ptr = module._calibration_frame_buffer(width, height);
    if (!ptr) return;
    module.HEAPU8.set(pixels, ptr);
    const step = module._calibration_offer(width, height, message.seconds);
    if (step < 0) return;
    postMessage({ type: "progress", step: kSteps[step], views: module._calibration_views(), wanted,
      markers: module._calibration_markers() });
    if (kSteps[step] === "done" || module._calibration_views() >= wanted) {
      finished = true;
      const result = JSON.parse(module.UTF8ToString(module._calibration_finish()));
      postMessage(Object.assign({ type: "result" }, result));
    }
  } finally {
    if (bitmap && bitmap.close) bitmap.close();
    postMessage({ type: "free" });
  }
}

function board(message) {
  const ptr = module._calibration_board(message.dpi || 100);
  const width = module._calibration_board_width(), height = module._calibration_board_height();
  const pixels = module.HEAPU8.slice(ptr, ptr + width * height);
  postMessage({ type: "board", width, height, pixels }, [pixels.buffer]);
}

onmessage = (event) => {
  const message = event.data;
  loaded.then(() => {
    if (!module) return;
    if (message.type === "start") {
      wanted = message.wanted;
      finished = false;
      module._calibration_start(wanted);
    } else if (message.type === "frame") {
      frame(message);
    } else if (message.type === "board") {
      board(message);
    }
  });
};
