// The page's camera calibration in a real headless chromium, the camera a fake one playing a
// video of the calibration board (`cubestory calibrate --board-video`, made here):
//   node tests/web/calibration_test.js    (CUBESTORY_BINARY, CUBESTORY_WEB_SITE)
// ?calibrate collects the views, fits the lens the video was drawn through and keeps it for the
// camera's label in the data folder (IndexedDB); the story's page then finds it there for that
// camera (and its tracker is given it when the story starts the camera), and the default lens
// for another; a calibration kept by a page opened earlier keeps
// another tab's later save; ?board shows the board.
"use strict";
const { spawn, execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { Browser } = require("./devtools.js");

const binary = process.env.CUBESTORY_BINARY;
const builtSite = process.env.CUBESTORY_WEB_SITE;
const shots = process.env.CUBESTORY_WEB_SHOTS || "";  // set: screenshots are kept there

function check(condition, what) {
  if (!condition) throw new Error(what);
}

function serve(site) {
  return new Promise((resolve, reject) => {
    const server = spawn(binary, ["serve", "--web", site, "--port", "0"], { stdio: ["ignore", "pipe", "pipe"] });
    let out = "", err = "";
    server.stderr.on("data", (d) => { err += d; });
    server.stdout.on("data", (d) => {
      out += d;
      const m = /Serving .* on (http:\/\/127\.0\.0\.1:\d+\/)/.exec(out);
      if (m) resolve({ server, url: m[1] });
    });
    server.on("exit", (code) => reject(new Error(`cubestory serve exited (${code}): ${err}`)));
  });
}

async function main() {
  check(binary && builtSite, "CUBESTORY_BINARY and CUBESTORY_WEB_SITE must be set (./run test sets them)");
  if (!fs.existsSync(path.join(builtSite, "camera_calibration.wasm"))) {
    console.log("calibration: skipped (the web build has no camera tracker)");
    return;
  }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "cubestory-calibration-"));
  const video = path.join(dir, "board.y4m");
  // 480 × 360, 6 places: about 7 MB, played in a loop.
  const made = execFileSync(binary, ["calibrate", "--board-video", video, "--views", "6", "--video-size", "480x360"], { encoding: "utf8" });
  const focal = Number(/focal length ([\d.]+) px/.exec(made)[1]);
  // The site with the tests' scripts beside it (tests/).
  const site = path.join(dir, "site");
  fs.cpSync(builtSite, site, { recursive: true });
  fs.cpSync(path.join(__dirname, "fixtures"), path.join(site, "tests"), { recursive: true });
  const { server, url } = await serve(site);
  const browser = await Browser.launch({ args: ["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream",
    `--use-file-for-fake-video-capture=${video}`] });
  try {
    const page = await browser.newPage({ width: 480, height: 800, mobile: true });
    await page.goto(url + "?calibrate&views=6");
    const camera = await page.waitForLine(/^Calibration: camera "(.*)" at 480 × 360$/, 60);
    const label = /"(.*)"/.exec(camera.text)[1];
    await page.waitForLine(/^Calibration: view 2 of 6 taken$/, 90);
    if (shots) await page.screenshot(path.join(shots, "calibration-views.png"));
    const done = await page.waitForLine(/^Calibration: (done|failed)/, 120);
    check(/^Calibration: done: 480 × 360, error [\d.]+ px over 6 views/.test(done.text), done.text + "\n" + page.consoleText());
    const found = Number(/focal length ([\d.]+) px/.exec(done.text)[1]);
    check(Math.abs(found - focal) < focal * 0.03, `focal length ${found} px, drawn through ${focal} px`);
    check(done.text.endsWith(`kept for camera "${label}"`), done.text);
    check(await page.evaluate("document.querySelector('#calibration .step.done') !== null"), "the screen does not say it is done");
    if (shots) await page.screenshot(path.join(shots, "calibration-done.png"));

    // The story's page: the kept calibration for this camera (after IndexedDB kept it), the
    // default lens for another.
    await page.goto(url);
    await page.waitFor("window.Module && Module.cubestoryReady && window.cubestoryStartedAt > 0", 60);
    const lens = await page.evaluate(`cubestoryCameraLens.lensFor(${JSON.stringify(label)}, 480, 360)`);
    check(lens.calibrated && Math.abs(lens.matrix[0] - found) < 0.1, "the kept calibration: " + JSON.stringify(lens));
    const half = await page.evaluate(`cubestoryCameraLens.lensFor(${JSON.stringify(label)}, 240, 180)`);
    check(half.calibrated && Math.abs(half.matrix[0] - found / 2) < 0.1, "scaled to 240 × 180: " + JSON.stringify(half));
    const other = await page.evaluate(`cubestoryCameraLens.lensFor("Another camera", 1280, 720)`);
    check(!other.calibrated && other.form === "16:9" && Math.abs(other.horizontalDeg - 64) < 0.01, "another camera: " + JSON.stringify(other));

    // The story with the camera: the tracker is given the kept calibration at its start.
    if (fs.existsSync(path.join(builtSite, "camera.js")) && fs.existsSync(path.join(site, "tests/camera_on_the_cube.yaml"))) {
      await page.goto(url + "?script=tests/camera_on_the_cube.yaml&camera=on");
      const given = await page.waitForLine(/^Camera ".*": (its calibration|no calibration kept)/, 90);
      check(given.text.startsWith(`Camera "${label}": its calibration (`), "the tracker's lens: " + given.text);
      const degrees = 2 * Math.atan(240 / found) * 180 / Math.PI;
      check(given.text.includes(`(${degrees.toFixed(1)}° × `), `${given.text}: not the kept ${degrees.toFixed(1)}° across`);
      await page.waitFor("cubestoryCamera.stats().posesTaken >= 5", 60);
      console.log("calibration: the story's tracker: " + given.text);
      check(!/refused|is not used/.test(page.consoleText()), "the lens was refused:\n" + page.consoleText());
    }

    // A calibration kept by a page opened earlier than another tab's last save does not put the
    // data folder back as it was when it opened: the other tab's file stays.
    const early = await browser.newPage({ width: 480, height: 800, mobile: true });
    await early.goto(url + "?board");
    await early.waitFor("window.Module && Module.cubestoryReady", 60);
    await page.evaluate(`FS.writeFile("/data/other-tab.txt", "saved"); Module.cubestoryFlushData(); true`);
    await page.waitFor(`new Promise((done) => FS.syncfs(true, () => done(true)))`, 10);
    const keptLate = await early.evaluate(`cubestoryCameraLens.keep({camera: "Late camera", image_width: 640, image_height: 480,
      camera_matrix: [500, 0, 320, 0, 500, 240, 0, 0, 1], distortion_coefficients: [], rms_reprojection_error: 0.5})`);
    check(keptLate === "", "the late calibration was not kept: " + keptLate);
    await page.reload();
    await page.waitFor("window.Module && Module.cubestoryReady", 60);
    check(await page.evaluate(`FS.analyzePath("/data/other-tab.txt").exists`), "the other tab's file is gone");
    check(await page.evaluate(`cubestoryCameraLens.lensFor("Late camera", 640, 480).calibrated`), "the late calibration is not there");
    check(await page.evaluate(`cubestoryCameraLens.lensFor(${JSON.stringify(label)}, 480, 360).calibrated`), "the first calibration is gone");

    await page.goto(url + "?board");
    await page.waitForLine(/^Calibration: the board, \d+ × \d+$/, 60);
    if (shots) await page.screenshot(path.join(shots, "calibration-board.png"));
    check(!page.console.some((c) => c.type === "error"), "errors on the page:\n" + page.consoleText());
    console.log("calibration: passed");
  } finally {
    await browser.close();
    server.kill("SIGTERM");
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
