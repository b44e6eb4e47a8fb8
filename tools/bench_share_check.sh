#!/bin/sh
# Checks that every raw-material release policy, with the scenario's own
# parameters, sells at least 80 % of what Immediate release sells over a
# year, for each seed given: the textbook policies must not starve the plant.
# Usage: bench_share_check.sh DATA_DIR BENCH SCENARIO SEED...
data="$1" bench="$2" scenario="$3"
shift 3
here=$(dirname "$0")
status=0
for seed in "$@"; do
  out=$(VORN_SCENARIO="$scenario" sh "$here/bench_in_copy.sh" "$data" "$bench" --seed "$seed" --years 1 --release all 2>/dev/null) ||
    { echo "$scenario seed $seed: the bench failed"; exit 1; }
  sold() { echo "$out" | awk -v p="$1" '$1 == "release" && $2 == p {for (i = 3; i < NF; i++) if ($i == "sold") print $(i + 1)}'; }
  immediate=$(sold immediate)
  [ "${immediate:-0}" -gt 0 ] || { echo "$scenario seed $seed: Immediate sold nothing"; status=1; continue; }
  for policy in mrp dbr; do
    units=$(sold $policy)
    echo "$scenario seed $seed: $policy sold ${units:-none}, Immediate $immediate"
    [ $((${units:-0} * 100)) -ge $((immediate * 80)) ] || { echo "  below 80 % of Immediate"; status=1; }
  done
done
exit $status
