#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the game and starts it: in a window when a display is
# available, otherwise headless. Extra arguments go to the game (see docs/SCENARIOS.md).
# --web builds the browser version and serves it on 127.0.0.1 (docs/WEB.md); --host and
# --port after it choose where.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--web" ]; then
  shift
  exec ./scripts/web.sh serve "$@"
fi
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target schoolgame
if [ -z "${DISPLAY:-}" ] && [ $# -eq 0 ]; then
  exec ./build/release/app/schoolgame --headless
fi
exec ./build/release/app/schoolgame "$@"
