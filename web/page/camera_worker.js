// The camera's tracker off the page's thread: camera_tracker.wasm (the project's tracker and the
// OpenCV it needs) run on the frames camera.js sends. Messages in:
//   {type: "open", xml, edgeMetres}       the cube of a dataset description, printed that wide
//   {type: "intrinsics", width, height, matrix, distortion} | {type: "intrinsics", horizontalFieldOfViewDeg}
//   | {type: "intrinsics", defaultLens: true}
//   {type: "frame", frame, videoFrame | bitmap, width, height, capturedAt}
//                                         one picture (a VideoFrame, or an ImageBitmap; closed
//                                         here), tracked at width × height
//   {type: "stream", readable, run}       the track's frames themselves (numbered here), tracked
//                                         as they come while nothing else is sent; their poses
//                                         carry `run`
//   {type: "stop"}                        the stream's frames are no longer read
// and out:
//   {type: "ready"} | {type: "error", text} | {type: "log", level, text} | {type: "intrinsics", ok, text}
//   {type: "pose", frame, status, capturedAt, trackWidth, position, rotation, focal, principal,
//    trackerMs, workerMs}
// status: 0 no pose, 3 tracked, 4 held; position in metres and rotation (x, y, z, w) in the
// engine's camera frame; focal and principal point in the frame's pixels (what the pose was
// solved with); trackerMs the tracker alone, workerMs the whole frame here (its pixels read too).
"use strict";

importScripts("camera_tracker.js");

let tracker = null;
let canvas = null, context = null;
const loaded = CubestoryTracker({
  print: (line) => postMessage({ type: "log", level: 0, text: line }),
  printErr: (line) => postMessage({ type: "log", level: 1, text: line }),
}).then((module) => { tracker = module; }, (error) => {
  postMessage({ type: "error", text: "camera_tracker.wasm did not load: " + error });
});

function withText(text, fn) {
  const size = tracker.lengthBytesUTF8(text) + 1;
  const ptr = tracker._malloc(size);
  tracker.stringToUTF8(text, ptr, size);
  try {
    return fn(ptr);
  } finally {
    tracker._free(ptr);
  }
}

function open(message) {
  const failed = withText(message.xml, (ptr) => tracker._tracker_open(ptr, message.edgeMetres));
  if (failed) postMessage({ type: "error", text: tracker.UTF8ToString(tracker._tracker_error()) });
  else postMessage({ type: "ready" });
}

function intrinsics(message) {
  let ok = false;
  if (Array.isArray(message.matrix) && message.matrix.length === 9) {
    const distortion = Array.isArray(message.distortion) ? message.distortion.slice(0, 14) : [];
    const ptr = tracker._malloc(8 * (9 + Math.max(1, distortion.length)));
    tracker.HEAPF64.set(message.matrix.map(Number), ptr >> 3);
    tracker.HEAPF64.set(distortion.map(Number), (ptr >> 3) + 9);
    ok = !tracker._tracker_set_intrinsics(message.width | 0, message.height | 0, ptr, ptr + 72, distortion.length, 0);
    tracker._free(ptr);
  } else if (message.horizontalFieldOfViewDeg > 0 || message.defaultLens) {
    ok = !tracker._tracker_set_intrinsics(message.width | 0 || 1280, message.height | 0 || 720, 0, 0, 0,
      message.defaultLens ? 0 : Number(message.horizontalFieldOfViewDeg));
  }
  postMessage({ type: "intrinsics", ok, text: ok ? "" : "a size and a matrix with positive focal lengths are needed" });
}

// Where the frame's pixels lie: a video frame's luma plane is its gray picture as it stands; RGB
// frames (and ImageBitmaps, read through a canvas) are turned gray by the tracker.
const lumaFormats = new Set(["I420", "I420A", "I422", "I444", "NV12"]);
const rgbFormats = { RGBA: 1, RGBX: 1, BGRA: 2, BGRX: 2 };

async function pixelsOf(message) {
  const { width, height } = message;
  if (message.videoFrame) {
    const frame = message.videoFrame;
    try {
      const format = frame.format;
      if (!lumaFormats.has(format) && !(format in rgbFormats)) throw new Error(`frames of format ${format}`);
      const rect = frame.visibleRect;
      const size = frame.allocationSize();
      const buffer = tracker._tracker_frame_buffer(size);
      const layout = await frame.copyTo(tracker.HEAPU8.subarray(buffer, buffer + size));
      return { format: lumaFormats.has(format) ? 0 : rgbFormats[format], width: rect.width, height: rect.height,
        offset: layout[0].offset, stride: layout[0].stride };
    } finally {
      frame.close();
    }
  }
  if (!canvas || canvas.width !== width || canvas.height !== height) {
    canvas = new OffscreenCanvas(width, height);
    context = canvas.getContext("2d", { willReadFrequently: true });
  }
  context.drawImage(message.bitmap, 0, 0, width, height);
  message.bitmap.close();
  const pixels = context.getImageData(0, 0, width, height).data;
  const buffer = tracker._tracker_frame_buffer(pixels.length);
  tracker.HEAPU8.set(pixels, buffer);
  return { format: 1, width, height, offset: 0, stride: width * 4 };
}

// Frames with a longer side than this are scaled down for the tracker, to the second size (the
// page lays its picture out by the same rule, camera.js).
const largestSide = 1920, scaledSide = 1280;
function trackedSize(width, height) {
  const longest = Math.max(width, height);
  const scale = longest > largestSide ? scaledSide / longest : 1;
  return [Math.max(1, Math.round(width * scale)), Math.max(1, Math.round(height * scale))];
}

// capturedAt: when the frame was taken, in milliseconds since the epoch (performance.timeOrigin +
// performance.now() on either side).
async function frame(message) {
  const started = performance.now();
  const pixels = await pixelsOf(message);
  const tracking = performance.now();
  const [trackWidth, trackHeight] = message.videoFrame && !message.width ? trackedSize(pixels.width, pixels.height)
    : [Math.min(message.width, pixels.width), Math.min(message.height, pixels.height)];
  const status = tracker._tracker_process(pixels.format, pixels.width, pixels.height, pixels.offset, pixels.stride,
    trackWidth, trackHeight, message.capturedAt / 1000);
  const done = performance.now();
  if (status < 0) throw new Error(`a frame of ${pixels.width} × ${pixels.height} the tracker cannot take`);
  const at = tracker._tracker_result() >> 2;
  const r = tracker.HEAPF32.subarray(at, at + 12);
  postMessage({
    type: "pose", frame: message.frame, run: message.run, status, capturedAt: message.capturedAt, trackWidth,
    position: [r[1], r[2], r[3]], rotation: [r[4], r[5], r[6], r[7]],
    focal: [r[8], r[9]], principal: [r[10], r[11]],
    trackerMs: done - tracking, workerMs: done - started,
  });
}

// The camera's frames straight from its track (a MediaStreamTrackProcessor's stream, holding only
// the newest frame while one is tracked): read here one after the other. A frame's timestamp is
// the camera's own clock; it is put on ours by the smallest gap seen between a frame's timestamp
// and its arrival, so the wait of a frame held while the tracker was busy counts in its latency.
let pumping = 0;
async function pump(readable, start) {
  const run = ++pumping;
  const reader = readable.getReader();
  let offset = Infinity, number = 0;
  for (;;) {
    let result;
    try {
      result = await reader.read();
    } catch (error) {
      break;
    }
    if (result.done) break;
    const videoFrame = result.value;
    if (run !== pumping || !tracker) {
      videoFrame.close();
      break;
    }
    const arrived = performance.timeOrigin + performance.now();
    const stamp = videoFrame.timestamp / 1000;
    offset = Math.min(offset, arrived - stamp);
    await handle({ type: "frame", frame: ++number, videoFrame, width: 0, height: 0, capturedAt: stamp + offset, run: start });
  }
  reader.releaseLock();
}

async function handle(message) {
  if (!tracker) {
    if (message.bitmap) message.bitmap.close();
    if (message.videoFrame) message.videoFrame.close();
    return;
  }
  if (message.type === "open") open(message);
  else if (message.type === "intrinsics") intrinsics(message);
  else if (message.type === "frame") {
    try {
      await frame(message);
    } catch (error) {
      // A frame the tracker fails on is a frame without the cube; the next one is taken.
      const text = "Camera tracker: a frame was skipped (" + (error && error.message || error) + ")";
      if (!said.has(text)) postMessage({ type: "log", level: 1, text });
      said.add(text);
      postMessage({ type: "pose", frame: message.frame, run: message.run, status: 0, capturedAt: message.capturedAt, trackWidth: 0,
        position: [0, 0, 0], rotation: [0, 0, 0, 1], focal: [0, 0], principal: [0, 0], trackerMs: 0, workerMs: 0 });
    }
  }
}

// One message after another, a frame's asynchronous copy included.
let queue = Promise.resolve();
const said = new Set();  // each kind of failed frame is said once
onmessage = (event) => {
  const message = event.data;
  if (message.type === "stream") {
    // After what was sent before it (the cube's opening), beside what comes after.
    queue.then(() => loaded).then(() => pump(message.readable, message.run));
  } else if (message.type === "stop") {
    ++pumping;
  } else {
    queue = queue.then(() => loaded).then(() => handle(message));
  }
};
