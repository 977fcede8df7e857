// The web form in a real headless chromium, served by `cubestory serve --web` on loopback:
//   node tests/web/browser_test.js CASE    (CUBESTORY_BINARY, CUBESTORY_WEB_SITE, CUBESTORY_SOURCE_DIR)
// Each case copies the built site into a temporary folder with the test's scripts and content
// folders beside it, serves it and plays it with a fresh browser profile. The app's transcript is
// read from the browser's console. Exit 0 when the case holds; the reason otherwise.
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { Browser } = require("./devtools.js");
const { decodePng } = require("./png.js");

const source = process.env.CUBESTORY_SOURCE_DIR || path.resolve(__dirname, "../..");
const binary = process.env.CUBESTORY_BINARY;
const builtSite = process.env.CUBESTORY_WEB_SITE;
const shots = process.env.CUBESTORY_WEB_SHOTS || "";  // set: screenshots are kept there

function check(condition, what) {
  if (!condition) throw new Error(what);
}

// The site with tests/ (the scripts) and the content folders a case names.
function makeSite(extraContent) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "cubestory-site-"));
  fs.cpSync(builtSite, dir, { recursive: true });
  fs.cpSync(path.join(__dirname, "fixtures"), path.join(dir, "tests"), { recursive: true });
  for (const [name, from, spoil] of extraContent) {
    const target = path.join(dir, name);
    fs.cpSync(from, target, { recursive: true });
    listContent(target);
    if (spoil) spoil(target);
  }
  return dir;
}

function listContent(dir) {
  const files = [];
  const walk = (d) => {
    for (const name of fs.readdirSync(d).sort()) {
      const p = path.join(d, name);
      if (fs.statSync(p).isDirectory()) walk(p);
      else if (name !== "files.json") files.push([path.relative(dir, p).split(path.sep).join("/"), fs.statSync(p).size]);
    }
  };
  walk(dir);
  fs.writeFileSync(path.join(dir, "files.json"), JSON.stringify({ files }));
}

function serve(site, how = "--web") {
  return new Promise((resolve, reject) => {
    const server = spawn(binary, ["serve", how, site, "--port", "0"], { stdio: ["ignore", "pipe", "pipe"] });
    let out = "", err = "";
    server.stderr.on("data", (d) => { err += d; });
    server.stdout.on("data", (d) => {
      out += d;
      const m = /Serving .* on (http:\/\/127\.0\.0\.1:\d+)\/?\n/.exec(out);
      if (m) resolve({ server, url: m[1] + "/", output: () => out });
    });
    server.on("exit", (code) => reject(new Error(`cubestory serve exited (${code}): ${err}`)));
  });
}

// The transcript's lines in order: each pattern must match a line after the previous one's.
function inOrder(page, patterns) {
  const lines = page.console.map((c) => c.text);
  let at = 0;
  for (const p of patterns) {
    const i = lines.findIndex((l, k) => k >= at && p.test(l));
    check(i >= 0, `no transcript line ${p} after line ${at}; the console:\n${lines.join("\n")}`);
    at = i + 1;
  }
}

// What a screenshot shows: how many distinct colours (a blank or one-colour page has few) and how
// many pixels are near each of the given colours.
function colourCensus(png, wanted) {
  const { width, height, pixels } = decodePng(png);
  const distinct = new Set();
  const near = wanted.map(() => 0);
  for (let i = 0; i < width * height; ++i) {
    const r = pixels[4 * i], g = pixels[4 * i + 1], b = pixels[4 * i + 2];
    distinct.add((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
    wanted.forEach(([wr, wg, wb], k) => {
      if (Math.abs(r - wr) + Math.abs(g - wg) + Math.abs(b - wb) < 60) near[k]++;
    });
  }
  return { distinct: distinct.size, near, total: width * height };
}

// The bounding box of a screenshot's pixels near a colour, below the row `fromY`; null when none.
function boxOfColour(png, [wr, wg, wb], fromY = 0) {
  const { width, height, pixels } = decodePng(png);
  let box = null;
  for (let y = fromY; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      const i = 4 * (y * width + x);
      if (Math.abs(pixels[i] - wr) + Math.abs(pixels[i + 1] - wg) + Math.abs(pixels[i + 2] - wb) > 12) continue;
      if (!box) box = { minX: x, maxX: x, minY: y, maxY: y };
      box.minX = Math.min(box.minX, x); box.maxX = Math.max(box.maxX, x);
      box.minY = Math.min(box.minY, y); box.maxY = Math.max(box.maxY, y);
    }
  return box;
}

async function keepShot(page, name) {
  const png = await page.screenshot(shots ? path.join(shots, name + ".png") : undefined);
  return png;
}

// nginx with the shipped configuration (deploy/nginx/cubestory-web-*.conf, its include paths
// pointed at the repository's copies) serving `site` on a free loopback port, as a child process
// with everything it writes under its own prefix.
async function startNginx(site) {
  const nginx = ["/usr/sbin/nginx", "/usr/local/sbin/nginx"].find((p) => fs.existsSync(p));
  check(nginx, "no nginx (./run installs nginx-light)");
  const prefix = fs.mkdtempSync(path.join(os.tmpdir(), "cubestory-nginx-"));
  fs.mkdirSync(path.join(prefix, "tmp"));
  for (const name of ["cubestory-web-headers.conf", "cubestory-web-locations.conf"]) {
    const text = fs.readFileSync(path.join(source, "deploy/nginx", name), "utf8");
    fs.writeFileSync(path.join(prefix, name), text.split("/etc/nginx/cubestory/").join(prefix + "/"));
  }
  const port = 20000 + Math.floor(Math.random() * 20000);
  const tmp = path.join(prefix, "tmp");
  fs.writeFileSync(path.join(prefix, "nginx.conf"), [
    "worker_processes 1;", "daemon off;", `pid ${prefix}/nginx.pid;`, `error_log ${prefix}/error.log warn;`,
    "events { worker_connections 128; }", "http {", "  include /etc/nginx/mime.types;", "  access_log off;",
    `  client_body_temp_path ${tmp}; proxy_temp_path ${tmp}; fastcgi_temp_path ${tmp}; uwsgi_temp_path ${tmp}; scgi_temp_path ${tmp};`,
    `  server { listen 127.0.0.1:${port}; root ${site}; include ${prefix}/cubestory-web-locations.conf; }`, "}", ""].join("\n"));
  const args = ["-p", prefix, "-c", path.join(prefix, "nginx.conf"), "-e", path.join(prefix, "error.log")];
  // Run by root, nginx hands its workers to "nobody", who cannot read the test's folders.
  if (process.getuid && process.getuid() === 0) args.push("-g", "user root;");
  const child = spawn(nginx, args, { stdio: "ignore" });
  const url = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 200; ++i) {
    if (child.exitCode !== null) break;
    if (await get(url).then(() => true, () => false)) return { child, url, prefix };
    await new Promise((r) => setTimeout(r, 25));
  }
  child.kill("SIGKILL");
  throw new Error("nginx did not start: " + fs.readFileSync(path.join(prefix, "error.log"), "utf8"));
}

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    require("http").get(url, { headers }, (response) => {
      const parts = [];
      response.on("data", (d) => parts.push(d));
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(parts) }));
    }).on("error", reject);
  });
}

const cases = {
  // Both servers of the site answer with the types, the isolation headers and the compression the
  // page needs, and the page plays from nginx with the shipped configuration.
  async servers_send_what_the_page_needs({ page, url, site }) {
    const nginx = await startNginx(site);
    try {
      for (const base of [url, nginx.url]) {
        const table = [
          ["cubestory.wasm", /^application\/wasm$/, true],
          ["cubestory.js", /javascript/, true],
          ["", /^text\/html/, true],
          ["content/files.json", /^application\/json/, true],
          ["content/app.yaml", /^text\/yaml/, false],
          ["content/resources/Audio/Music/Night.ogg", /^audio\/ogg$/, false],
        ];
        for (const [file, type, compressed] of table) {
          const r = await get(base + file, { "Accept-Encoding": "gzip" });
          const where = `${base}${file}`;
          check(r.status === 200, `${where}: HTTP ${r.status}`);
          check(type.test(r.headers["content-type"] || ""), `${where}: Content-Type ${r.headers["content-type"]}`);
          check(r.headers["cross-origin-opener-policy"] === "same-origin", `${where}: no Cross-Origin-Opener-Policy`);
          check(r.headers["cross-origin-embedder-policy"] === "require-corp", `${where}: no Cross-Origin-Embedder-Policy`);
          if (compressed) check(r.headers["content-encoding"] === "gzip", `${where}: not compressed`);
        }
        const missing = await get(base + "content/no-such-file.yaml");
        check(missing.status === 404, `${base}: a missing file answered ${missing.status}`);
        const outside = await get(base + "../../etc/passwd");
        check(outside.status === 404 || outside.status === 400, `${base}: a path out of the site answered ${outside.status}`);
      }
      await page.goto(nginx.url + "?content=story-fixture/");
      await page.waitForLine(/page Gate \(narration 1\.5 s\)/, 60);
      check(await page.evaluate("crossOriginIsolated"), "the page served by nginx is not cross-origin isolated");
    } finally {
      nginx.child.kill("SIGTERM");
      fs.rmSync(nginx.prefix, { recursive: true, force: true });
    }
  },

  // Splash, title, both permission pages, the cube in view, the first page and a choice, as the
  // transcript tells them; the page on the cube drawn in its colours.
  async bundled_app_to_a_choice({ page, url }) {
    await page.goto(url + "?script=tests/to_first_page.yaml");
    await page.waitForLine(/chose left "Carry the star into the woods"/, 90);
    // The lines of one frame reach the console one by one: the last one awaited before the order.
    await page.waitForLine(/page Woods/, 10);
    inOrder(page, [/Set To Run mode/, /Process Should Done/, /cube found/, /page Garden \(narration/,
      /options: left "Carry the star into the woods", right "Ask the old owl for help"/,
      /chose left "Carry the star into the woods" by the script's choose event/, /page Woods/]);
    await new Promise((r) => setTimeout(r, 1500));
    const census = colourCensus(await keepShot(page, "bundled-woods"), [[232, 110, 50], [40, 70, 60]]);
    check(census.distinct > 200, `the page shows ${census.distinct} colours: blank or flat`);
    check(census.near[0] > 200, `no fox orange on the woods page (${census.near[0]} pixels)`);
    check(census.near[1] > census.total / 20, `no forest green on the woods page (${census.near[1]} pixels)`);
    check(page.exceptions.length === 0, "exceptions: " + page.exceptions.join("\n"));
  },

  // 2D mode from the title; the garden's left option taken by a finger swiping rightwards across
  // the page (the page moves away from the side it takes).
  async two_d_mode_by_touch_swipes({ page, url }) {
    await page.goto(url + "?script=tests/two_d_mode.yaml");
    await page.waitForLine(/options: left "Carry the star into the woods"/, 90);
    // The options' neighbours are read and decoded in the frames after they open (a frame that
    // may take long on a busy machine, while the page queues a whole swipe for the next one):
    // the finger comes once the page has run on for a while.
    const frames = await page.evaluate("Module._cubestory_figure(2)");
    await page.waitFor(`Module._cubestory_figure(2) >= ${frames + 40}`, 30);
    await page.swipe([250, 270], [720, 270], 1.0, 25, 0.5);
    await page.waitForLine(/chose left "Carry the star into the woods"/, 15);
    await page.waitForLine(/page Woods/, 10);
    check(!/by the script's choose event/.test(page.consoleText()), "the script chose, not the finger");
  },

  // A notch and a gesture bar, as the browser reports them (env(safe-area-inset-*), emulated over
  // the DevTools protocol): the first start's need-a-cube page, centred in what the insets leave,
  // moves its buttons half the left inset to the right and half the bottom one up. The insets are
  // read while the app runs, as a phone turned or a bar shown changes them.
  async safe_area_insets_move_the_buttons({ page, url }) {
    const blue = [79, 120, 199];  // the page's main button
    await page.goto(url);
    let before = null;
    for (let i = 0; i < 600 && !before; ++i) {
      await new Promise((r) => setTimeout(r, 100));
      before = boxOfColour(await page.screenshot(), blue, 250);
    }
    check(before, "the need-a-cube page never showed its button");
    // A moment more for the page's fade, then the button as it stands.
    await new Promise((r) => setTimeout(r, 1500));
    before = boxOfColour(await keepShot(page, "safe-area-none"), blue, 250);
    await page.send("Emulation.setSafeAreaInsetsOverride", { insets: { top: 0, left: 120, right: 0, bottom: 40 } });
    let after = null;
    for (let i = 0; i < 100; ++i) {
      await new Promise((r) => setTimeout(r, 100));
      after = boxOfColour(await page.screenshot(), blue, 250);
      if (after && after.minX - before.minX >= 55) break;
    }
    await keepShot(page, "safe-area-notched");
    const moved = `the button at x ${before.minX}..${before.maxX}, y ${before.minY}..${before.maxY} before, ` +
      (after ? `x ${after.minX}..${after.maxX}, y ${after.minY}..${after.maxY} after` : "gone after");
    check(after && Math.abs(after.minX - before.minX - 60) <= 3 && Math.abs(after.maxX - before.maxX - 60) <= 3,
      "a left inset of 120 px did not move the button 60 px right: " + moved);
    check(Math.abs(before.minY - after.minY - 20) <= 3, "a bottom inset of 40 px did not move the button 20 px up: " + moved);
    check(page.exceptions.length === 0, "exceptions: " + page.exceptions.join("\n"));
  },

  // An ending reached on the first visit is remembered after a reload: the garden then offers the
  // moth, which only someone who helped a star home meets. The data folder is on IndexedDB.
  async reload_keeps_story_variables({ page, url }) {
    await page.goto(url + "?script=tests/to_an_ending.yaml");
    const first = await page.waitForLine(/options: .*"Ask the old owl for help"/, 90);
    check(!/silver moth/.test(first.text), "a fresh profile already knew the moth: " + first.text);
    await page.waitForLine(/page Lantern/, 150);
    await new Promise((r) => setTimeout(r, 1500));
    await page.reload();
    const again = await page.waitForLine(/options: .*"Ask the old owl for help"/, 90);
    check(/down "Follow the silver moth"/.test(again.text), "the reload forgot the helped star: " + again.text);
  },

  // Another content folder served beside the site; one whose file list names paths out of the
  // folder plays without them.
  async second_content_folder({ page, url }) {
    await page.goto(url + "?content=story-fixture/");
    await page.waitForLine(/page Gate \(narration 1\.5 s\)/, 60);
    await page.waitForLine(/"A gate stands at the edge of the wood\."/, 5);
    await page.goto(url + "?content=outside-story/");
    await page.waitForLine(/page Gate \(narration 1\.5 s\)/, 60);
    const warnings = page.console.filter((c) => /is not a file of the folder; left out/.test(c.text));
    check(warnings.length === 2, "the entries out of the folder were not refused:\n" + page.consoleText());
    check(!(await page.evaluate("FS.analyzePath('/data/prefs.store').exists && FS.stat('/data/prefs.store').size === 5")),
      "a listed path out of the folder replaced the preference store");
  },

  // The page from one origin, its data and configuration server on another port (another origin):
  // the dataset's version check, the headset library's download and the configuration reach the
  // app, and the isolated page stays isolated.
  async updates_from_a_data_server_on_another_port({ page, url, site }) {
    const data = fs.mkdtempSync(path.join(os.tmpdir(), "cubestory-data-"));
    const write = (file, bytes) => {
      fs.mkdirSync(path.dirname(path.join(data, file)), { recursive: true });
      fs.writeFileSync(path.join(data, file), bytes);
    };
    const fixture = path.join(source, "tests/fixtures/sdk");
    write("multicube/version.txt", "2\n");  // the bundled dataset's own version
    write("headsets/version.txt", "web-1\n");
    write("headsets/Voyager.thumb", fs.readFileSync(path.join(fixture, "resources/FlennThumb.bytes")));
    write("headsets/Voyager.conf", JSON.stringify({ headsetList: [{ size: { x: 4, y: 4 }, positions: { x: 5, y: 0 },
      distortionCoefficients: { x: 0.3, y: 0.1 } }] }));
    write("conf/PBSDK/config.txt", "Version=3\nUpdateFrequency=24\n");
    const { server: dataServer, url: dataUrl, output: requests } = await serve(data, "--root");
    try {
      const origin = dataUrl.replace(/\/$/, "");
      check(origin !== url.replace(/\/$/, ""), "the data server shares the page's origin");
      const content = path.join(site, "remote-sdk");
      fs.cpSync(fixture, content, { recursive: true });
      const app = fs.readFileSync(path.join(content, "app.yaml"), "utf8").split("http://127.0.0.1:9").join(origin);
      fs.writeFileSync(path.join(content, "app.yaml"), app);
      listContent(content);
      await page.goto(url + "?content=remote-sdk/");
      // What arrived is in the data folder: the new headset and the configuration's cache.
      await page.waitFor("FS.analyzePath('/data/pbsdkdata/headset/conf/Voyager.conf').exists", 60);
      await page.waitFor("FS.analyzePath('/data/PBSK/PBSDK').exists", 60);
      check(/GET \/PBSDK\/MULTICUBE\/\?action=version 200/.test(requests()), "no dataset check:\n" + requests());
      check(await page.evaluate("crossOriginIsolated"), "the page is no longer cross-origin isolated");
      check(!/Failed to fetch/.test(page.consoleText()), "a request failed:\n" + page.consoleText());
    } finally {
      dataServer.kill("SIGTERM");
      fs.rmSync(data, { recursive: true, force: true });
    }
  },

  // Content that cannot load says so in the page, with the file, instead of a blank canvas.
  async missing_content_shows_a_message({ page, url }) {
    const table = [
      ["no-such-folder/", /No content folder at .*no-such-folder\/.*HTTP 404/],
      ["broken-story/", /main\.yaml/],
      ["bad-yaml-story/", /main\.yaml:\d+/],
    ];
    for (const [folder, expected] of table) {
      await page.goto(url + "?content=" + folder);
      await page.waitFor("document.getElementById('message').style.display === 'block'", 60);
      const text = await page.evaluate("document.getElementById('message-text').textContent");
      check(expected.test(text), `${folder}: the message reads "${text}"`);
    }
  },

  // The browser's camera (chromium's built-in fake one) behind the story, its frames tracked in
  // the worker with figures to read; a camera that ends mid-story (unplugged, revoked) is the
  // app's lost cube, with one warning and no exception, and its video is gone.
  async camera_picture_behind_the_story_and_a_camera_that_ends({ page, url }) {
    await page.goto(url + "?script=tests/camera_on_the_cube.yaml&camera=on");
    await page.waitForLine(/page Garden \(narration/, 90);
    await page.waitForLine(/^Camera: ".*" at \d+ × \d+/, 30);
    await page.waitFor("cubestoryCamera.stats().posesTaken >= 20", 60);
    const stats = JSON.parse(await page.evaluate("JSON.stringify(cubestoryCamera.stats())"));
    check(stats.running && stats.width > 0 && stats.height > 0, "the camera does not say its size: " + JSON.stringify(stats));
    check(stats.trackerMs.median > 0 && stats.latencyMs.median > 0, "no figures: " + JSON.stringify(stats));
    const info = JSON.parse(await page.evaluate("JSON.stringify(cubestoryCamera.info)"));
    check(info.width === stats.width && typeof info.label === "string", "no camera info: " + JSON.stringify(info));
    // The fake camera's picture is a green field: it fills the view behind the story.
    const census = colourCensus(await keepShot(page, "camera-behind-the-story"), [[0, 135, 0]]);
    check(census.near[0] > census.total / 3, `the camera's picture is not behind the story (${census.near[0]} of ${census.total} pixels)`);
    check(!/cube found/.test(page.consoleText()), "a camera without the cube found one");

    // A hidden tab lets the camera go (its light goes out) and takes it again when it shows.
    await page.evaluate(`(() => {
      window.tabHidden = true;
      Object.defineProperty(document, "hidden", { configurable: true, get: () => window.tabHidden });
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (window.tabHidden ? "hidden" : "visible") });
      window.hiddenTrack = document.querySelector("video").srcObject.getVideoTracks()[0];
      document.dispatchEvent(new Event("visibilitychange"));
    })()`);
    check(await page.evaluate("hiddenTrack.readyState === 'ended' && document.querySelector('video') === null"),
      "the camera runs on in a hidden tab");
    await page.evaluate("window.tabHidden = false; document.dispatchEvent(new Event('visibilitychange'))");
    await page.waitFor("cubestoryCamera.stats().running && cubestoryCamera.stats().posesTaken >= 5", 60);
    check(!/the cube is lost/.test(page.consoleText()), "hiding the tab was taken for a lost camera");

    const frames = await page.evaluate("Module._cubestory_figure(2)");
    await page.evaluate("document.querySelector('video').srcObject.getVideoTracks()[0].dispatchEvent(new Event('ended'))");
    await page.waitForLine(/warning: Camera: the camera has stopped \(unplugged, or its permission was taken back\); the cube is lost/, 15);
    await page.waitFor(`Module._cubestory_figure(2) >= ${frames + 30}`, 30);
    check(await page.evaluate("document.querySelector('video') === null"), "the ended camera's video is still there");
    const said = page.console.filter((c) => /the cube is lost/.test(c.text)).length;
    check(said === 1, `the ended camera was said ${said} times`);
    check(page.exceptions.length === 0, "exceptions: " + page.exceptions.join("\n"));
  },

  // Odd camera streams: a 4K one is tracked scaled down, and a stream whose frames change size
  // mid-way goes on at the new size; each says so once, and neither loses the cube or throws.
  async a_4k_stream_and_a_size_change_mid_stream({ page, url }) {
    await page.send("Page.addScriptToEvaluateOnNewDocument", { source: `(() => {
      const ask = navigator.mediaDevices.getUserMedia.bind(navigator.mediaDevices);
      navigator.mediaDevices.getUserMedia = (c) => ask(Object.assign({}, c,
        { video: { width: { exact: 3840 }, height: { exact: 2160 } } }));
    })()` });
    await page.goto(url + "?script=tests/camera_on_the_cube.yaml&camera=on");
    await page.waitForLine(/^Camera: ".*" at 3840 × 2160 \(tracked at 1280 × 720\)/, 90);
    await page.waitFor("cubestoryCamera.stats().posesTaken >= 10", 60);
    const big = JSON.parse(await page.evaluate("JSON.stringify(cubestoryCamera.stats())"));
    check(big.trackerWidth === 1280 && big.trackerHeight === 720, "the 4K frames are not tracked at 1280 × 720: " + JSON.stringify(big));

    await page.evaluate("document.querySelector('video').srcObject.getVideoTracks()[0].applyConstraints({ width: { exact: 640 }, height: { exact: 360 } })");
    await page.waitForLine(/warning: Camera: the frames changed from 3840 × 2160 to 640 × 360 mid-stream/, 30);
    const before = JSON.parse(await page.evaluate("JSON.stringify(cubestoryCamera.stats())")).posesTaken;
    await page.waitFor(`cubestoryCamera.stats().posesTaken >= ${before + 10}`, 60);
    const small = JSON.parse(await page.evaluate("JSON.stringify(cubestoryCamera.stats())"));
    check(small.width === 640 && small.trackerWidth === 640, "the smaller frames are not tracked at their size: " + JSON.stringify(small));
    const count = (pattern) => page.console.filter((c) => pattern.test(c.text)).length;
    check(count(/are scaled to 1280 × 720 for the tracker/) === 1, "the scaling was not said once");
    check(count(/changed from 3840 × 2160 to 640 × 360/) === 1, "the size change was not said once");
    check(!/the cube is lost|cube found/.test(page.consoleText()), "the odd stream was taken for a cube found or lost");
    check(page.exceptions.length === 0, "exceptions: " + page.exceptions.join("\n"));
  },

  // A page that is not a secure one (plain HTTP on another host than this computer) gets no
  // camera from the browser: the page says it needs HTTPS, and the app takes its denied path.
  async a_page_without_https_explains_the_camera({ page, url }) {
    await page.goto(url.replace("127.0.0.1", "cubestory.test"));
    const tap = async (pattern, at) => {
      await page.waitForLine(pattern, 60);
      await new Promise((r) => setTimeout(r, 1500));
      await page.swipe(at, at, 0.05, 2, 0.05);
    };
    await tap(/screen: You need a story cube/, [330, 410]);
    await tap(/screen: The Fallen Star/, [480, 415]);
    await tap(/screen: The story needs your camera/, [480, 410]);
    await page.waitForLine(/warning: Camera: this page is not a secure one \(HTTPS\), so the browser gives it no camera/, 15);
    await page.waitForLine(/screen: The camera is turned off/, 15);
    check(!(await page.evaluate("isSecureContext")), "the page counts as secure");
    const notice = await page.evaluate("(document.getElementById('camera-notice') || {}).textContent || ''");
    check(/needs a secure page: open the story at an https:\/\/ address/.test(notice), `the page's notice reads "${notice}"`);
    check(page.exceptions.length === 0, "exceptions: " + page.exceptions.join("\n"));
  },
};

// Chromium's switches a case needs beyond the usual ones.
const browserArgs = {
  camera_picture_behind_the_story_and_a_camera_that_ends: ["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream"],
  a_4k_stream_and_a_size_change_mid_stream: ["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream"],
  a_page_without_https_explains_the_camera: ["--host-resolver-rules=MAP cubestory.test 127.0.0.1",
    "--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream"],
};

async function main() {
  const name = process.argv[2];
  if (name === "--list") {
    console.log(Object.keys(cases).join(" "));
    return;
  }
  check(cases[name], `no case "${name}"; the cases: ${Object.keys(cases).join(", ")}`);
  check(binary && builtSite, "CUBESTORY_BINARY and CUBESTORY_WEB_SITE must be set (./run test sets them)");
  const fixture = path.join(source, "tests/fixtures/story");
  const site = makeSite([
    ["story-fixture", fixture, null],
    // A file the list names and the site lacks (deleted after listing).
    ["broken-story", fixture, (dir) => fs.rmSync(path.join(dir, "scenes/main.yaml"))],
    // A file list naming a path out of the folder (over the data folder): left out, the rest plays.
    ["outside-story", fixture, (dir) => {
      const list = JSON.parse(fs.readFileSync(path.join(dir, "files.json"), "utf8"));
      list.files.push(["../../data/prefs.store", 5], ["scenes/../../x", 1]);
      fs.writeFileSync(path.join(dir, "files.json"), JSON.stringify(list));
    }],
    // A scene file that does not parse: the parser's exception must reach the engine's report.
    ["bad-yaml-story", fixture, (dir) => fs.appendFileSync(path.join(dir, "scenes/main.yaml"), "\n  - [unclosed\n")],
  ]);
  const { server, url } = await serve(site);
  const browser = await Browser.launch({ args: browserArgs[name] || [] });
  try {
    const page = await browser.newPage({ width: 960, height: 540, mobile: true });
    await cases[name]({ page, url, browser, site });
    console.log(`${name}: passed`);
  } finally {
    await browser.close();
    server.kill("SIGTERM");
    fs.rmSync(site, { recursive: true, force: true });
  }
}

// The other case files (camera_test.js) share the site, the server and the checks.
module.exports = { check, makeSite, serve, inOrder, colourCensus, keepShot };

if (require.main === module) {
  main().catch((e) => {
    console.error(e.stack || String(e));
    process.exit(1);
  });
}
