#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds every target and runs every test.
# Window tests run under Xvfb (started here when no display is available).
# SCHOOL_SANITIZERS=1 also builds and runs everything under ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
SCHOOL_WINDOW_TESTS=1 ./scripts/setup.sh
jobs=$(nproc)

cmake --preset debug >/dev/null
cmake --build --preset debug -j"$jobs"

xvfb_pid=""
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  export DISPLAY=:97
  Xvfb "$DISPLAY" -screen 0 1280x720x24 -nolisten tcp >/tmp/schoolgame-xvfb.log 2>&1 &
  xvfb_pid=$!
  trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X97 ] && break; sleep 0.1; done
fi
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

ctest --preset debug -j"$jobs"

# The address and undefined-behaviour sanitizer build as well, when asked.
if [ "${SCHOOL_SANITIZERS:-0}" = 1 ]; then
  cmake --preset sanitizers >/dev/null
  cmake --build --preset sanitizers -j"$jobs"
  ctest --preset sanitizers -j"$jobs"
fi
