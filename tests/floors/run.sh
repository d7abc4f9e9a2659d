#!/usr/bin/env bash
# The floor check passes on src/ with its list of known upward lines, names the planted upward
# includes of the fixture tree and only those, lets a listed line pass and names a listed row that
# no longer reaches up.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check="$root/scripts/check-floors"
fixture="$root/tests/floors/src"
fail() { printf 'FAIL: %s\n' "$1"; exit 1; }
"$check" "$root/src" || fail "src/ includes a floor above its own"

out=$("$check" "$fixture" -) && fail "the planted upward includes passed"
want='src/base/planted.h:4: includes "overlay/ui.h" (overlay is above base)
src/mascot/planted.h:5: includes "pet/interact.h" (pet is above mascot)
src/overlay/planted.h:4: includes "hub/hub.h" (hub is above overlay)'
got=$(sort <<<"$out")
[ "$got" = "$want" ] || fail "expected
$want
got
$got"

# The ratchet: a listed line passes, a row whose line is gone is named.
out=$("$check" "$fixture" <(printf '%s\n' 'base/planted.h -> overlay/ui.h' 'mascot/planted.h -> pet/interact.h' \
                                          'overlay/planted.h -> hub/hub.h' 'pet/gone.h -> hub/hub.h')) &&
  fail "a stale row of the list passed"
[ "$out" = 'scripts/floors-known: "pet/gone.h -> hub/hub.h" no longer reaches up; take its row out' ] ||
  fail "the stale row was not named alone: $out"
[ "$("$check" --known "$fixture" | wc -l)" = 3 ] || fail "--known does not list the three planted lines"
echo "floors: src/ keeps its floors; the planted includes are named"
