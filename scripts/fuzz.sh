#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz: clang with address and undefined-behaviour
# sanitizers) and runs each for a bounded time, starting from fuzz/seeds and the repository's
# real files. Prints the runs and crashes of every target; exits 1 when one crashed, keeping
# the input in build/fuzz/crashes/<target>/ until the next run.
#   scripts/fuzz.sh [SECONDS]    seconds per target (default: $SCHOOL_FUZZ_SECONDS, else 8)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-${SCHOOL_FUZZ_SECONDS:-8}}
jobs=${SCHOOL_JOBS:-$(nproc)}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs" >/dev/null

# The real files each loader reads, beside the seeds of fuzz/seeds/<target>.
declare -A real=(
  [mission_file]="data/missions.json tests/game/missions/data tests/game/support/data"
  [ad_settings]="tests/app/nested_settings.json"
  [scenario]="scenarios"
)
out=build/fuzz
status=0
printf '%-17s %10s %8s\n' target runs crashes
for target in mission_file ad_settings remote_config collector_answer scenario prefs_open \
              queue_open; do
  corpus=$out/corpus/$target
  crashes=$out/crashes/$target
  rm -rf "$crashes"
  mkdir -p "$corpus" "$crashes"
  for source in fuzz/seeds/$target ${real[$target]:-}; do
    if [ -d "$source" ]; then
      cp -n "$source"/* "$corpus"/
    elif [ -f "$source" ]; then
      cp -n "$source" "$corpus"/
    fi
  done
  log=$out/$target.log
  if ! "$out/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
         -artifact_prefix="$crashes/" "$corpus" >"$log" 2>&1; then
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  found=$(find "$crashes" -type f | wc -l)
  printf '%-17s %10s %8s\n' "$target" "${runs:-0}" "$found"
  if [ "$found" -gt 0 ]; then status=1; tail -n 30 "$log"; fi
done
exit $status
