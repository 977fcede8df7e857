// The web form's figures, measured in headless chromium on loopback (`./run bench` runs this after
// the C++ benchmarks; `node bench/web_figures.js` with CUBESTORY_BINARY and CUBESTORY_WEB_SITE):
//   the program's, the camera tracker's and the whole site's size as served (compressed where the
//   server compresses),
//   navigation to the app's first frame (its splash), a steady 2D story frame over 600 frames
//   (the app's logic and the draw submission, timed in the page), the app's logic per frame in the
//   page against the native headless run of the same script, and the wasm heap in use after 10
//   and after 100 page changes.
"use strict";
const { spawn, execFileSync } = require("child_process");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const { Browser } = require("../tests/web/devtools.js");

const source = path.resolve(__dirname, "..");
const binary = process.env.CUBESTORY_BINARY || path.join(source, "build/release/cubestory");
const builtSite = process.env.CUBESTORY_WEB_SITE || path.join(source, "build/web/site");
const wait = (ms) => new Promise((r) => setTimeout(r, ms));

function get(url, headers) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (response) => {
      let bytes = 0;
      response.on("data", (d) => { bytes += d.length; });
      response.on("end", () => resolve({ status: response.statusCode, bytes }));
    }).on("error", reject);
  });
}

function serve(site) {
  return new Promise((resolve, reject) => {
    const server = spawn(binary, ["serve", "--web", site, "--port", "0"], { stdio: ["ignore", "pipe", "inherit"] });
    let out = "";
    server.stdout.on("data", (d) => {
      out += d;
      const m = /on (http:\/\/127\.0\.0\.1:\d+\/)/.exec(out);
      if (m) resolve({ server, url: m[1] });
    });
    server.on("exit", (code) => reject(new Error("cubestory serve exited " + code)));
  });
}

function files(dir) {
  const all = [];
  for (const name of fs.readdirSync(dir)) {
    const p = path.join(dir, name);
    if (fs.statSync(p).isDirectory()) all.push(...files(p));
    else all.push(p);
  }
  return all;
}

// The restart button of 2D mode, pressed `count` times: each press is a page change (the garden
// made anew).
function restartScript(count) {
  const lines = [
    'device: {width: 960, height: 540, dpi: 180, orientation: landscapeLeft, model: "Pixel 7", platform: android}',
    "network: {reachable: false}", 'prefs: {CubePagePop: "done"}',
    "permissions: {CAMERA: granted, READ_EXTERNAL_STORAGE: granted, RECORD_AUDIO: granted}",
    "stop: {seconds: 600}", "events:",
    '  - {at: 4.0, click: {object: "IntroCanvas/TitleScreen/Buttons/Play2DButton"}}'];
  for (let i = 0; i < count; ++i) lines.push(`  - {at: ${(6 + i * 0.4).toFixed(1)}, click: {object: "Canvas/RestartButton"}}`);
  return lines.join("\n") + "\n";
}

async function main() {
  const site = fs.mkdtempSync(path.join(os.tmpdir(), "cubestory-figures-"));
  fs.cpSync(builtSite, site, { recursive: true });
  fs.cpSync(path.join(source, "tests/web/fixtures"), path.join(site, "tests"), { recursive: true });
  fs.writeFileSync(path.join(site, "tests/restarts.yaml"), restartScript(100));
  const { server, url } = await serve(site);
  const browser = await Browser.launch();
  const figures = {};
  try {
    // Sizes as served.
    const wasm = await get(url + "cubestory.wasm", { "Accept-Encoding": "gzip, br" });
    figures["wasm as served (MB)"] = wasm.bytes / 1e6;
    // The camera's own files (its worker's tracker with OpenCV), when the build has them.
    let camera = 0;
    for (const name of ["camera.js", "camera_worker.js", "camera_tracker.js", "camera_tracker.wasm"]) {
      if (!fs.existsSync(path.join(site, name))) continue;
      camera += (await get(url + name, { "Accept-Encoding": "gzip, br" })).bytes;
    }
    if (camera) figures["camera tracker download as served (MB)"] = camera / 1e6;
    let total = 0;
    for (const f of files(site).filter((p) => !p.includes(path.sep + "tests" + path.sep))) {
      const r = await get(url + path.relative(site, f).split(path.sep).join("/"), { "Accept-Encoding": "gzip, br" });
      total += r.bytes;
    }
    figures["whole site as served (MB)"] = total / 1e6;

    // Navigation to the first frame, each with a fresh page (the browser's cache is warm after the
    // first; the first is the cold figure).
    const firsts = [];
    for (let i = 0; i < 3; ++i) {
      const page = await browser.newPage({ width: 960, height: 540 });
      await page.send("Network.enable");
      await page.send("Network.setCacheDisabled", { cacheDisabled: i === 0 });
      await page.goto(url);
      firsts.push(await page.waitFor("window.cubestoryFirstFrameAt", 30));
      if (i === 0) {
        figures["  program ready to run (ms)"] = await page.evaluate("window.cubestoryMainAt");
        figures["  first scene loaded (ms)"] = await page.evaluate("window.cubestoryStartedAt");
      }
      await page.send("Page.close").catch(() => {});
    }
    figures["navigation to splash, cold cache (ms)"] = firsts[0];
    figures["navigation to splash, warm cache (ms)"] = Math.min(...firsts.slice(1));

    // A steady 2D frame: the garden in 2D mode, 600 frames after it began.
    const page = await browser.newPage({ width: 960, height: 540 });
    await page.goto(url + "?script=tests/two_d_mode.yaml");
    await page.waitForLine(/page Garden/, 60);
    const startFrames = await page.evaluate("Module._cubestory_figure(2)");
    await page.waitFor(`Module._cubestory_figure(2) >= ${startFrames + 620}`, 60);
    const frame = await page.evaluate("Module._cubestory_figure(0)");
    const submit = await page.evaluate("Module._cubestory_figure(1)");
    figures["2D frame in the page, mean of 600 (ms)"] = frame;
    const draw = await page.evaluate("Module._cubestory_figure(5)");
    figures["  of which drawing (ms)"] = draw;
    figures["  of which handing the draws to WebGL (ms)"] = submit;
    figures["  slowest of the 600 (ms)"] = await page.evaluate("Module._cubestory_figure(4)");
    const webLogic = await page.evaluate("Module._cubestory_figure(6)");
    const webLogicMedian = await page.evaluate("Module._cubestory_figure(7)");

    // The same script natively, headless: the app's logic per frame from two run lengths.
    const timed = (frames) => {
      const start = process.hrtime.bigint();
      execFileSync(binary, ["play", "--headless", "--content", path.join(source, "content"), "--data",
        fs.mkdtempSync(path.join(os.tmpdir(), "cubestory-native-")), "--script",
        path.join(source, "tests/web/fixtures/two_d_mode.yaml"), "--frames", String(frames)], { stdio: "ignore" });
      return Number(process.hrtime.bigint() - start) / 1e6;
    };
    const nativeLogic = (timed(10800) - timed(600)) / 10200;
    figures["app logic per frame: web, the world's step less drawing (ms)"] = webLogic;
    figures["app logic per frame: native headless (ms)"] = nativeLogic;
    figures["app logic wasm/native ratio"] = webLogic / nativeLogic;
    // The mean includes the frames that decode a coming page's files, which natively run on
    // worker threads: the median leaves them out.
    figures["app logic per frame: web, median (ms)"] = webLogicMedian;
    figures["app logic wasm/native ratio, median"] = webLogicMedian / nativeLogic;

    // The heap after 10 and after 100 page changes.
    const heapPage = await browser.newPage({ width: 960, height: 540 });
    await heapPage.goto(url + "?script=tests/restarts.yaml");
    const changes = () => heapPage.console.filter((c) => /page Garden/.test(c.text)).length;
    const heapAfter = async (n) => {
      const deadline = Date.now() + 120000;
      while (changes() < n + 1 && Date.now() < deadline) await wait(50);
      await wait(300);
      return heapPage.evaluate("Module._cubestory_figure(3)");
    };
    const after10 = await heapAfter(10);
    const after100 = await heapAfter(100);
    figures["page changes seen"] = changes() - 1;
    figures["heap in use after 10 page changes (MB)"] = after10 / 1e6;
    figures["heap in use after 100 page changes (MB)"] = after100 / 1e6;
    figures["heap growth 10 -> 100 (%)"] = (100 * (after100 - after10)) / after10;
  } finally {
    await browser.close();
    server.kill("SIGTERM");
    fs.rmSync(site, { recursive: true, force: true });
  }
  for (const [name, value] of Object.entries(figures)) console.log(`${name.padEnd(62)} ${value.toFixed(3)}`);
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
