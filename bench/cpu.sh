#!/usr/bin/env bash
# The program's CPU under Wine as users feel it (its processes plus the Wine server): at rest with
# the snow falling, at rest with the decoration off, during a stroll, and the floor walker of the
# same run, side by side, with the machine's load before and after (figures from a busy machine
# say little). Run on a quiet machine:  bench/cpu.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
[ -x "$build/wine-run" ] || scripts/build >/dev/null
cmake --build "$build" -j3 --target orvisk bench_idle bench_floor >/dev/null
echo "machine: $(nproc) cores; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/wine-run" "$build/bench_idle.exe"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
