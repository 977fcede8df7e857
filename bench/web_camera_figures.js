// The web camera's figures, in headless chromium on loopback, its fake camera playing a rendered
// 1280 × 720 video of the printed cube at 30 frames a second (`cubestory cube --video`: held,
// turned a quarter round, held, turned back, looped):
//   the tracker's time per frame in the page's worker (one thread: the worker's wasm has none
//   other) beside the native tracker's on the same video's frames, the time from a frame's
//   capture to its pose reaching the page, and the camera's files as served (compressed).
//   node bench/web_camera_figures.js NATIVE_ACCURACY_PROGRAM   (CUBESTORY_BINARY, CUBESTORY_WEB_SITE)
// NATIVE_ACCURACY_PROGRAM is bench/tracker_video_accuracy.cpp built natively. The video (about
// 170 MB) is made in a temporary folder and removed afterwards.
"use strict";
const { spawnSync } = require("child_process");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");

const source = path.resolve(__dirname, "..");
// The shared test helpers read these when they load.
process.env.CUBESTORY_BINARY = process.env.CUBESTORY_BINARY || path.join(source, "build/release/cubestory");
process.env.CUBESTORY_WEB_SITE = process.env.CUBESTORY_WEB_SITE || path.join(source, "build/web/site");
const { Browser } = require("../tests/web/devtools.js");
const { makeSite, serve } = require("../tests/web/browser_test.js");
const { buttons, press, toTheCameraPrompt, fakeCamera } = require("../tests/web/camera_test.js");

const binary = process.env.CUBESTORY_BINARY;
const native = process.argv[2];
const kFrames = 600;  // frames tracked in the page before its medians (over the last 300) are read

function servedBytes(url) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers: { "Accept-Encoding": "gzip, br" } }, (response) => {
      let bytes = 0;
      response.on("data", (d) => { bytes += d.length; });
      response.on("end", () => resolve(response.statusCode === 200 ? bytes : 0));
    }).on("error", reject);
  });
}

function run(program, args) {
  const r = spawnSync(program, args, { encoding: "utf8" });
  if (r.status !== 0) throw new Error(`${program} ${args.join(" ")}: ${r.stderr}${r.stdout}`);
  return r.stdout;
}

async function main() {
  if (!native || !fs.existsSync(native)) throw new Error(`no native tracker_video_accuracy program: ${native}`);
  if (!fs.existsSync(path.join(process.env.CUBESTORY_WEB_SITE, "camera_tracker.wasm")))
    throw new Error("the built site has no camera tracker (CUBESTORY_CAMERA=OFF?)");
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "cubestory-camera-figures-"));
  const site = makeSite([]);
  let server = null, browser = null;
  try {
    const video = path.join(dir, "turn.y4m"), truth = path.join(dir, "truth.csv");
    // Drawn through the lens the page takes for a camera it has no calibration of.
    run(binary, ["cube", "--dataset", path.join(source, "content/resources/FlennCube.xml"), "--video", video,
      "--truth", truth, "--video-size", "1280x720", "--fps", "30", "--seconds", "4", "--fov", "default"]);
    const nativeLine = run(native, [video, truth, "--fov", "default"]).trim();
    const nativeMs = Number(/median_ms (\S+)/.exec(nativeLine)[1]);

    let url;
    ({ server, url } = await serve(site));
    let download = 0;
    for (const name of ["camera.js", "camera_worker.js", "camera_tracker.js", "camera_tracker.wasm"])
      download += await servedBytes(url + name);

    browser = await Browser.launch({ args: fakeCamera(video) });
    const page = await browser.newPage({ width: 960, height: 540, mobile: true });
    await toTheCameraPrompt(page, url);
    await press(page, "Record your story", buttons.notNow);
    await page.waitForLine(/cube found/, 120);
    await page.waitFor(`window.cubestoryCamera.stats().framesTracked >= ${kFrames}`, 240);
    const s = await page.evaluate("window.cubestoryCamera.stats()");
    if (!(s.width === 1280 && s.height === 720)) throw new Error("the camera is not the video's 1280 × 720: " + JSON.stringify(s));

    console.log(`native  ${nativeLine}`);
    console.log(`page    frames ${s.framesTracked} (${s.frames}) poses ${s.posesTaken} stale ${s.posesStale} ` +
      `tracker_ms ${s.trackerMs.median} worker_ms ${s.workerMs.median} capture_to_pose_ms ${s.latencyMs.median} ` +
      `(medians of the last ${s.trackerMs.samples})`);
    console.log(`camera tracker per 720p frame with the cube in view, one thread: chromium's worker ` +
      `${s.trackerMs.median.toFixed(3)} ms (target < 6; the worker's whole frame ${s.workerMs.median.toFixed(3)} ms), ` +
      `native ${nativeMs.toFixed(3)} ms on the same video, page/native ${(s.trackerMs.median / nativeMs).toFixed(2)}`);
    console.log(`capture to pose at 30 frames a second: ${s.latencyMs.median.toFixed(3)} ms median ` +
      `(target < 16.7), last ${s.latencyMs.last.toFixed(3)} ms`);
    console.log(`the camera's files as served (tracker with OpenCV, worker, scripts): ${(download / 1e6).toFixed(3)} MB ` +
      `compressed (target < 3)`);
  } finally {
    if (browser) await browser.close();
    if (server) server.kill("SIGTERM");
    fs.rmSync(site, { recursive: true, force: true });
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
