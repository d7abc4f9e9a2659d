#!/usr/bin/env bash
# The floor check passes on src/, and on the fixture tree names the planted upward includes, and only
# those, the circles of folders they close and the include hidden below a header's declarations.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check="$root/scripts/check-floors"
fixture="$root/tests/floors/src"
fail() { printf 'FAIL: %s\n' "$1"; exit 1; }
"$check" "$root/src" || fail "src/ includes a floor above its own or folders include each other"

out=$("$check" "$fixture") && fail "the planted upward includes passed"
want='folders include each other in a circle: base, overlay, mascot
folders include each other in a circle: mascot, pet
src/base/planted.h:4: includes "overlay/ui.h" (overlay is above base)
src/mascot/planted.h:5: includes "pet/interact.h" (pet is above mascot)
src/overlay/planted.h:4: includes "hub/hub.h" (hub is above overlay)
src/pet/late.h:5: includes after its declarations'
got=$(sort <<<"$out")
[ "$got" = "$want" ] || fail "expected
$want
got
$got"
echo "floors: src/ keeps its floors and no folders include each other; the planted includes are named"
