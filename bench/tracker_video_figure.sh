#!/usr/bin/env bash
# The camera tracker's accuracy on a rendered 720p video of the printed cube (held, turned a
# quarter round, held, turned back), natively and in wasm under node, on the very same frames:
# the median angle between the pose each gives and the pose the frame was drawn at.
#   bench/tracker_video_figure.sh CUBESTORY NATIVE_PROGRAM WASM_PROGRAM.js [SECONDS]
# The video (41 MB a second) is made in a temporary folder and removed afterwards.
set -euo pipefail
cubestory="$1" native="$2" wasm="$3" seconds="${4:-4}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$(mktemp -d "${TMPDIR:-/tmp}/cubestory-video-figure-XXXXXX")"
trap 'rm -rf "$dir"' EXIT
"$cubestory" cube --dataset "$here/content/resources/FlennCube.xml" --video "$dir/turn.y4m" \
  --truth "$dir/truth.csv" --video-size 1280x720 --fps 30 --seconds "$seconds" >/dev/null
n="$("$native" "$dir/turn.y4m" "$dir/truth.csv")"
# node's own fetch would make the program's loader fail on a file path.
w="$(node --no-experimental-fetch "$wasm" "$dir/turn.y4m" "$dir/truth.csv")"
sed 's/^/native  /' <<< "$n"
sed 's/^/wasm    /' <<< "$w"
field() { sed -n "s/.* $1 \([0-9.]*\).*/\1/p" <<< "$2"; }
awk -v n="$(field rotation_median_deg "$n")" -v w="$(field rotation_median_deg "$w")" \
    -v nr="$(field raw_rotation_median_deg "$n")" -v wr="$(field raw_rotation_median_deg "$w")" \
  'function abs(x) { return x < 0 ? -x : x }
   BEGIN { printf "tracker rotation error median on a 720p video: native %.3f deg, wasm %.3f deg, difference %.4f deg (unsmoothed: %.3f, %.3f)\n", n, w, abs(w - n), nr, wr }'
