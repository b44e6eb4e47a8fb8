#!/bin/sh
# Checks that the bench, given a scenario in a read-only folder, runs it and
# writes nothing there: no decision menu, no saved state, no other file; and
# neither reads nor makes the user's data folder.
# (As root the folder's mode stops nothing: the folder is compared whole.)
# Usage: bench_writes_nothing.sh DATA_DIR BENCH ARGS...
data="$1" bench="$2"
shift 2
work=$(mktemp -d) || exit 1
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
dir="$work/scenarios"
sh "$(dirname "$0")/../cmake/copy_shipped.sh" "$data" "$dir" || exit 1
chmod -R a-w "$dir"
listing() { (cd "$dir" && find . -print0 | sort -z | xargs -0 ls -ld --time-style=+%s.%N | awk '{$2 = ""; print}' &&
  find . -type f -print0 | sort -z | xargs -0 cksum); }
before=$(listing)
export XDG_DATA_HOME="$work/user-data"
# Run from the folder itself, as someone timing the shipped sample would.
(cd "$dir" && "$bench" --scenario SAMPLE.VNB "$@") >"$work/out" 2>&1 || { cat "$work/out"; echo "the bench failed"; exit 1; }
grep -q '^state_sha256 [0-9a-f]\{64\}$' "$work/out" || { cat "$work/out"; echo "no state hash printed"; exit 1; }
status=0
after=$(listing)
if [ "$before" != "$after" ]; then
  echo "the bench wrote in the scenario's folder:"
  echo "$before" >"$work/before"
  echo "$after" >"$work/after"
  diff "$work/before" "$work/after"
  status=1
fi
[ ! -e "$XDG_DATA_HOME" ] || { echo "the bench made the user's data folder"; status=1; }
exit $status
