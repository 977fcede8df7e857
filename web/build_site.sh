#!/usr/bin/env bash
# Lays out the web form's site: the page, the wasm program and a content folder with its file
# list (files.json, which the page reads to know the folder's files and their sizes).
#   web/build_site.sh SITE WASM_DIR CONTENT   the whole site into SITE (its content/ replaced)
#   web/build_site.sh --list DIR              writes DIR/files.json for a content folder served
#                                             beside the site (?content=URL)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

list_files() { # list_files DIR: files.json of every file under DIR (itself left out)
  python3 - "$1" <<'PY'
import json, os, sys
root = sys.argv[1]
files = []
for folder, dirs, names in os.walk(root):
    dirs.sort()
    for name in sorted(names):
        path = os.path.join(folder, name)
        rel = os.path.relpath(path, root).replace(os.sep, "/")
        if rel == "files.json" or name.startswith("."):
            continue
        files.append([rel, os.path.getsize(path)])
with open(os.path.join(root, "files.json"), "w") as out:
    json.dump({"files": files}, out, separators=(",", ":"))
PY
}

if [ "${1:-}" = "--list" ]; then
  list_files "$2"
  exit 0
fi
site="$1" wasm="$2" content="$3"
mkdir -p "$site"
cp "$here/page/index.html" "$here/page/page.js" "$site/"
cp "$wasm/cubestory.js" "$wasm/cubestory.wasm" "$site/"
# The camera's lens (its kept calibration, else the default lens) and the calibration screens;
# the screen's worker and module when the build has the camera tracker.
cp "$here/page/camera_lens.js" "$here/page/calibration.js" "$site/"
rm -f "$site/calibration_worker.js" "$site/camera_calibration.js" "$site/camera_calibration.wasm"
if [ -f "$wasm/camera_calibration.wasm" ]; then
  cp "$here/page/calibration_worker.js" "$wasm/camera_calibration.js" "$wasm/camera_calibration.wasm" "$site/"
fi
# The camera, its worker and the worker's tracker, when the build has a tracker
# (CUBESTORY_CAMERA=OFF leaves it out, and the page then plays with the simulated cube).
rm -f "$site/camera.js" "$site/camera_worker.js" "$site/camera_tracker.js" "$site/camera_tracker.wasm"
if [ -f "$wasm/camera_tracker.wasm" ]; then
  cp "$here/page/camera.js" "$here/page/camera_worker.js" "$site/"
  cp "$wasm/camera_tracker.js" "$wasm/camera_tracker.wasm" "$site/"
fi
rm -rf "$site/content"
cp -r "$content" "$site/content"
list_files "$site/content"
