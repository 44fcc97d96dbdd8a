#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the game and starts it: in a window when a display is
# available, otherwise headless. Extra arguments go to the game (see docs/SCENARIOS.md).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target schoolgame
if [ -z "${DISPLAY:-}" ] && [ $# -eq 0 ]; then
  exec ./build/release/app/schoolgame --headless
fi
exec ./build/release/app/schoolgame "$@"
