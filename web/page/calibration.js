// The camera's calibration in the page, for a parent setting the story up:
//   ?calibrate[&views=N]  the camera's picture with what to do: print the board (or show it on
//                         another screen), hold it in view in N places (default 15), each held
//                         still a moment, moved and tilted between them; then the fitted lens is
//                         kept in the data folder for this camera's label (camera_lens.js), and
//                         the tracker uses it from the camera's next start.
//   ?board                the board alone, to print at 100 % (A4) or to show on another screen.
// The board's views are read and the lens fitted in a worker (calibration_worker.js), the steps of
// `cubestory calibrate --camera N`. Lines starting "Calibration:" in the console say how it goes.
"use strict";

(function () {
  const kDefaultViews = 15;
  const wanted = {
    audio: false,
    video: { facingMode: { ideal: "environment" }, width: { ideal: 1280 }, height: { ideal: 720 } },
  };
  const steps = {
    "no-board": "Show the whole board to the camera, in good light.",
    "move-on": "That place is taken: move the board elsewhere (nearer, farther, to a side) and tilt it.",
    "hold": "Hold steady…",
    "taken": "Taken. Now move the board and tilt it another way.",
    "other-size": "The camera changed its picture size: those frames are left out.",
    "done": "Fitting the lens…",
  };

  function element(tag, attributes, parent, text) {
    const e = document.createElement(tag);
    Object.assign(e, attributes || {});
    if (text !== undefined) e.textContent = text;
    if (parent) parent.appendChild(e);
    return e;
  }

  function addStyle() {
    element("style", {}, document.head, `
      #calibration { position: fixed; inset: 0; display: flex; flex-direction: column; background: #000;
        color: #eee; font: 16px sans-serif; user-select: text; -webkit-user-select: text; touch-action: auto; }
      #calibration video { flex: 1; min-height: 0; width: 100%; object-fit: contain; }
      #calibration .panel { padding: 12px calc(16px + env(safe-area-inset-right, 0px))
        calc(12px + env(safe-area-inset-bottom, 0px)) calc(16px + env(safe-area-inset-left, 0px)); background: #202020; }
      #calibration h1 { font-size: 18px; margin: 0 0 6px; }
      #calibration p { margin: 4px 0; }
      #calibration .views { height: 8px; border-radius: 4px; background: #333; overflow: hidden; margin: 8px 0; }
      #calibration .fill { height: 100%; width: 0; background: #e8a33d; transition: width 0.2s; }
      #calibration .step { font-weight: bold; min-height: 1.3em; }
      #calibration .failed { color: #ff8c7a; }
      #calibration .done { color: #9be38b; }
      #calibration a, #calibration button { color: #eee; background: #444; border: 0; border-radius: 6px;
        padding: 8px 12px; margin: 6px 8px 0 0; font: inherit; text-decoration: none; display: inline-block; }
      #board { position: fixed; inset: 0; background: #fff; display: flex; flex-direction: column;
        align-items: center; justify-content: center; }
      #board canvas { max-width: 94vw; max-height: 86vh; image-rendering: pixelated; }
      #board p { font: 15px sans-serif; color: #222; margin: 10px; }
      #board button { font: 15px sans-serif; padding: 8px 14px; }
      @media print {
        #board p, #board button { display: none; }
        #board canvas { width: 174mm; height: 246mm; max-width: none; max-height: none; }
      }`);
  }

  function pageAddress(query) {
    const url = new URL(location.href);
    url.search = query;
    return url.href;
  }

  function startWorker(onMessage) {
    const worker = new Worker("calibration_worker.js");
    worker.onmessage = (event) => onMessage(event.data);
    worker.onerror = (event) => onMessage({ type: "error", text: "the calibration's worker failed: " + (event.message || "unknown error") });
    return worker;
  }

  // --- ?board ---
  function showBoard() {
    addStyle();
    const box = element("div", { id: "board" }, document.body);
    const canvas = element("canvas", {}, box);
    element("p", {}, box, "Print at 100 % on A4 (each square 30 mm), or hold this screen up to the camera.");
    const print = element("button", {}, box, "Print");
    print.onclick = () => window.print();
    const worker = startWorker((message) => {
      if (message.type === "ready") worker.postMessage({ type: "board", dpi: 150 });
      else if (message.type === "error") console.error("Calibration: " + message.text);
      else if (message.type === "board") {
        canvas.width = message.width;
        canvas.height = message.height;
        const context = canvas.getContext("2d");
        const image = context.createImageData(message.width, message.height);
        for (let i = 0; i < message.pixels.length; ++i) {
          const v = message.pixels[i];
          image.data[4 * i] = image.data[4 * i + 1] = image.data[4 * i + 2] = v;
          image.data[4 * i + 3] = 255;
        }
        context.putImageData(image, 0, 0);
        console.log(`Calibration: the board, ${message.width} × ${message.height}`);
        worker.terminate();
      }
    });
  }

  // --- ?calibrate ---
  function calibrate(params) {
    addStyle();
    let viewsWanted = parseInt(params.get("views") || "", 10);
    if (!(viewsWanted >= 3 && viewsWanted <= 50)) viewsWanted = kDefaultViews;
    const root = element("div", { id: "calibration" }, document.body);
    const video = element("video", { muted: true, playsInline: true, autoplay: true }, root);
    const panel = element("div", { className: "panel" }, root);
    element("h1", {}, panel, "Calibrate the camera");
    element("p", {}, panel, "Print the board (100 %, A4) or show it on another screen. Hold it in view, " +
      "still for a moment in each place; move and tilt it between places: left, right, up, down, near and far.");
    const count = element("p", {}, panel);
    const fill = element("div", { className: "fill" }, element("div", { className: "views" }, panel));
    const status = element("p", { className: "step" }, panel, "Starting the camera…");
    const actions = element("div", {}, panel);
    element("a", { href: pageAddress("?board"), target: "_blank", rel: "noopener" }, actions, "The board");
    const again = element("button", {}, actions, "Start again");
    element("a", { href: pageAddress("") }, actions, "Back to the story");

    let stream = null, worker = null, busy = false, label = "", finished = false, lastStep = "";
    function say(text, kind) {
      status.textContent = text;
      status.className = "step" + (kind ? " " + kind : "");
    }
    function showCount(views) {
      count.textContent = `Views: ${views} of ${viewsWanted}`;
      fill.style.width = `${Math.round((100 * views) / viewsWanted)}%`;
    }
    function fail(text) {
      finished = true;
      say(text, "failed");
      console.error("Calibration: failed: " + text);
    }
    function start() {
      finished = false;
      lastStep = "";
      showCount(0);
      say(steps["no-board"]);
      worker.postMessage({ type: "start", wanted: viewsWanted });
    }
    again.onclick = () => { if (worker) start(); };

    function result(message) {
      if (!message.ok) {
        fail(`${message.error}. Press “Start again”.`);
        return;
      }
      const calibration = {
        camera: label, image_width: message.image_width, image_height: message.image_height,
        camera_matrix: message.camera_matrix, distortion_coefficients: message.distortion_coefficients,
        rms_reprojection_error: message.rms_reprojection_error,
      };
      const kept = window.cubestoryCameraLens ? window.cubestoryCameraLens.keep(calibration) : Promise.resolve("the page cannot keep it");
      kept.then((error) => (error ? fail(error) : shown(message)));
    }

    function shown(message) {
      const focal = message.camera_matrix[0];
      const text = `Done: error ${message.rms_reprojection_error.toFixed(2)} px over ${message.views} views, ` +
        `focal length ${focal.toFixed(1)} px (± ${message.focal_std_pixels.toFixed(1)}). ` +
        `Kept for camera “${label}”: the story uses it from the camera's next start.`;
      say(text, "done");
      for (const warning of message.warnings || []) {
        element("p", { className: "failed" }, panel, "Note: " + warning);
        console.warn("Calibration: warning: " + warning);
      }
      console.log(`Calibration: done: ${message.image_width} × ${message.image_height}, error ` +
        `${message.rms_reprojection_error.toFixed(2)} px over ${message.views} views, focal length ${focal.toFixed(1)} px; ` +
        `kept for camera "${label}"`);
    }

    function onWorker(message) {
      if (message.type === "ready") start();
      else if (message.type === "error") fail(message.text);
      else if (message.type === "free") busy = false;
      else if (message.type === "result") result(message);
      else if (message.type === "progress" && !finished) {
        showCount(message.views);
        if (message.step !== lastStep || message.step === "taken") {
          say(steps[message.step] || "");
          if (message.step === "taken") console.log(`Calibration: view ${message.views} of ${viewsWanted} taken`);
          lastStep = message.step;
        }
      }
    }

    function sendFrames() {
      const next = () => (video.requestVideoFrameCallback ? video.requestVideoFrameCallback(sendFrames) : requestAnimationFrame(sendFrames));
      if (!stream || finished || busy || !video.videoWidth) { if (stream) next(); return; }
      const width = video.videoWidth, height = video.videoHeight;
      busy = true;
      createImageBitmap(video).then((bitmap) => {
        worker.postMessage({ type: "frame", bitmap, width, height, seconds: performance.now() / 1000 }, [bitmap]);
      }, () => { busy = false; });
      next();
    }

    if (!window.isSecureContext || !navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) {
      fail("The camera needs a secure page: open this address with https:// (or on localhost).");
      return;
    }
    navigator.mediaDevices.getUserMedia(wanted).then((s) => {
      stream = s;
      const track = s.getVideoTracks()[0];
      label = (track && track.label) || "";
      video.srcObject = s;
      video.play().catch(() => {});
      video.addEventListener("loadedmetadata", () => {
        console.log(`Calibration: camera "${label}" at ${video.videoWidth} × ${video.videoHeight}`);
      }, { once: true });
      if (track) track.addEventListener("ended", () => { if (!finished) fail("The camera stopped."); });
      worker = startWorker(onWorker);
      sendFrames();
    }, (error) => {
      fail(error && error.name === "NotAllowedError"
        ? "The camera is not allowed for this page: allow it in the browser's settings for this site, then reload."
        : "The camera could not be opened" + (error && error.message ? ` (${error.message})` : "") + ".");
    });
    window.addEventListener("pagehide", () => { if (stream) for (const t of stream.getTracks()) t.stop(); });
  }

  window.cubestoryCalibration = {
    // Whether the page's address asks for a calibration screen instead of the story.
    wanted: (params) => params.has("calibrate") || params.has("board"),
    open(params) {
      if (params.has("board")) showBoard();
      else calibrate(params);
    },
  };
})();
