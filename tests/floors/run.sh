#!/usr/bin/env bash
# The floor check passes on src/ and names the planted upward includes of the fixture tree, and
# only those.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check="$root/scripts/check-floors"
"$check" "$root/src" || { echo "FAIL: src/ includes a floor above its own"; exit 1; }
out=$("$check" "$root/tests/floors/src") && { echo "FAIL: the planted upward includes passed"; exit 1; }
want='src/base/planted.h:4: includes "overlay/ui.h" (overlay is above base)
src/mascot/planted.h:5: includes "pet/interact.h" (pet is above mascot)'
got=$(sort <<<"$out")
[ "$got" = "$want" ] || { printf 'FAIL: expected\n%s\ngot\n%s\n' "$want" "$got"; exit 1; }
echo "floors: src/ keeps its floors; the planted includes are named"
