# Sourced by the scripts that build libraries for WebAssembly (web/build_wasm_deps.sh,
# web/build_wasm_opencv.sh): the cache, Debian's source packages, and the build of one cached
# prefix. The caller sets `prefixes` (the prefixes built so far, which a CMake build finds its
# dependencies in) and `prefix_of` (source -> prefix) before it builds.

cache="${XDG_CACHE_HOME:-$HOME/.cache}/cubestory/wasm"
jobs="${CUBESTORY_JOBS:-$(nproc 2>/dev/null || echo 2)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
emver="$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')"
[ -n "$emver" ] || { echo "wasm cache: cannot read emcc's version" >&2; exit 1; }
mkdir -p "$cache"

source_version() { # the source version of an installed binary package, without its epoch
  dpkg-query -W -f='${source:Version}' "$1" | sed 's/^[0-9]*://'
}

# deb-src lines for the suites the system already takes binaries from, when none are there.
ensure_deb_src() {
  if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return 0
  fi
  local file=/etc/apt/sources.list.d/cubestory-deb-src.sources
  echo "wasm cache: adding deb-src entries ($file)" >&2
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
    echo "wasm cache: $src $version is not in the source index; taking its newest" >&2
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

# cached_build <source> <binary> <build>: the prefix of <source> at the version of the installed
# <binary> package and the caller's `recipe` key, built by `<build> <source> <tree> <prefix>` when
# the cache lacks it; adds it to prefix_of and prefixes. A build that fails leaves no complete
# prefix behind. Each script's `recipe` changes when what it builds changes (its flags, or the
# ones cmake_library here gives every library), so an older cache is not taken for it.
cached_build() {
  local src="$1" binary="$2" build="$3" version out work tree
  version="$(source_version "$binary")"
  [ -n "$version" ] || { echo "wasm cache: $binary is not installed" >&2; exit 1; }
  out="$cache/$src-$version-emcc$emver-$recipe"
  if [ ! -f "$out/.complete" ]; then
    echo "wasm cache: building $src $version for wasm (once, into $out)" >&2
    work="$cache/.work-$src-$$"
    tree="$(fetch_source "$src" "$version" "$work")"
    rm -rf "$out"
    "$build" "$src" "$tree" "$out"
    touch "$out/.complete"
    rm -rf "$work"
  fi
  prefix_of[$src]="$out"
  prefixes+=("$out")
}
