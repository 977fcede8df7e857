// The browser's camera for the app's AR layer (web/web_camera.h is the program's side):
// - ask(): the camera permission as the browser's own prompt (the app's camera page comes first);
//   the answer goes to the program (cubestory_camera_permission). The stream the prompt opened is
//   kept for the AR layer's start, which follows at once, and closed if no start comes.
// - start(xml, edgeMetres) / stop(): the rear camera (1280 × 720 asked, whatever comes taken) runs
//   while the app's AR layer runs; stop() ends its tracks, so its light goes out.
// - Each new picture of the video goes to the tracker in a worker (camera_worker.js, its own wasm
//   module) as an ImageBitmap; one frame is in the worker at a time and, while it is busy, only the
//   newest picture waits, so a slow frame delays nothing but itself. The pose goes to the program,
//   which drops a stale one.
// - The video element is the AR background: the program draws it straight into a texture.
// - setIntrinsics(k): the camera's projection for the tracker (a calibration, or a field of view);
//   the "cubestorycamera" event on window (and `info`) tells the camera's label and frame size.
// - stats(): the figures of the running camera (docs/web.md).
"use strict";

(function () {
  const kSamples = 300;           // figures are medians over the last this many frames
  const kLargestTrackerSide = 1920;  // frames with a longer side are scaled down for the tracker...
  const kScaledTrackerSide = 1280;   // ...to this
  const kGrantKeptMs = 15000;     // a stream the prompt opened waits this long for the AR start
  const wanted = {
    audio: false,
    video: { facingMode: { ideal: "environment" }, width: { ideal: 1280 }, height: { ideal: 720 } },
  };

  const state = {
    running: false,       // the app has asked the camera to run
    generation: 0,        // a new one per start: late answers of an older start are ignored
    stream: null, track: null, video: null,
    worker: null, workerReady: false, workerFailed: "",
    xml: "", edgeMetres: 0.072,
    busy: false, waiting: false,
    frame: 0, sent: new Map(),
    videoWidth: 0, videoHeight: 0, trackerWidth: 0, trackerHeight: 0,
    picture: "",          // the projection last handed to the program
    intrinsics: null,     // the page's own (setIntrinsics), sent again to a new worker
    grant: null,          // { stream, timer } from the prompt
    warned: new Set(),
    counts: { framesSent: 0, framesTracked: 0, framesSkipped: 0, posesTaken: 0, posesStale: 0 },
    trackerMs: [], frameMs: [], latencyMs: [],
    info: null,
  };

  function program() {
    return window.Module && Module._cubestory_camera_log ? Module : null;
  }
  function withText(fn, text) {
    const m = program();
    if (!m) return;
    const size = m.lengthBytesUTF8(text) + 1;
    const ptr = m._malloc(size);
    m.stringToUTF8(text, ptr, size);
    fn(ptr);
    m._free(ptr);
  }
  // Into the app's log: warnings and errors reach the transcript (and the console) in its words.
  function appLog(level, text) {
    if (!program()) { console.warn(text); return; }
    withText((ptr) => Module._cubestory_camera_log(level, ptr), text);
  }
  function warnOnce(key, text) {
    if (state.warned.has(key)) return;
    state.warned.add(key);
    appLog(1, text);
  }
  function remember(list, value) {
    list.push(value);
    if (list.length > kSamples) list.shift();
  }
  function median(list) {
    if (!list.length) return 0;
    const sorted = list.slice().sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
  }
  function round(v) { return Math.round(v * 1000) / 1000; }

  function secure() {
    return window.isSecureContext && navigator.mediaDevices && typeof navigator.mediaDevices.getUserMedia === "function";
  }
  const insecureText = "The camera needs a secure page: open the story at an https:// address " +
    "(or on this computer at http://localhost). Without the camera, play it without a cube.";
  function showNotice(text) {
    let notice = document.getElementById("camera-notice");
    if (!notice) {
      notice = document.createElement("div");
      notice.id = "camera-notice";
      notice.setAttribute("role", "status");
      notice.style.cssText = "position:fixed;left:50%;top:12px;transform:translateX(-50%);max-width:80%;" +
        "padding:10px 14px;border-radius:8px;background:rgba(20,20,20,0.9);color:#eee;font:15px sans-serif;" +
        "text-align:center;z-index:10;";
      // It stays until it is touched: the page cannot mend this by itself.
      notice.addEventListener("pointerdown", () => notice.remove());
      document.body.appendChild(notice);
    }
    notice.textContent = text;
  }
  function why(error) {
    switch (error && error.name) {
      case "NotAllowedError": case "SecurityError": return "the camera was not allowed";
      case "NotFoundError": case "OverconstrainedError": return "no camera was found";
      case "NotReadableError": case "AbortError": return "the camera is in use by another program or cannot be read";
      default: return "the camera did not start (" + (error && (error.name + ": " + error.message)) + ")";
    }
  }

  // --- the permission, asked by the browser ---
  function answer(granted) {
    const m = program();
    if (m) setTimeout(() => m._cubestory_camera_permission(granted ? 1 : 0, 1), 0);
  }
  function dropGrant() {
    if (!state.grant) return;
    clearTimeout(state.grant.timer);
    if (state.grant.stream !== state.stream) state.grant.stream.getTracks().forEach((t) => t.stop());
    state.grant = null;
  }
  function ask() {
    if (!secure()) {
      showNotice(insecureText);
      appLog(1, "Camera: this page is not a secure one (HTTPS), so the browser gives it no camera");
      answer(false);
      return;
    }
    navigator.mediaDevices.getUserMedia(wanted).then((stream) => {
      dropGrant();
      state.grant = { stream, timer: setTimeout(dropGrant, kGrantKeptMs) };
      answer(true);
    }, (error) => {
      appLog(1, "Camera: " + why(error));
      answer(false);
    });
    watchPermission();
  }
  // A camera allowed (or taken back) later in the browser's settings for the site counts at once.
  let watching = false;
  function watchPermission() {
    if (watching || !navigator.permissions || !navigator.permissions.query) return;
    watching = true;
    navigator.permissions.query({ name: "camera" }).then((status) => {
      status.addEventListener("change", () => {
        const m = program();
        if (m && (status.state === "granted" || status.state === "denied"))
          m._cubestory_camera_permission(status.state === "granted" ? 1 : 0, 0);
      });
    }, () => {});
  }

  // --- the tracker's worker ---
  function worker() {
    if (state.worker) return state.worker;
    const w = new Worker("camera_worker.js");
    state.worker = w;
    state.workerReady = false;
    w.onmessage = (e) => received(e.data);
    w.onerror = (e) => {
      e.preventDefault();
      failWorker("the tracker did not load (" + (e.message || "camera_worker.js") + ")");
    };
    return w;
  }
  function failWorker(text) {
    state.workerFailed = text;
    if (state.worker) state.worker.terminate();
    state.worker = null;
    state.workerReady = false;
    state.busy = false;
    if (state.running) ended(text);
  }
  function openTracker() {
    const w = worker();
    w.postMessage({ type: "open", xml: state.xml, edgeMetres: state.edgeMetres });
    if (state.intrinsics) w.postMessage(Object.assign({ type: "intrinsics" }, state.intrinsics));
  }
  function received(message) {
    switch (message.type) {
      case "ready":
        state.workerReady = true;
        if (state.running && state.waiting) sendFrame();
        break;
      case "error":
        failWorker("the tracker cannot track this cube: " + message.text);
        break;
      case "log":
        appLog(message.level, message.text);
        break;
      case "intrinsics":
        if (!message.ok) appLog(1, "Camera: the camera's projection was refused: " + message.text);
        break;
      case "pose":
        posed(message);
        break;
    }
  }

  // --- frames ---
  function layOut(width, height) {
    const previous = state.videoWidth ? `${state.videoWidth} × ${state.videoHeight}` : "";
    state.videoWidth = width;
    state.videoHeight = height;
    const longest = Math.max(width, height);
    const scale = longest > kLargestTrackerSide ? kScaledTrackerSide / longest : 1;
    state.trackerWidth = Math.max(1, Math.round(width * scale));
    state.trackerHeight = Math.max(1, Math.round(height * scale));
    if (scale < 1)
      warnOnce("scaled", `Camera: frames of ${width} × ${height} are scaled to ${state.trackerWidth} × ${state.trackerHeight} for the tracker`);
    if (previous) warnOnce("resized " + previous + " " + width, `Camera: the frames changed from ${previous} to ${width} × ${height} mid-stream`);
    // The picture shows once the tracker has said which projection it solves this size with
    // (its first pose).
    state.picture = "";
    const settings = state.track && state.track.getSettings ? state.track.getSettings() : {};
    state.info = {
      label: (state.track && state.track.label) || "", deviceId: settings.deviceId || "",
      facingMode: settings.facingMode || "", width, height,
      trackerWidth: state.trackerWidth, trackerHeight: state.trackerHeight,
    };
    console.log(`Camera: "${state.info.label}" at ${width} × ${height}` +
      (scale < 1 ? ` (tracked at ${state.trackerWidth} × ${state.trackerHeight})` : ""));
    window.dispatchEvent(new CustomEvent("cubestorycamera", { detail: Object.assign({}, state.info) }));
  }
  function picture(fx, fy, cx, cy) {
    const key = [state.videoWidth, state.videoHeight, fx, fy, cx, cy].map((v) => v.toFixed(3)).join(" ");
    if (key === state.picture || !program()) return;
    state.picture = key;
    Module._cubestory_camera_picture(state.videoWidth, state.videoHeight, fx, fy, cx, cy);
  }

  function pictureShown(now, metadata) {
    const video = state.video;
    if (!state.running || !video) return;
    const width = video.videoWidth, height = video.videoHeight;
    if (!width || !height) {
      warnOnce("empty", "Camera: a frame without pixels (0 × 0) was skipped");
    } else {
      if (width !== state.videoWidth || height !== state.videoHeight) layOut(width, height);
      if (program()) Module._cubestory_camera_new_picture();
      const capturedAt = performance.timeOrigin + (metadata && metadata.captureTime > 0 ? metadata.captureTime : now);
      if (state.streamed) {
        // The worker reads the track's frames itself.
      } else if (state.workerReady && !state.busy) {
        sendFrame(capturedAt);
      } else {
        if (state.waiting) state.counts.framesSkipped++;
        state.waiting = true;
        state.waitingAt = capturedAt;
      }
    }
    watchFrames();
  }
  function watchFrames() {
    const video = state.video;
    if (!video) return;
    if (video.requestVideoFrameCallback) {
      video.requestVideoFrameCallback((now, metadata) => pictureShown(now, metadata));
    } else {
      // Without video frame callbacks: a new picture is a new time of the video.
      const poll = () => {
        if (state.video !== video) return;
        if (video.currentTime !== state.lastTime) {
          state.lastTime = video.currentTime;
          pictureShown(performance.now(), null);
        } else {
          requestAnimationFrame(poll);
        }
      };
      requestAnimationFrame(poll);
    }
  }
  function sendFrame(capturedAt) {
    const video = state.video;
    if (!video || !state.trackerWidth) return;
    if (capturedAt === undefined) capturedAt = state.waitingAt || performance.timeOrigin + performance.now();
    state.waiting = false;
    state.busy = true;
    const frame = ++state.frame;
    const generation = state.generation;
    const w = state.trackerWidth, h = state.trackerHeight;
    // A VideoFrame hands the worker the camera's own buffer (its luma plane is the gray picture the
    // tracker wants, and a large one is scaled there); without it an ImageBitmap, scaled here.
    if (typeof VideoFrame === "function") {
      let videoFrame = null;
      try {
        videoFrame = new VideoFrame(video, { timestamp: Math.round(capturedAt * 1000) });
        state.sent.set(frame, capturedAt);
        state.counts.framesSent++;
        state.worker.postMessage({ type: "frame", frame, videoFrame, width: w, height: h, capturedAt }, [videoFrame]);
        return;
      } catch (error) {
        if (videoFrame) videoFrame.close();
        state.sent.delete(frame);
        state.counts.framesSent--;
        // An element whose picture cannot become a frame: read through a bitmap instead.
      }
    }
    const options = w !== video.videoWidth || h !== video.videoHeight ? { resizeWidth: w, resizeHeight: h } : {};
    createImageBitmap(video, options).then((bitmap) => {
      if (generation !== state.generation || !state.worker) {
        bitmap.close();
        state.busy = false;
        return;
      }
      state.sent.set(frame, capturedAt);
      state.counts.framesSent++;
      state.worker.postMessage({ type: "frame", frame, bitmap, width: w, height: h, capturedAt }, [bitmap]);
    }, () => {
      // A picture that cannot be read (the stream changing under it): the next one is taken.
      state.busy = false;
      warnOnce("unreadable", "Camera: a frame that could not be read was skipped");
    });
  }
  function posed(message) {
    const capturedAt = message.capturedAt;
    // A frame of an earlier start is nobody's.
    if (state.streamed ? message.run !== state.generation : !state.sent.delete(message.frame)) return;
    if (!state.streamed) state.busy = false;
    state.counts.framesTracked++;
    if (state.running && state.videoWidth && program()) {
      const s = state.videoWidth / (message.trackWidth || state.trackerWidth);
      if (message.focal[0] > 0) picture(message.focal[0] * s, message.focal[1] * s, message.principal[0] * s, message.principal[1] * s);
      const [px, py, pz] = message.position, [qx, qy, qz, qw] = message.rotation;
      if (Module._cubestory_camera_pose(message.frame, message.status, px, py, pz, qx, qy, qz, qw)) {
        state.counts.posesTaken++;
        remember(state.latencyMs, performance.timeOrigin + performance.now() - capturedAt);
      } else {
        state.counts.posesStale++;
      }
      remember(state.trackerMs, message.trackerMs);
      remember(state.frameMs, message.workerMs);
    }
    if (state.running && state.waiting && state.workerReady && !state.streamed) sendFrame();
  }

  // --- start and stop, as the app's AR layer does ---
  function ended(text) {
    const m = program();
    if (state.running && m) withText((ptr) => m._cubestory_camera_ended(ptr), text);
    release();
  }
  function release() {
    if (state.streamed && state.worker) state.worker.postMessage({ type: "stop" });
    state.streamed = false;
    if (state.track) state.track.onended = null;
    if (state.stream) state.stream.getTracks().forEach((t) => t.stop());
    if (state.video) {
      state.video.srcObject = null;
      state.video.remove();
    }
    state.stream = state.track = state.video = null;
    state.busy = state.waiting = false;
    state.sent.clear();
    state.videoWidth = state.videoHeight = state.trackerWidth = state.trackerHeight = 0;
    state.picture = "";
  }
  async function start(xml, edgeMetres) {
    const generation = ++state.generation;
    state.running = true;
    state.hiddenAway = false;
    state.xml = xml;
    state.edgeMetres = edgeMetres;
    state.counts = { framesSent: 0, framesTracked: 0, framesSkipped: 0, posesTaken: 0, posesStale: 0 };
    state.trackerMs = [];
    state.frameMs = [];
    state.latencyMs = [];
    if (!secure()) {
      showNotice(insecureText);
      ended("this page is not a secure one (HTTPS), so the browser gives it no camera");
      return;
    }
    let stream = state.grant && state.grant.stream.getVideoTracks().some((t) => t.readyState === "live") ? state.grant.stream : null;
    if (state.grant) {
      clearTimeout(state.grant.timer);
      if (!stream) state.grant.stream.getTracks().forEach((t) => t.stop());
      state.grant = null;
    }
    try {
      if (!stream) stream = await navigator.mediaDevices.getUserMedia(wanted);
    } catch (error) {
      if (generation !== state.generation) return;
      if (error && error.name === "NotAllowedError" && program()) Module._cubestory_camera_permission(0, 0);
      ended(why(error));
      return;
    }
    if (generation !== state.generation || !state.running) {
      stream.getTracks().forEach((t) => t.stop());
      return;
    }
    state.stream = stream;
    state.track = stream.getVideoTracks()[0] || null;
    if (!state.track) {
      ended("the camera gave no video");
      return;
    }
    // Unplugged, or the permission taken back in the browser: the app loses the cube.
    state.track.onended = () => {
      if (generation === state.generation) ended("the camera has stopped (unplugged, or its permission was taken back)");
    };
    const video = document.createElement("video");
    video.muted = true;
    video.playsInline = true;
    video.setAttribute("playsinline", "");
    video.style.cssText = "position:fixed;left:0;top:0;width:2px;height:2px;opacity:0;pointer-events:none;";
    video.srcObject = stream;
    document.body.appendChild(video);
    state.video = video;
    try {
      await video.play();
    } catch (error) {
      if (generation === state.generation) ended("the camera's video does not play (" + error.message + ")");
      return;
    }
    if (generation !== state.generation) return;
    if (state.workerFailed) {
      ended(state.workerFailed);
      return;
    }
    openTracker();
    // Where the browser hands a track's frames to a worker, the worker reads them itself (the
    // camera's own buffers, newest only); elsewhere each new picture of the video is sent.
    state.streamed = false;
    if (typeof MediaStreamTrackProcessor === "function") {
      try {
        const processor = new MediaStreamTrackProcessor({ track: state.track, maxBufferSize: 1 });
        state.worker.postMessage({ type: "stream", readable: processor.readable, run: generation }, [processor.readable]);
        state.streamed = true;
      } catch (error) {
        state.streamed = false;
      }
    }
    watchFrames();
  }
  function stop() {
    const wasRunning = state.running;
    state.running = false;
    state.hiddenAway = false;
    state.generation++;
    if (wasRunning && state.counts.framesTracked)
      console.log(`Camera: stopped after ${state.counts.framesTracked} frames (tracker ${round(median(state.trackerMs))} ms ` +
        `a frame, capture to pose ${round(median(state.latencyMs))} ms, medians)`);
    release();
  }

  // A hidden tab gets no frames, and a phone takes the camera from an app in the background: let
  // the camera go while the tab is hidden (its light goes out) and take it again when the tab
  // shows, if the app's AR layer still runs. The app is paused meanwhile, so it is told nothing.
  document.addEventListener("visibilitychange", () => {
    if (document.hidden && state.running) {
      state.generation++;
      release();
      state.hiddenAway = true;
    } else if (!document.hidden && state.running && state.hiddenAway) {
      start(state.xml, state.edgeMetres);
    }
  });

  // The torch where the camera offers it; the answer is whether it was asked of the camera.
  function torch(on) {
    const track = state.track;
    const capabilities = track && track.getCapabilities ? track.getCapabilities() : {};
    if (!track || !capabilities.torch) return false;
    track.applyConstraints({ advanced: [{ torch: !!on }] }).catch((error) => {
      appLog(1, "AR camera torch: the camera refused it (" + error.message + ")");
    });
    return true;
  }

  // A calibration ({width, height, matrix: 9 numbers row by row, distortion: [k1, k2, p1, p2, k3]},
  // for frames of that size and scaled for others of the same shape), an ideal camera
  // ({horizontalFieldOfViewDeg}), or null for the default lens of the frames' shape.
  function setIntrinsics(k) {
    state.intrinsics = k ? Object.assign({}, k) : { defaultLens: true };
    if (state.worker) state.worker.postMessage(Object.assign({ type: "intrinsics" }, state.intrinsics));
  }

  function stats() {
    const c = state.counts;
    return {
      running: state.running && !!state.video,
      label: state.info ? state.info.label : "",
      width: state.videoWidth, height: state.videoHeight,
      trackerWidth: state.trackerWidth, trackerHeight: state.trackerHeight,
      frames: state.streamed ? "track" : "video", framesTracked: c.framesTracked, framesSent: c.framesSent, framesSkipped: c.framesSkipped, posesTaken: c.posesTaken, posesStale: c.posesStale,
      trackerMs: { last: round(state.trackerMs[state.trackerMs.length - 1] || 0), median: round(median(state.trackerMs)), samples: state.trackerMs.length },
      workerMs: { last: round(state.frameMs[state.frameMs.length - 1] || 0), median: round(median(state.frameMs)), samples: state.frameMs.length },
      latencyMs: { last: round(state.latencyMs[state.latencyMs.length - 1] || 0), median: round(median(state.latencyMs)), samples: state.latencyMs.length },
      torch: !!(state.track && state.track.getCapabilities && state.track.getCapabilities().torch),
    };
  }

  window.cubestoryCamera = {
    ask, start, stop, torch, setIntrinsics, stats,
    video: () => (state.running ? state.video : null),
    get info() { return state.info ? Object.assign({}, state.info) : null; },
  };
})();
