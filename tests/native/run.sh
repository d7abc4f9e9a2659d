#!/usr/bin/env bash
# Configures, builds and runs a host test build with sanitizers.
# Usage: run.sh <build folder> [test_itemart_native | test_bridge_native] [gtest arguments...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$1
shift
target=test_itemart_native
case "${1:-}" in test_*_native) target=$1; shift ;; esac
# The host compiler, whatever the surrounding cross build set up.
unset CMAKE_TOOLCHAIN_FILE CMAKE_GENERATOR CC CXX CFLAGS CXXFLAGS LDFLAGS CPPFLAGS
gen=()
if [ ! -f "$out/CMakeCache.txt" ] && command -v ninja >/dev/null; then gen=(-G Ninja); fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cmake -S "$here" -B "$out" "${gen[@]}" -DCMAKE_BUILD_TYPE=Debug \
     -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
cmake --build "$out" --target "$target" -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
exec "$out/$target" "$@"
