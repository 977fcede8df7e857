#!/usr/bin/env bash
# Builds the C and C++ libraries the engine links for WebAssembly, from Debian's own source
# packages, once per package version, into a cache outside the clone:
#   ${XDG_CACHE_HOME:-~/.cache}/cubestory/wasm/<source>-<version>-emcc<version>-<recipe>/
# Each library gets a prefix of its own (lib/, include/, its CMake and pkg-config files), so a new
# Debian version of one library rebuilds that one only. The version is the one of the installed
# -dev package's source, so a fresh clone on the same machine reuses every prefix without asking
# apt anything. Emscripten's own ports download from the internet and are never used.
#
# Prints, on standard output, one line: the prefixes joined by ';' (a CMAKE_PREFIX_PATH), followed
# by the prefix of the header-only libraries (nlohmann-json, stb), as the last element.
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/wasm_cache.sh"

# source package <- the installed binary package it is keyed by, in build order (a library
# after the ones it needs).
libraries=(zlib:zlib1g-dev libpng1.6:libpng-dev libjpeg-turbo:libturbojpeg0-dev libogg:libogg-dev
  libvorbis:libvorbis-dev freetype:libfreetype-dev yaml-cpp:libyaml-cpp-dev pugixml:libpugixml-dev)

# Changes when the recipes change what they build (compiler flags), so a cache made by an older
# recipe is not taken for this one's.
recipe=r2

declare -A prefix_of
prefixes=()

build_library() { # build_library <source> <tree> <prefix>
  local src="$1" tree="$2" out="$3"
  case "$src" in
    zlib)
      # zlib's CMake always adds a shared library; its own configure builds the static one only.
      (cd "$tree" && emconfigure ./configure --static --prefix="$out" >&2 &&
        emmake make -j"$jobs" libz.a >&2 && emmake make install >&2) ;;
    libpng1.6)
      cmake_library "$tree" "$out" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="${prefix_of[zlib]}" ;;
    libjpeg-turbo)
      cmake_library "$tree" "$out" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
        -DWITH_TURBOJPEG=ON -DWITH_JAVA=OFF -DCMAKE_SYSTEM_PROCESSOR=wasm32 ;;
    libogg)
      cmake_library "$tree" "$out" -DINSTALL_DOCS=OFF ;;
    libvorbis)
      cmake_library "$tree" "$out" -DOGG_ROOT="${prefix_of[libogg]}" ;;
    freetype)
      # With zlib of its own (the default) freetype would compile a second copy into itself.
      cmake_library "$tree" "$out" -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="${prefix_of[zlib]}" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON ;;
    yaml-cpp)
      cmake_library "$tree" "$out" -DYAML_CPP_BUILD_TESTS=OFF -DYAML_CPP_BUILD_TOOLS=OFF \
        -DYAML_CPP_BUILD_CONTRIB=OFF -DYAML_BUILD_SHARED_LIBS=OFF ;;
    pugixml)
      cmake_library "$tree" "$out" ;;
    *) echo "build_wasm_deps: no recipe for $src" >&2; return 1 ;;
  esac
}

for entry in "${libraries[@]}"; do
  cached_build "${entry%%:*}" "${entry#*:}" build_library
done

# Header-only libraries are the system's own headers, in a folder of their own so the wasm build
# never sees the rest of /usr/include.
headers="$cache/headers"
mkdir -p "$headers/include"
for h in nlohmann stb CLI; do
  [ -e "/usr/include/$h" ] && ln -sfn "/usr/include/$h" "$headers/include/$h"
done
prefixes+=("$headers")
(IFS=';'; echo "${prefixes[*]}")
