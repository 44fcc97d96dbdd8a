#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds every target and runs every test.
# Window tests run under Xvfb (started here when no display is available).
# Then runs the fuzz targets briefly (scripts/fuzz.sh). SCHOOL_SANITIZERS=1 also builds and runs
# everything under ASan and UBSan with GCC, SCHOOL_SANITIZERS=clang with clang.
set -euo pipefail
cd "$(dirname "$0")/.."
SCHOOL_WINDOW_TESTS=1 ./scripts/setup.sh
# SCHOOL_JOBS limits parallel compiles and tests on a shared machine.
jobs=${SCHOOL_JOBS:-$(nproc)}

cmake --preset debug >/dev/null
cmake --build --preset debug -j"$jobs"

xvfb_pid=""
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  # Xvfb picks a free display and writes its number once it accepts clients.
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$display_file" \
    >/tmp/schoolgame-xvfb.log 2>&1 &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -f "$display_file"' EXIT
  for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
  if [ -s "$display_file" ]; then
    export DISPLAY=":$(head -n 1 "$display_file")"
  else
    echo "Xvfb did not start (see /tmp/schoolgame-xvfb.log); window tests will be skipped"
  fi
fi
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

ctest --preset debug -j"$jobs"

# The browser build: the scenarios under node and the page in headless Chromium.
if [ "${SCHOOL_WEB_TESTS:-1}" = 1 ]; then
  ./scripts/web.sh test
fi

# Every loader of outside input under libFuzzer, a few seconds each (SCHOOL_FUZZ_SECONDS).
SCHOOL_JOBS="$jobs" ./scripts/fuzz.sh "${SCHOOL_FUZZ_SECONDS:-8}"

# The address and undefined-behaviour sanitizer build as well, when asked: 1 with GCC, clang
# with clang (whose undefined-behaviour sanitizer also catches float-to-int overflows).
case "${SCHOOL_SANITIZERS:-0}" in
  1) sanitizers=sanitizers ;;
  clang) sanitizers=sanitizers-clang ;;
  *) sanitizers="" ;;
esac
if [ -n "$sanitizers" ]; then
  cmake --preset "$sanitizers" >/dev/null
  cmake --build --preset "$sanitizers" -j"$jobs"
  ctest --preset "$sanitizers" -j"$jobs"
fi
