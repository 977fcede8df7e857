#!/usr/bin/env bash
# Builds the part of OpenCV the camera tracker uses for WebAssembly, from Debian's `opencv` source
# package (whose contrib modules hold ArUco), once per package version, into the same cache as the
# other wasm libraries:
#   ${XDG_CACHE_HOME:-~/.cache}/cubestory/wasm/opencv-<version>-emcc<version>-<recipe>/
# Modules: core, imgproc, imgcodecs (PGM/PPM alone), calib3d (with features2d and flann, which it
# needs) and aruco. Not PNG: OpenCV's PNG codec calls setjmp in functions that may throw, which
# this Emscripten cannot compile with WebAssembly's exceptions, so the printable net's PNG is the
# desktop's (in wasm cv::imencode(".png") throws). No video, windows, networks, bindings,
# tests or apps; single-threaded and without SIMD (wasm threads need a cross-origin-isolated page
# and a worker pool; both can be measured against this plain build later).
#
#   web/build_wasm_opencv.sh PREFIXES   PREFIXES: what web/build_wasm_deps.sh printed (zlib is
#                                       taken from there)
# Prints, on standard output, the OpenCV prefix.
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/wasm_cache.sh"

# Changes when what this builds changes (its flags, or cmake_library's), so an older cache is not
# taken for it.
recipe=r1

declare -A prefix_of
IFS=';' read -ra prefixes <<< "${1:?usage: build_wasm_opencv.sh PREFIXES (from build_wasm_deps.sh)}"

prefix_named() { # prefix_named <source>: the prefix of that source in the list given
  local p
  for p in "${prefixes[@]}"; do
    case "$(basename "$p")" in "$1"-[0-9]*) echo "$p"; return 0 ;; esac
  done
  echo "build_wasm_opencv: no $1 prefix among the ones given" >&2
  exit 1
}

build_opencv() { # build_opencv <source> <tree> <prefix>
  local tree="$2" out="$3" zlib
  zlib="$(prefix_named zlib)"
  # Every optional library and module is named off: OpenCV's configure otherwise picks up what it
  # finds on the build machine, and OPENCV_DOWNLOAD_TRIES_LIST empty keeps it from downloading.
  cmake_library "$tree" "$out" \
    -DOPENCV_EXTRA_MODULES_PATH="$tree/contrib/modules" \
    -DBUILD_LIST=core,imgproc,imgcodecs,calib3d,aruco \
    -DCPU_BASELINE= -DCPU_DISPATCH= -DCV_ENABLE_INTRINSICS=OFF -DWITH_PTHREADS_PF=OFF \
    -DCV_TRACE=OFF -DENABLE_PIC=FALSE -DENABLE_CCACHE=OFF -DOPENCV_DOWNLOAD_TRIES_LIST= \
    -DBUILD_TESTS=OFF -DBUILD_PERF_TESTS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOCS=OFF \
    -DBUILD_opencv_apps=OFF -DBUILD_JAVA=OFF -DBUILD_opencv_python2=OFF -DBUILD_opencv_python3=OFF \
    -DBUILD_opencv_js=OFF -DBUILD_PACKAGE=OFF -DOPENCV_GENERATE_PKGCONFIG=OFF \
    -DBUILD_ZLIB=OFF -DZLIB_ROOT="$zlib" -DBUILD_PNG=OFF -DWITH_PNG=OFF -DWITH_SPNG=OFF \
    -DBUILD_PROTOBUF=OFF -DWITH_PROTOBUF=OFF -DWITH_ADE=OFF -DWITH_QUIRC=OFF -DWITH_EIGEN=OFF \
    -DWITH_LAPACK=OFF -DWITH_IPP=OFF -DWITH_ITT=OFF -DWITH_TBB=OFF -DWITH_OPENMP=OFF \
    -DWITH_OPENCL=OFF -DWITH_OPENGL=OFF -DWITH_VA=OFF -DWITH_VA_INTEL=OFF -DWITH_CUDA=OFF \
    -DWITH_JPEG=OFF -DWITH_TIFF=OFF -DWITH_WEBP=OFF -DWITH_OPENJPEG=OFF -DWITH_JASPER=OFF \
    -DWITH_OPENEXR=OFF -DWITH_IMGCODEC_HDR=OFF -DWITH_IMGCODEC_SUNRASTER=OFF \
    -DWITH_IMGCODEC_PXM=ON -DWITH_IMGCODEC_PFM=OFF -DWITH_GDAL=OFF -DWITH_GDCM=OFF \
    -DWITH_FFMPEG=OFF -DWITH_GSTREAMER=OFF -DWITH_V4L=OFF -DWITH_1394=OFF -DWITH_GTK=OFF \
    -DWITH_QT=OFF -DWITH_VTK=OFF -DWITH_GPHOTO2=OFF -DWITH_OPENVX=OFF -DWITH_OPENNI=OFF \
    -DWITH_OPENNI2=OFF -DWITH_HALIDE=OFF -DWITH_VULKAN=OFF -DWITH_CAROTENE=OFF -DWITH_OBSENSOR=OFF
}

cached_build opencv libopencv-contrib-dev build_opencv
echo "${prefix_of[opencv]}"
