// The web form with a camera, in a real headless chromium: its fake camera plays a video of the
// printed cube that `cubestory cube --video` renders (held facing the camera, turned a quarter
// round, held, turned back; looped by the browser), and the bundled app is played as a player
// would, from a fresh profile, by touch, through the browser's own camera prompt.
//   node tests/web/camera_test.js CASE    (CUBESTORY_BINARY, CUBESTORY_WEB_SITE, CUBESTORY_SOURCE_DIR;
//                                          CUBESTORY_VIDEO_DIR: where the videos are made)
// Exit 0 when the case holds; the reason otherwise. Waits are on transcript lines and generous:
// a page drawn in software on a loaded machine runs slowly, and nothing here times it.
"use strict";
const { spawnSync } = require("child_process");
const crypto = require("crypto");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { Browser } = require("./devtools.js");
const { decodePng } = require("./png.js");
const { check, makeSite, serve, inOrder, colourCensus, keepShot } = require("./browser_test.js");

const source = process.env.CUBESTORY_SOURCE_DIR || path.resolve(__dirname, "../..");
const binary = process.env.CUBESTORY_BINARY;
const builtSite = process.env.CUBESTORY_WEB_SITE;
const videoDir = process.env.CUBESTORY_VIDEO_DIR || path.join(os.tmpdir(), "cubestory-camera-videos");

// A video made by this build's `cubestory cube --video`, kept for the next case while neither
// the program nor the request changes (a video is tens of megabytes, made in a second or two).
function video(name, args) {
  const all = ["cube", "--dataset", path.join(source, "content/resources/FlennCube.xml"), ...args];
  const key = crypto.createHash("sha256").update(all.join(" ")).digest("hex").slice(0, 12);
  const file = path.join(videoDir, `${name}-${key}.y4m`);
  if (fs.existsSync(file) && fs.statSync(file).mtimeMs > fs.statSync(binary).mtimeMs) return file;
  fs.mkdirSync(videoDir, { recursive: true });
  const partial = file.replace(/\.y4m$/, ".partial.y4m");
  const made = spawnSync(binary, [...all, "--video", partial], { encoding: "utf8" });
  check(made.status === 0, `cubestory ${all.join(" ")} failed: ${made.stderr}${made.stdout}`);
  fs.renameSync(partial, file);
  return file;
}

// The page takes a camera it knows nothing of as having the default lens of its frames' shape,
// so the video is drawn through that lens. 15 frames a second keep the file and the page's work
// small; the front is held for 9.6 s of each 16 s loop, longer than the page takes to find the
// cube after the camera starts (the browser plays the file from its start when it opens it).
const turnVideo = () => video("turn", ["--motion", "turn", "--video-size", "640x360", "--fps", "15",
  "--seconds", "16", "--fov", "default"]);
const roomVideo = () => video("room", ["--motion", "none", "--video-size", "640x360", "--fps", "15",
  "--seconds", "8", "--fov", "default"]);

const fakeCamera = (file) => ["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream",
  `--use-file-for-fake-video-capture=${file}`];

// Where the bundled app's buttons are on a 960 × 540 page.
const buttons = {
  haveACube: [330, 410],    // the need-a-cube notice: "I have a cube"
  onTheCube: [480, 415],    // the title: "On the cube" (the fullscreen view)
  continue: [480, 410],     // the camera page: "Continue" (then the browser's prompt)
  notNow: [630, 410],       // the recording page: "Not now"
};

// The share of a screenshot's pixels in mid grays (the rendered camera picture has no colour).
function grayShare(png) {
  const { width, height, pixels } = decodePng(png);
  let gray = 0;
  for (let i = 0; i < width * height; ++i) {
    const r = pixels[4 * i], g = pixels[4 * i + 1], b = pixels[4 * i + 2];
    if (Math.max(r, g, b) - Math.min(r, g, b) < 8 && r > 30 && r < 230) gray++;
  }
  return gray / (width * height);
}

async function tap(page, [x, y]) {
  await page.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
  await new Promise((r) => setTimeout(r, 80));
  await page.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

const escape = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");

// Waits for the app's screen titled `title`, then taps `at` until the screen has gone (a screen
// that is still fading in does not take the first tap).
async function press(page, title, at) {
  await page.waitForLine(new RegExp(`screen: ${escape(title)}`), 120);
  const gone = new RegExp(`screen gone: ${escape(title)}`);
  for (let attempt = 0; ; ++attempt) {
    await tap(page, at);
    try {
      await page.waitForLine(gone, 3);
      return;
    } catch (e) {
      if (attempt >= 20) throw e;
    }
  }
}

// A fresh profile from the splash to the camera page's Continue, which opens the browser's prompt.
async function toTheCameraPrompt(page, url) {
  await page.goto(url);
  await press(page, "You need a story cube", buttons.haveACube);
  await press(page, "The Fallen Star", buttons.onTheCube);
  await press(page, "The story needs your camera", buttons.continue);
}

async function withBrowser(args, body) {
  const browser = await Browser.launch({ args });
  try {
    const page = await browser.newPage({ width: 960, height: 540, mobile: true });
    await body(page);
    check(page.exceptions.length === 0, "exceptions: " + page.exceptions.join("\n"));
  } finally {
    await browser.close();
  }
}

const cases = {
  // The video's cube is found, the garden opens its options while the front is held, and the
  // quarter turn takes one of them; the camera picture is behind the story.
  async camera_finds_the_cube_and_its_turn_chooses({ url }) {
    await withBrowser(fakeCamera(turnVideo()), async (page) => {
      await toTheCameraPrompt(page, url);
      await press(page, "Record your story", buttons.notNow);
      await page.waitForLine(/cube found/, 120);
      await page.waitForLine(/options: left "Carry the star into the woods", right "Ask the old owl for help"/, 180);
      await new Promise((r) => setTimeout(r, 1000));
      const shot = await keepShot(page, "camera-garden");
      const chose = await page.waitForLine(/chose (left|right) "[^"]*" by turning the cube/, 120);
      await page.waitForLine(/page (Woods|Owl)/, 30);
      // The garden may be made a moment before the cube is found: both come before its options.
      inOrder(page, [/cube found/, /options: left "Carry the star into the woods"/,
        /chose (left|right) "[^"]*" by turning the cube/, /page (Woods|Owl)/]);
      inOrder(page, [/page Garden \(narration/, /options: left/]);
      check(!/chose .* by the script/.test(page.consoleText()), "a script chose, not the camera");
      const stats = await page.evaluate("window.cubestoryCamera.stats()");
      check(stats.running && stats.width === 640 && stats.height === 360,
        "the camera's stream is not the video's 640 × 360: " + JSON.stringify(stats));
      check(stats.framesTracked > 30, "the tracker saw few frames: " + JSON.stringify(stats));
      // The video's room (gray: the rendered camera is gray) fills the screen around the page on
      // the cube, where the shell's own screens are a flat dark blue.
      const census = colourCensus(shot, []);
      const gray = grayShare(shot);
      check(census.distinct > 200, `the screen shows ${census.distinct} colours: no camera picture`);
      check(gray > 0.3, `the camera's gray room covers ${(gray * 100).toFixed(1)} % of the screen: no picture behind the story`);
      console.log(`camera: ${chose.text.trim()}; ${stats.framesTracked} frames tracked, ` +
        `tracker ${stats.trackerMs.median} ms, capture to pose ${stats.latencyMs.median} ms (medians)`);
    });
  },

  // The same room without the cube: the tracker works through the video again and again and the
  // cube is never reported found.
  async camera_without_a_cube_never_finds_it({ url }) {
    await withBrowser(fakeCamera(roomVideo()), async (page) => {
      await toTheCameraPrompt(page, url);
      await press(page, "Record your story", buttons.notNow);
      // 240 frames: two passes of the 8 s loop.
      await page.waitFor("window.cubestoryCamera.stats().framesTracked >= 240", 240);
      const stats = await page.evaluate("window.cubestoryCamera.stats()");
      check(stats.running, "the camera stopped: " + JSON.stringify(stats));
      check(!/cube found/.test(page.consoleText()), "the cube was found in a room without it:\n" + page.consoleText());
      // The first page may start out of sight; its options wait for the cube.
      check(!/options: /.test(page.consoleText()), "the first page offered its options without the cube");
    });
  },

  // The browser refuses the camera (its prompt answered no), or has none: the app's camera-off
  // page, and no cube.
  async camera_refused_or_missing_shows_the_camera_off_page({ url }) {
    const table = [
      ["the prompt answered no", ["--use-fake-device-for-media-stream", "--deny-permission-prompts",
        `--use-file-for-fake-video-capture=${turnVideo()}`], /Camera: the camera was not allowed/],
      // Headless, with no fake device, the browser has no camera at all.
      ["no camera", ["--use-fake-ui-for-media-stream"], /Camera: no camera was found/],
    ];
    for (const [what, args, why] of table) {
      await withBrowser(args, async (page) => {
        await toTheCameraPrompt(page, url);
        try {
          await page.waitForLine(/screen: The camera is turned off/, 60);
          await page.waitForLine(why, 10);
        } catch (e) {
          throw new Error(`${what}: ${e.message}`);
        }
        await new Promise((r) => setTimeout(r, 2000));
        check(!/cube found/.test(page.consoleText()), `${what}: the cube was found without a camera`);
        await keepShot(page, "camera-off-" + what.split(" ").join("-"));
      });
    }
  },
};

async function main() {
  const name = process.argv[2];
  if (name === "--list") {
    console.log(Object.keys(cases).join(" "));
    return;
  }
  check(cases[name], `no case "${name}"; the cases: ${Object.keys(cases).join(", ")}`);
  check(binary && builtSite, "CUBESTORY_BINARY and CUBESTORY_WEB_SITE must be set (./run test sets them)");
  check(fs.existsSync(path.join(builtSite, "camera_tracker.wasm")), `${builtSite} has no camera tracker (CUBESTORY_CAMERA=OFF?)`);
  const site = makeSite([]);
  const { server, url } = await serve(site);
  try {
    await cases[name]({ url });
    console.log(`${name}: passed`);
  } finally {
    server.kill("SIGTERM");
    fs.rmSync(site, { recursive: true, force: true });
  }
}

// The camera's figures (bench/web_camera_figures.js) play the app the same way.
module.exports = { buttons, press, toTheCameraPrompt, fakeCamera };

if (require.main === module) {
  main().catch((e) => {
    console.error(e.stack || String(e));
    process.exit(1);
  });
}
