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

cache="${XDG_CACHE_HOME:-$HOME/.cache}/cubestory/wasm"
jobs="${CUBESTORY_JOBS:-$(nproc 2>/dev/null || echo 2)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
emver="$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')"
[ -n "$emver" ] || { echo "build_wasm_deps: cannot read emcc's version" >&2; exit 1; }
mkdir -p "$cache"

# source package <- the installed binary package it is keyed by, in build order (a library
# after the ones it needs).
libraries=(zlib:zlib1g-dev libpng1.6:libpng-dev libjpeg-turbo:libturbojpeg0-dev libogg:libogg-dev
  libvorbis:libvorbis-dev freetype:libfreetype-dev yaml-cpp:libyaml-cpp-dev pugixml:libpugixml-dev)

# Changes when the recipes change what they build (compiler flags), so a cache made by an older
# recipe is not taken for this one's.
recipe=r2

declare -A prefix_of
prefixes=()

source_version() { # the source version of an installed binary package, without its epoch
  dpkg-query -W -f='${source:Version}' "$1" | sed 's/^[0-9]*://'
}

# deb-src lines for the suites the system already takes binaries from, when none are there.
ensure_deb_src() {
  if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return 0
  fi
  local file=/etc/apt/sources.list.d/cubestory-deb-src.sources
  echo "build_wasm_deps: adding deb-src entries ($file)" >&2
  local run=()
  [ "$(id -u)" -eq 0 ] || run=(sudo -n)
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | "${run[@]}" tee "$file" >/dev/null
  else
    grep -hE '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      "${run[@]}" tee /etc/apt/sources.list.d/cubestory-deb-src.list >/dev/null
  fi
  "${run[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq >&2
}

fetch_source() { # fetch_source <source> <version> <dir>: the unpacked, patched source tree
  local src="$1" version="$2" dir="$3"
  ensure_deb_src
  rm -rf "$dir"; mkdir -p "$dir"
  # The exact version first (its epoch restored from the index), else the index's newest.
  if ! (cd "$dir" && apt-get source -qq "$src=$(apt-cache showsrc "$src" | sed -n 's/^Version: //p' |
        grep -F -- "$version" | head -1)" >&2 2>&1); then
    echo "build_wasm_deps: $src $version is not in the source index; taking its newest" >&2
    (cd "$dir" && apt-get source -qq "$src" >&2)
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1
}

cmake_library() { # cmake_library <tree> <prefix> <cmake args...>
  local tree="$1" out="$2"; shift 2
  # Probes (a type's size, say) run under node. emcmake's default emulator passes node a flag that
  # today's node refuses, and node's own fetch would make the probe's loader fail on a file path.
  # C++ code is built with WebAssembly's own exceptions, which the engine catches (a content
  # file's parse error carries its line and column); every object of the program must use the
  # same kind, and the JavaScript-based kind slows every call that may throw.
  emcmake cmake -S "$tree" -B "$tree/wasm-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch" -DCMAKE_CXX_FLAGS=-fwasm-exceptions \
    -DCMAKE_INSTALL_PREFIX="$out" -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF \
    "-DCMAKE_PREFIX_PATH=$(IFS=';'; echo "${prefixes[*]}")" \
    -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=BOTH \
    -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=BOTH "$@" >&2
  cmake --build "$tree/wasm-build" --parallel "$jobs" >&2
  cmake --install "$tree/wasm-build" >&2
}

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
  src="${entry%%:*}" binary="${entry#*:}"
  version="$(source_version "$binary")"
  [ -n "$version" ] || { echo "build_wasm_deps: $binary is not installed" >&2; exit 1; }
  out="$cache/$src-$version-emcc$emver-$recipe"
  if [ ! -f "$out/.complete" ]; then
    echo "build_wasm_deps: building $src $version for wasm (once, into $out)" >&2
    work="$cache/.work-$src-$$"
    tree="$(fetch_source "$src" "$version" "$work")"
    rm -rf "$out"
    build_library "$src" "$tree" "$out"
    touch "$out/.complete"
    rm -rf "$work"
  fi
  prefix_of[$src]="$out"
  prefixes+=("$out")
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
