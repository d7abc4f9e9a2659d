#!/usr/bin/env bash
# A test executable that dies shows what it printed before, how it ended and where: runs the
# planted crash through wine-run as ctest runs a test executable.
# Usage: wrapper_test.sh <build folder>
set -uo pipefail
build=$1
out=$("$build/wine-run" "$build/plantedcrash.exe" 2>&1)
rc=$?
echo "$out"
echo "-- exit status $rc"
status=0
expect() {
  if ! grep -qE -- "$1" <<<"$out"; then
    echo "MISSING: $2" >&2
    status=1
  fi
}
[ $rc -ne 0 ] || { echo "MISSING: a failing exit status" >&2; status=1; }
expect '^printed before the fault' "the output printed before the fault"
expect '^\[ RUN +\] PlantedCrash\.Faults' "the name of the test that died"
expect 'exit code 3221225477 \(0xC0000005: EXCEPTION_ACCESS_VIOLATION\)' "the exit code by name"
expect 'fault 0xC0000005 .*writing address 0x0' "the fault and the address it wrote"
expect '^  at plantedcrash\.exe\+0x[0-9a-f]+ .*plantedFault' "the module, offset and function of the fault"
exit $status
