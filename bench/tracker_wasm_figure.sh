#!/usr/bin/env bash
# The camera tracker per 1280 × 720 frame on one thread, natively and in wasm under node, side by
# side: the same program (bench/tracker_frame_time.cpp) built both ways, on the same frames.
#   bench/tracker_wasm_figure.sh NATIVE_PROGRAM WASM_PROGRAM.js [FRAMES]
set -euo pipefail
native="$1" wasm="$2" frames="${3:-300}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
n="$("$native" --frames "$frames")"
# node's own fetch would make the program's loader fail on a file path.
w="$(node --no-experimental-fetch "$wasm" --frames "$frames")"
sed 's/^/native  /' <<< "$n"
sed 's/^/wasm    /' <<< "$w"
median() { sed -n 's/^median_ms \([0-9.]*\) .*/\1/p' <<< "$1"; }
awk -v n="$(median "$n")" -v w="$(median "$w")" \
  'BEGIN { printf "tracker per 720p frame, one thread: native %.3f ms, wasm %.3f ms, wasm/native %.2f\n", n, w, w / n }'
