// The page around the app: loads the wasm with a progress bar, lays the content folder out as
// files fetched when the app reads them (and ahead of that in the background), keeps the data
// folder on IndexedDB, and hands the app the page's size, input and sound. Query:
//   ?content=URL   another content folder on this site (default: content/ beside the page)
//   ?script=URL    a headless script on this site (device, events, plugin answers)
//   ?calibrate     the camera's calibration screen instead of the story (calibration.js)
//   ?camera=on|off the browser's camera as the AR tracker (camera.js), or the simulated cube
//                  turned by the arrow keys; default: on, and off with a script
"use strict";

(function () {
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const fill = document.getElementById("fill");
  const errors = [];
  let started = false;
  let failed = false;

  function showMessage(text) {
    failed = true;
    loading.style.display = "none";
    document.getElementById("message-text").textContent = text;
    document.getElementById("message").style.display = "block";
    console.error(text);
  }

  // Only addresses of this site: a link must not make the page play someone else's files.
  function sameSiteUrl(text, what) {
    let url;
    try {
      url = new URL(text, location.href);
    } catch (e) {
      throw new Error(`${what} "${text}" is not an address`);
    }
    if (url.origin !== location.origin) throw new Error(`${what} "${text}" is not on this site (${location.origin})`);
    return url;
  }

  // What the browser must have; said in words instead of a blank page.
  function missingFeature() {
    if (typeof WebAssembly !== "object") return "This browser cannot run WebAssembly, which the story needs.";
    // (Whether a WebGL 2 context can really be made, the app finds out when it makes its own, and
    // says so in the same words; a trial context here would cost the start a good part of a second.)
    if (typeof WebGL2RenderingContext === "undefined") return "This browser has no WebGL 2, which the story needs to draw.";
    return "";
  }

  // --- progress: the program's download ---
  const progress = { loaded: {}, total: {} };
  function note(name, loaded, total) {
    progress.loaded[name] = loaded;
    if (total) progress.total[name] = total;
    let l = 0, t = 0;
    for (const k in progress.total) { t += progress.total[k]; l += Math.min(progress.loaded[k] || 0, progress.total[k]); }
    fill.style.width = (t > 0 ? Math.round((100 * l) / t) : 0) + "%";
  }

  // --- the content folder as files read on demand ---
  const contentRoot = "/content";
  let contentBase;

  function syncFetch(url) {
    const xhr = new XMLHttpRequest();
    xhr.open("GET", url, false);
    xhr.overrideMimeType("text/plain; charset=x-user-defined");
    xhr.send(null);
    if (!((xhr.status >= 200 && xhr.status < 300) || xhr.status === 304)) {
      console.error(`Content file ${url}: HTTP ${xhr.status} ${xhr.statusText}`);
      return null;
    }
    const text = xhr.responseText;
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
    return bytes;
  }

  function loadNode(node) {
    if (node.contents) return;
    const bytes = syncFetch(node.url);
    if (!bytes) throw new FS.ErrnoError(29 /* EIO */);
    node.contents = bytes;
  }

  function lazyFile(path, url, size) {
    const slash = path.lastIndexOf("/");
    FS.mkdirTree(path.substring(0, slash));
    const node = FS.createFile(path.substring(0, slash), path.substring(slash + 1), {}, true, false);
    node.contents = null;
    node.url = url;
    node.lazySize = size;
    Object.defineProperties(node, {
      usedBytes: { get() { return this.contents ? this.contents.length : this.lazySize; } },
    });
    const ops = {};
    for (const key of Object.keys(node.stream_ops)) {
      const fn = node.stream_ops[key];
      ops[key] = function () { loadNode(node); return fn.apply(null, arguments); };
    }
    ops.read = (stream, buffer, offset, length, position) => {
      loadNode(stream.node);
      const contents = stream.node.contents;
      if (position >= contents.length) return 0;
      const n = Math.min(contents.length - position, length);
      buffer.set(contents.subarray(position, position + n), offset);
      return n;
    };
    node.stream_ops = ops;
    return node;
  }

  // Fetches what the app has not read yet, four at a time, so that its reads find the files in
  // memory (a read of a file not yet here blocks the page until that one file arrives). The
  // start's files are awaited before the first frame; the rest follows while the story plays.
  async function prefetch(nodes) {
    let next = 0;
    async function worker() {
      while (next < nodes.length) {
        const node = nodes[next++];
        if (!node.contents) {
          try {
            const response = await fetch(node.url);
            if (response.ok && !node.contents) node.contents = new Uint8Array(await response.arrayBuffer());
          } catch (e) {
            // Read on demand later, which reports the failure where the app needs the file.
          }
        }
      }
    }
    await Promise.all([worker(), worker(), worker(), worker()]);
  }

  // The story's pages, pictures and sounds: fetched after the start, while the story plays.
  function startsLater(path) {
    return /^resources\/(Pages|Audio)\//.test(path);
  }

  // --- the data folder on IndexedDB ---
  const dataRoot = "/data";
  let dataDirty = false, syncing = false, persistent = true;

  function watchDataWrites() {
    const inData = (p) => typeof p === "string" && (p === dataRoot || p.startsWith(dataRoot + "/"));
    const wrap = (name, pathOf) => {
      const original = FS[name];
      FS[name] = function () {
        const result = original.apply(FS, arguments);
        if (inData(pathOf(arguments))) dataDirty = true;
        return result;
      };
    };
    wrap("write", (a) => a[0] && a[0].path);
    wrap("rename", (a) => a[1]);
    wrap("unlink", (a) => a[0]);
    wrap("rmdir", (a) => a[0]);
    wrap("mkdir", (a) => a[0]);
    wrap("truncate", (a) => a[0]);
    wrap("ftruncate", (a) => { const s = FS.getStream(a[0]); return s && s.path; });
  }

  function flushData() {
    if (!persistent || !dataDirty || syncing) return;
    dataDirty = false;
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) console.warn("Warning: the data folder could not be saved in the browser's storage: " + error);
    });
  }

  function loadData(done) {
    FS.mkdir(dataRoot);
    let db;
    try {
      db = window.indexedDB;
    } catch (e) {
      db = null;
    }
    if (!db) {
      persistent = false;
      console.warn("Warning: this browser keeps no storage for the page; the story's data lasts for this visit only");
      done();
      return;
    }
    FS.mount(IDBFS, {}, dataRoot);
    FS.syncfs(true, (error) => {
      if (error) {
        persistent = false;
        console.warn("Warning: the browser's storage cannot be read (" + error + "); the story's data lasts for this visit only");
      }
      done();
    });
  }

  // --- the page's size and shape ---
  function orientationCode() {
    const type = (screen.orientation && screen.orientation.type) || "";
    return { "portrait-primary": 1, "portrait-secondary": 2, "landscape-primary": 3, "landscape-secondary": 4 }[type] || 0;
  }
  // The screen's safe area (a notch, rounded corners, a gesture bar): the browser gives it as CSS
  // env() insets, read back through the padding of an element nobody sees.
  const safeProbe = document.createElement("div");
  safeProbe.style.cssText = "position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;" +
    "padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) env(safe-area-inset-bottom,0px) env(safe-area-inset-left,0px)";
  document.body.appendChild(safeProbe);
  function safeInsets() {
    const style = getComputedStyle(safeProbe);
    return ["paddingLeft", "paddingTop", "paddingRight", "paddingBottom"].map((side) => parseFloat(style[side]) || 0);
  }
  let lastViewport = "";
  function layout() {
    const dpr = window.devicePixelRatio || 1;
    const vw = window.innerWidth, vh = window.innerHeight;
    const insets = safeInsets();
    const key = `${vw}x${vh}@${dpr}/${orientationCode()}/${insets.join(",")}`;
    if (key !== lastViewport && started) {
      lastViewport = key;
      const [left, top, right, bottom] = insets.map((v) => Math.round(v * dpr));
      Module._cubestory_safe_area(left, top, right, bottom);
      Module._cubestory_viewport(Math.round(vw * dpr), Math.round(vh * dpr), dpr, orientationCode());
    }
    // The drawing buffer has the app's screen size; shown as large as fits, centred.
    const cw = canvas.width || vw, ch = canvas.height || vh;
    const scale = Math.min(vw / cw, vh / ch);
    const w = cw * scale, h = ch * scale;
    canvas.style.width = w + "px";
    canvas.style.height = h + "px";
    canvas.style.left = (vw - w) / 2 + "px";
    canvas.style.top = (vh - h) / 2 + "px";
  }
  function layoutEveryFrame() { layout(); requestAnimationFrame(layoutEveryFrame); }

  // --- input ---
  const keyNames = { ArrowLeft: "left", ArrowRight: "right", ArrowUp: "up", ArrowDown: "down", " ": "space",
    Enter: "return", Escape: "escape", Backspace: "backspace", Tab: "tab", Delete: "delete", Insert: "insert",
    Home: "home", End: "end", PageUp: "page up", PageDown: "page down" };
  function engineKey(e) {
    if (keyNames[e.key]) return keyNames[e.key];
    if (/^F([1-9]|1[0-2])$/.test(e.key)) return e.key.toLowerCase();
    if (/^[a-zA-Z0-9]$/.test(e.key)) return e.key.toLowerCase();
    if (e.key === "Shift") return e.location === 2 ? "right shift" : "left shift";
    if (e.key === "Control") return e.location === 2 ? "right ctrl" : "left ctrl";
    if (e.key === "Alt") return e.location === 2 ? "right alt" : "left alt";
    return "";
  }
  function sendKey(name, down) {
    const size = Module.lengthBytesUTF8(name) + 1;
    const ptr = Module._malloc(size);
    Module.stringToUTF8(name, ptr, size);
    Module._cubestory_key(ptr, down ? 1 : 0);
    Module._free(ptr);
  }

  // Pointer ids become small touch ids (the lowest free); the mouse is touch 0.
  const touchIds = new Map();
  function touchId(e) {
    if (e.pointerType === "mouse") return 0;
    if (touchIds.has(e.pointerId)) return touchIds.get(e.pointerId);
    const used = new Set(touchIds.values());
    let id = 0;
    while (used.has(id)) ++id;
    touchIds.set(e.pointerId, id);
    return id;
  }
  function canvasPoint(e) {
    const rect = canvas.getBoundingClientRect();
    return [((e.clientX - rect.left) * canvas.width) / rect.width, ((e.clientY - rect.top) * canvas.height) / rect.height];
  }
  function pointer(e, phase) {
    if (!started) return;
    if (e.pointerType === "mouse" && e.button > 0 && phase !== 1) return;
    if (phase === 1 && !touchIds.has(e.pointerId) && !(e.pointerType === "mouse" && e.buttons & 1)) return;
    const id = touchId(e);
    const [x, y] = canvasPoint(e);
    Module._cubestory_pointer(id, phase, x, y);
    if (phase >= 2) touchIds.delete(e.pointerId);
    e.preventDefault();
  }

  function listen() {
    canvas.addEventListener("pointerdown", (e) => { canvas.setPointerCapture(e.pointerId); pointer(e, 0); firstGesture(); });
    canvas.addEventListener("pointermove", (e) => pointer(e, 1));
    canvas.addEventListener("pointerup", (e) => pointer(e, 2));
    canvas.addEventListener("pointercancel", (e) => pointer(e, 3));
    canvas.addEventListener("contextmenu", (e) => e.preventDefault());
    window.addEventListener("keydown", (e) => {
      const name = engineKey(e);
      if (!name || !started) return;
      firstGesture();
      if (!e.repeat) sendKey(name, true);
      e.preventDefault();
    });
    window.addEventListener("keyup", (e) => {
      const name = engineKey(e);
      if (!name || !started) return;
      sendKey(name, false);
      e.preventDefault();
    });
    // A phone's back key walks the history: one step of our own stands for it.
    history.pushState({ cubestory: true }, "");
    window.addEventListener("popstate", () => {
      if (!started) return;
      sendKey("escape", true);
      setTimeout(() => sendKey("escape", false), 50);
      history.pushState({ cubestory: true }, "");
    });
    window.addEventListener("resize", layout);
    if (screen.orientation) screen.orientation.addEventListener("change", layout);
    document.addEventListener("visibilitychange", () => {
      if (started) Module._cubestory_hidden(document.hidden ? 1 : 0);
      if (document.hidden) flushData();
    });
    window.addEventListener("pagehide", flushData);
    window.addEventListener("devicemotion", (e) => {
      const r = e.rotationRate;
      if (!started || !r || r.alpha === null) return;
      const rad = Math.PI / 180;
      Module._cubestory_gyro((r.beta || 0) * rad, (r.gamma || 0) * rad, (r.alpha || 0) * rad);
    });
  }

  // --- sound, and the permissions a gesture must ask for ---
  let gestured = false;
  function firstGesture() {
    if (gestured) return;
    gestured = true;
    // Motion sensors need the user's leave on some phones, asked from a gesture.
    if (typeof DeviceMotionEvent !== "undefined" && typeof DeviceMotionEvent.requestPermission === "function")
      DeviceMotionEvent.requestPermission().catch(() => {});
    startAudio();
  }
  function startAudio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) { console.warn("Warning: playing without sound: this browser has no Web Audio"); return; }
    let context;
    try {
      context = new Context({ sampleRate: 48000 });
    } catch (e) {
      console.warn("Warning: playing without sound: " + e.message);
      return;
    }
    const frames = 1024;
    const node = context.createScriptProcessor(frames, 0, 2);
    const ptr = Module._malloc(frames * 2 * 4);
    node.onaudioprocess = (event) => {
      const left = event.outputBuffer.getChannelData(0), right = event.outputBuffer.getChannelData(1);
      const n = left.length;
      Module._cubestory_mix(ptr, n);
      const samples = Module.HEAPF32.subarray(ptr >> 2, (ptr >> 2) + n * 2);
      for (let i = 0; i < n; ++i) { left[i] = samples[2 * i]; right[i] = samples[2 * i + 1]; }
    };
    node.connect(context.destination);
    context.resume();
    window.cubestoryAudio = { context, node };
  }

  // --- screen recording: the canvas and the mixed sound, saved as a download ---
  let recorder = null;
  function startRecording(frameRate) {
    if (typeof MediaRecorder === "undefined" || !canvas.captureStream) return false;
    const stream = canvas.captureStream(frameRate);
    const audio = window.cubestoryAudio;
    if (audio) {
      const destination = audio.context.createMediaStreamDestination();
      audio.node.connect(destination);
      for (const track of destination.stream.getAudioTracks()) stream.addTrack(track);
    }
    const type = ["video/webm;codecs=vp9,opus", "video/webm;codecs=vp8,opus", "video/webm", "video/mp4"]
      .find((t) => MediaRecorder.isTypeSupported(t));
    if (!type) return false;
    const chunks = [];
    recorder = new MediaRecorder(stream, { mimeType: type });
    recorder.ondataavailable = (e) => { if (e.data.size) chunks.push(e.data); };
    recorder.onstop = () => {
      const blob = new Blob(chunks, { type });
      const link = document.createElement("a");
      const stamp = new Date().toISOString().replace(/[-:]/g, "").replace("T", "-").slice(0, 15);
      link.href = URL.createObjectURL(blob);
      link.download = `cubestory-${stamp}.${type.startsWith("video/mp4") ? "mp4" : "webm"}`;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    };
    recorder.start(1000);
    return true;
  }
  function stopRecording() {
    if (recorder && recorder.state !== "inactive") recorder.stop();
    recorder = null;
  }

  function lockOrientation(kind) {
    if (document.fullscreenElement && screen.orientation && screen.orientation.lock)
      screen.orientation.lock(kind).catch(() => {});
  }

  // --- start ---
  async function prepare() {
    const problem = missingFeature();
    if (problem) throw new Error(problem);
    contentBase = sameSiteUrl(params.get("content") || "content/", "The content folder");
    if (!contentBase.pathname.endsWith("/")) contentBase.pathname += "/";
    const listUrl = new URL("files.json", contentBase);
    const listResponse = await fetch(listUrl);
    if (!listResponse.ok)
      throw new Error(`No content folder at ${contentBase.href}: its file list ${listUrl.href} gave HTTP ${listResponse.status} ${listResponse.statusText}`);
    const list = await listResponse.json();
    // The list is downloaded: each entry must name a file inside the folder (relative, no "." or
    // ".." parts) with a size, or the page would lay files out elsewhere, over the data folder say.
    if (!list || !Array.isArray(list.files)) throw new Error(`${listUrl.href} is not a file list`);
    list.files = list.files.filter((entry) => {
      const ok = Array.isArray(entry) && typeof entry[0] === "string" && Number.isInteger(entry[1]) && entry[1] >= 0 &&
        entry[0].split("/").every((part) => part !== "" && part !== "." && part !== "..") && !entry[0].includes("\\");
      if (!ok) console.warn(`Warning: ${listUrl.href}: entry ${JSON.stringify(entry)} is not a file of the folder; left out`);
      return ok;
    });
    // The start's files are fetched at once, while the program downloads and compiles.
    const early = new Map();
    for (const [path] of list.files)
      if (!startsLater(path)) early.set(path, fetch(new URL(path, contentBase)).then((r) => (r.ok ? r.arrayBuffer() : null)).catch(() => null));
    let script = null;
    if (params.get("script")) {
      const scriptUrl = sameSiteUrl(params.get("script"), "The script");
      const response = await fetch(scriptUrl);
      if (!response.ok) throw new Error(`The script ${scriptUrl.href} gave HTTP ${response.status} ${response.statusText}`);
      script = { name: scriptUrl.pathname.split("/").pop() || "script.yaml", text: await response.text() };
    }
    return { list, script, early };
  }

  const prepared = prepare();
  // The program compiles while it downloads; the bytes are counted on the way for the bar.
  const wasmResponse = fetch("cubestory.wasm");
  function compileWhileDownloading(imports) {
    return wasmResponse.then((response) => {
      if (!response.ok) throw new Error(`cubestory.wasm: HTTP ${response.status} ${response.statusText}`);
      const total = Number(response.headers.get("Content-Length")) || 0;
      note("wasm", 0, total);
      let received = 0;
      const counted = new Response(new ReadableStream({
        async start(controller) {
          const reader = response.body.getReader();
          for (;;) {
            const { done, value } = await reader.read();
            if (done) break;
            received += value.length;
            note("wasm", received, Math.max(total, received));
            controller.enqueue(value);
          }
          controller.close();
        },
      }), { headers: { "Content-Type": "application/wasm" } });
      if (WebAssembly.instantiateStreaming) return WebAssembly.instantiateStreaming(counted, imports);
      return counted.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
    });
  }

  window.Module = {
    canvas,
    print: (line) => console.log(line),
    printErr: (line) => { errors.push(line); console.error(line); },
    instantiateWasm(imports, receive) {
      compileWhileDownloading(imports)
        .then((result) => receive(result.instance, result.module))
        .catch((e) => showMessage("The story's program did not load: " + e.message));
      return {};
    },
    preRun: [() => {
      Module.addRunDependency("cubestory-files");
      prepared.then(({ list, script, early }) => {
        // The start needs the settings, the scenes and the shell's own files first; the story's
        // pages, pictures and sounds come later.
        const start = [], rest = [];
        for (const [path, size] of list.files) {
          const node = lazyFile(`${contentRoot}/${path}`, new URL(path, contentBase).href, size);
          if (startsLater(path)) {
            rest.push(node);
          } else {
            start.push(early.get(path).then((bytes) => {
              if (bytes && !node.contents) node.contents = new Uint8Array(bytes);
              note("content", (progress.loaded.content || 0) + size);
            }));
          }
        }
        note("content", 0, list.files.filter(([p]) => !startsLater(p)).reduce((sum, [, size]) => sum + size, 0));
        Module.cubestoryLater = rest;
        if (script) {
          FS.mkdirTree("/scripts");
          FS.writeFile(`/scripts/${script.name}`, script.text);
          Module.cubestoryScript = `/scripts/${script.name}`;
        }
        watchDataWrites();
        let pending = 2;
        const done = () => { if (--pending === 0) Module.removeRunDependency("cubestory-files"); };
        Promise.all(start).then(done);
        loadData(done);
      }).catch((e) => showMessage(e.message));
    }],
    onRuntimeInitialized() {
      if (failed) return;
      Module.cubestoryReady = true;
      // ?calibrate and ?board are the camera's calibration screens (calibration.js), not the story.
      if (window.cubestoryCalibration && window.cubestoryCalibration.wanted(params)) {
        loading.style.display = "none";
        canvas.style.display = "none";
        window.cubestoryCalibration.open(params);
        return;
      }
      const args = ["--content", contentRoot, "--data", dataRoot];
      if (Module.cubestoryScript) args.push("--script", Module.cubestoryScript);
      const camera = params.get("camera") || (Module.cubestoryScript ? "off" : "on");
      if (camera === "on" && window.cubestoryCamera) args.push("--camera", "on");
      window.cubestoryMainAt = performance.now();
      started = true;
      listen();
      layout();
      Module.callMain(args);
      window.cubestoryStartedAt = performance.now();
      loading.style.display = "none";
      // Since navigation: when the first frame (the app's splash) is on the page.
      requestAnimationFrame(() => requestAnimationFrame(() => { window.cubestoryFirstFrameAt = performance.now(); }));
      requestAnimationFrame(layoutEveryFrame);
      setTimeout(() => prefetch(Module.cubestoryLater || []), 0);
    },
    cubestoryFlushData: flushData,
    cubestoryDataPersistent: () => persistent,
    cubestorySendViewport() { lastViewport = ""; layout(); },
    cubestoryLockOrientation: lockOrientation,
    cubestoryStartRecording: startRecording,
    cubestoryStopRecording: stopRecording,
    cubestoryEnded(status) {
      flushData();
      window.cubestoryStatus = status;
      if (status !== 0 && !started) return;
      if (status !== 0) showMessage(errors.join("\n") || `The story stopped (status ${status}).`);
    },
    onAbort(what) { showMessage("The story stopped: " + what); },
  };
  prepared.catch((e) => showMessage(e.message));
})();
