#!/usr/bin/env bash
# The game for browsers (docs/WEB.md).
#   scripts/web.sh [build]                   install what is missing, build build/web/app/schoolgame.*
#   scripts/web.sh serve [--host H] [--port P]   build, then serve it (127.0.0.1:8080 by default)
#   scripts/web.sh test                      build, then run the browser tests (tests/web)
# The libraries are built once from Debian's source packages and kept under build/web-deps.
set -euo pipefail
cd "$(dirname "$0")/.."
command=${1:-build}
[ $# -gt 0 ] && shift
jobs=${SCHOOL_JOBS:-$(nproc)}

# Debian's emscripten finds its JavaScript tools (acorn, ...) there, whichever node runs it.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
apt=(apt-get -o DPkg::Lock::Timeout=600)

install_missing() {
  local packages=(emscripten chromium dpkg-dev tcl8.6 nlohmann-json3-dev fonts-dejavu-core)
  command -v npm >/dev/null || packages+=(npm)
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo "${apt[@]}" update -qq
  $sudo "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
}

deps=build/web-deps
sources=(libsdl2 libsdl2-mixer bullet recastnavigation sqlite3 imgui zlib)

# The source packages of this machine's own Debian release, through an apt configuration of
# their own under build/: the system's sources are not touched.
fetch_sources() {
  local dir=$deps/apt
  mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial" "$dir/sources" "$deps/src"
  : >"$dir/sources/school.list"
  rm -f "$dir/sources/"*.sources
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] && sed 's/^Types:.*deb\b.*/Types: deb-src/' "$f" >"$dir/sources/$(basename "$f")"
  done
  { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } |
    sed -n 's/^deb \(.*\)/deb-src \1/p' >>"$dir/sources/school.list"
  local opts=(-o "Dir::Etc::SourceList=$PWD/$dir/sources/school.list" -o APT::Sandbox::User="$(id -un)"
              -o "Dir::Etc::SourceParts=$PWD/$dir/sources"
              -o "Dir::State::Lists=$PWD/$dir/lists" -o "Dir::Cache=$PWD/$dir/cache")
  apt-get "${opts[@]}" update -qq
  local release
  release=$(. /etc/os-release && echo "$VERSION_CODENAME")
  for p in "${sources[@]}"; do
    # A security update's source is not always on the mirror: the release's own will do.
    (cd "$deps/src" && { apt-get "${opts[@]}" source -qq --download-only "$p" 2>/dev/null ||
                         apt-get "${opts[@]}" source -qq --download-only "$p/$release"; })
  done
}

build_deps() {
  local key
  key=$( (cat scripts/web/deps/CMakeLists.txt; echo "${sources[*]}") | sha1sum | cut -c1-16)
  [ -e "$deps/prefix/.built-$key" ] && return
  echo "Building the libraries for the browser from Debian's sources (once, under $deps)"
  local started=$SECONDS
  rm -rf "$deps/src" "$deps/build" "$deps/prefix"
  fetch_sources
  local dsc
  for dsc in "$deps"/src/*.dsc; do
    (cd "$deps/src" && dpkg-source --no-check -x "$(basename "$dsc")" >/dev/null)
  done
  dir_of() { find "$deps/src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1; }
  local sqlite
  sqlite=$(dir_of sqlite3)
  # The single-file SQLite is generated from its tree (needs tclsh).
  mkdir -p "$sqlite/amalgamation"
  (cd "$sqlite/amalgamation" && ../configure --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null)
  emcmake cmake -S scripts/web/deps -B "$deps/build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PWD/$deps/prefix" \
    -DSDL2_SRC="$PWD/$(dir_of libsdl2)" -DMIXER_SRC="$PWD/$(dir_of libsdl2-mixer)" \
    -DBULLET_SRC="$PWD/$(dir_of bullet)" -DRECAST_SRC="$PWD/$(dir_of recastnavigation)" \
    -DSQLITE_SRC="$PWD/$sqlite/amalgamation" -DIMGUI_SRC="$PWD/$(dir_of imgui)" \
    -DZLIB_SRC="$PWD/$(dir_of zlib)" >/dev/null
  cmake --build "$deps/build" -j"$jobs" >/dev/null
  cmake --install "$deps/build" >/dev/null
  # nlohmann-json is header only: Debian's copy, in a folder of its own.
  mkdir -p "$deps/prefix/include/json"
  cp -r /usr/include/nlohmann "$deps/prefix/include/json/"
  touch "$deps/prefix/.built-$key"
  echo "Libraries built in $((SECONDS - started)) s"
}

build_game() {
  install_missing
  build_deps
  cmake --preset web >/dev/null
  cmake --build --preset web -j"$jobs" --target schoolgame
}

case "$command" in
  build)
    build_game
    ls -l build/web/app/schoolgame.{html,js,wasm,data}
    ;;
  serve)
    build_game
    exec node scripts/web/serve.mjs "$@" build/web/app
    ;;
  test)
    build_game
    # The scenarios under node are compared with the desktop build's transcripts.
    ./scripts/setup.sh
    cmake --preset debug >/dev/null
    cmake --build --preset debug -j"$jobs" --target schoolgame >/dev/null
    # playwright-core drives the system's chromium; it never downloads a browser.
    if [ ! -d tests/web/node_modules/playwright-core ]; then
      (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
    fi
    # Each test ends within 5 minutes whatever the page does, so a stuck browser cannot hold CI.
    SCHOOL_NATIVE_GAME=build/debug/app/schoolgame node --test --test-timeout=300000 tests/web/*.test.mjs
    ;;
  *)
    echo "usage: scripts/web.sh [build|serve [--host H] [--port P]|test]" >&2
    exit 2
    ;;
esac
