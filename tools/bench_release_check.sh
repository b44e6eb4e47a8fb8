#!/bin/sh
# Checks the bench's runs per release policy: two invocations with the same
# seed print a line for each policy with the same state hash, the plant
# finishes units under each (its materials were released) and the market
# sells, and a policy run alone
# gives the state it gave beside the others.
# Usage: bench_release_check.sh DATA_DIR BENCH ARGS...
data="$1" bench="$2"
shift 2
here=$(dirname "$0")
out=$(mktemp -d) || exit 1
trap 'rm -rf "$out"' EXIT
for run in 1 2; do
  sh "$here/bench_in_copy.sh" "$data" "$bench" "$@" --release all >"$out/$run" 2>/dev/null ||
    { echo "bench run $run failed"; cat "$out/$run"; exit 1; }
done
status=0
for policy in immediate mrp dbr; do
  line=$(grep "^release $policy " "$out/1")
  [ -n "$line" ] || { echo "no line for $policy"; cat "$out/1"; exit 1; }
  echo "$line"
  sold=$(echo "$line" | awk '{for (i = 1; i < NF; i++) if ($i == "sold") print $(i + 1)}')
  made=$(echo "$line" | awk '{for (i = 1; i < NF; i++) if ($i == "made") print $(i + 1)}')
  hash=$(echo "$line" | awk '{print $NF}')
  again=$(grep "^release $policy " "$out/2" | awk '{print $NF}')
  [ "${sold:-0}" -gt 0 ] || { echo "$policy sold nothing"; status=1; }
  [ "${made:-0}" -gt 0 ] || { echo "$policy finished nothing"; status=1; }
  [ ${#hash} -eq 64 ] || { echo "$policy has no state hash"; status=1; }
  [ "$hash" = "$again" ] || { echo "$policy: another state the second time ($hash, $again)"; status=1; }
done
[ "$(grep -c '^release ' "$out/1")" -eq 3 ] || { echo "not three release lines"; status=1; }
# MRP alone: its one line, the state it gave beside the others.
sh "$here/bench_in_copy.sh" "$data" "$bench" "$@" --release mrp >"$out/alone" 2>/dev/null ||
  { echo "bench run under MRP alone failed"; exit 1; }
[ "$(grep -c '^release ' "$out/alone")" -eq 1 ] || { echo "MRP alone printed other policies"; status=1; }
[ "$(grep '^release mrp ' "$out/alone" | awk '{print $NF}')" = "$(grep '^release mrp ' "$out/1" | awk '{print $NF}')" ] ||
  { echo "MRP alone gave another state"; status=1; }
exit $status
