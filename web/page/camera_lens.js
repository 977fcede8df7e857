// The camera's lens for the tracker. Browsers never say a camera's focal length, so each time a
// camera starts or its frames change size (the camera's "cubestorycamera" event: its label and
// frame size) the program is asked for the lens (web/camera_lens.cpp): the calibration kept for
// that camera in the data folder, else the default lens for the frames' shape; the tracker's
// worker is given it. The calibration screen (calibration.js, ?calibrate) keeps calibrations
// through keep().
"use strict";

(function () {
  const dataRoot = "/data";  // where page.js mounts the data folder

  function program() {
    return window.Module && Module.cubestoryReady ? Module : null;
  }

  // {calibrated, width, height, matrix, distortion, rms, note, warning, form, horizontalDeg,
  // verticalDeg}, or null before the program runs.
  function lensFor(label, width, height) {
    const m = program();
    if (!m) return null;
    const text = m.ccall("cubestory_camera_lens", "string", ["string", "string", "number", "number"],
      [dataRoot, label || "", width | 0, height | 0]);
    const lens = JSON.parse(text);
    return lens.error ? null : lens;
  }

  // Keeps `calibration` ({camera, image_width, image_height, camera_matrix,
  // distortion_coefficients, rms_reprojection_error}): a promise of "" when kept, else of what
  // went wrong. The data folder is read again from the browser's storage first: the copy into it
  // afterwards replaces the stored folder with this page's, which must not put back an older
  // story's progress that a story in another tab saved meanwhile.
  function keep(calibration) {
    const m = program();
    if (!m) return Promise.resolve("the story's program has not started");
    return new Promise((resolve) => {
      const write = () => {
        const error = m.ccall("cubestory_keep_calibration", "string", ["string", "string"], [dataRoot, JSON.stringify(calibration)]);
        // Into the browser's storage at once: the screen may be closed right after.
        if (!error && m.cubestoryFlushData) m.cubestoryFlushData();
        resolve(error);
      };
      if (!m.cubestoryDataPersistent || !m.cubestoryDataPersistent()) {
        write();
        return;
      }
      m.FS.syncfs(true, (error) => {
        if (error) console.warn("Warning: the data folder could not be read again from the browser's storage: " + error);
        write();
      });
    });
  }

  window.addEventListener("cubestorycamera", (event) => {
    const { label, width, height } = event.detail || {};
    if (!window.cubestoryCamera || !(width > 0 && height > 0)) return;
    const lens = lensFor(label, width, height);
    if (!lens) return;
    window.cubestoryCamera.setIntrinsics({ width: lens.width, height: lens.height, matrix: lens.matrix, distortion: lens.distortion });
    const degrees = `${lens.horizontalDeg.toFixed(1)}° × ${lens.verticalDeg.toFixed(1)}°`;
    console.log(lens.calibrated
      ? `Camera "${label}": its calibration (${degrees}, error ${lens.rms.toFixed(2)} px)`
      : `Camera "${label}": no calibration kept; the default lens for ${lens.form} frames (${degrees}); ` +
        "the page's ?calibrate screen calibrates it");
  });

  window.cubestoryCameraLens = { lensFor, keep };
})();
