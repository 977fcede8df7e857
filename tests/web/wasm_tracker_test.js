// The camera tracker compiled to wasm finds the printed cube in a 1280 × 720 frame with the pose
// the native tracker finds in the same pixels: the native program renders the frame and writes
// it as PGM, the wasm one (under node) reads it.
//   node tests/web/wasm_tracker_test.js NATIVE_PROGRAM WASM_PROGRAM.js
// Exit 0 when the poses agree; the reason otherwise.
"use strict";
const { spawnSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

const [native, wasm] = process.argv.slice(2);

function check(condition, what) {
  if (!condition) throw new Error(what);
}

// "pose faces 1 2 3 rvec x y z tvec x y z" -> {faces, rvec, tvec}
function parsePose(out, who) {
  const m = /^pose faces ([\d ]+) rvec (\S+) (\S+) (\S+) tvec (\S+) (\S+) (\S+)$/m.exec(out);
  check(m, `${who} found no pose in the frame: ${out.trim()}`);
  const n = m.slice(2).map(Number);
  return { faces: m[1].trim(), rvec: n.slice(0, 3), tvec: n.slice(3) };
}

function rotation(r) { // Rodrigues: rotation vector -> row-major 3 × 3
  const a = Math.hypot(...r);
  if (a === 0) return [1, 0, 0, 0, 1, 0, 0, 0, 1];
  const [x, y, z] = r.map((v) => v / a), c = Math.cos(a), s = Math.sin(a), t = 1 - c;
  return [t * x * x + c, t * x * y - s * z, t * x * z + s * y,
    t * x * y + s * z, t * y * y + c, t * y * z - s * x,
    t * x * z - s * y, t * y * z + s * x, t * z * z + c];
}

function angleDeg(a, b) { // the angle of the rotation taking b to a
  const ra = rotation(a), rb = rotation(b);
  let trace = 0;
  for (let i = 0; i < 3; ++i) for (let k = 0; k < 3; ++k) trace += ra[3 * i + k] * rb[3 * i + k];
  return Math.acos(Math.min(1, Math.max(-1, (trace - 1) / 2))) * 180 / Math.PI;
}

const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);

try {
  check(native && fs.existsSync(native), `no native program: ${native}`);
  check(wasm && fs.existsSync(wasm), `no wasm program: ${wasm} (./run web builds it)`);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "cubestory-wasm-tracker-"));
  const frame = path.join(dir, "frame.pgm");
  // The programs exit 1 when they find no pose; their output says so.
  const run = (program, args) => {
    const r = spawnSync(program, args, { encoding: "utf8", stdio: ["ignore", "pipe", "inherit"] });
    if (r.error) throw r.error;
    return r.stdout;
  };
  let mine, theirs;
  try {
    mine = parsePose(run(native, ["--frames", "0", "--write-frame", frame]), "the native tracker");
    // node's own fetch would make the program's loader fail on a file path.
    theirs = parsePose(run(process.execPath, ["--no-experimental-fetch", wasm, "--frames", "0", "--frame", frame]),
      "the wasm tracker");
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }

  // The frame's truth (the first pose of the program's hand-held pass): both must be near it, or
  // agreeing would prove nothing.
  const truth = { rvec: [0, 0.8, 0.2], tvec: [0, 0.04, 0.45] };
  for (const [who, p] of [["native", mine], ["wasm", theirs]]) {
    check(angleDeg(p.rvec, truth.rvec) < 2 && distance(p.tvec, truth.tvec) < 0.01,
      `the ${who} pose is off the frame's truth: ${JSON.stringify(p)}`);
  }
  check(mine.faces === theirs.faces, `faces differ: native ${mine.faces}, wasm ${theirs.faces}`);
  const deg = angleDeg(theirs.rvec, mine.rvec), metres = distance(theirs.tvec, mine.tvec);
  console.log(`wasm against native: ${deg.toExponential(2)} degrees, ${(metres * 1000).toExponential(2)} mm`);
  check(deg < 0.05 && metres < 0.0002,
    `the wasm pose differs from the native one by ${deg} degrees and ${metres * 1000} mm`);
} catch (e) {
  console.error(e.message);
  process.exit(1);
}
