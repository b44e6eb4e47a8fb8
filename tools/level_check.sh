#!/bin/sh
# Checks a learn level's lesson: over seeds 1-5 a year of doing nothing (the
# level's own Immediate release, no other decision) ends below the level's
# profit target in VORN.LRN, and a year with the lesson's decisions (the
# bench arguments after the level's file) reaches it.
# Usage: level_check.sh DATA_DIR BENCH LEVEL.VNB LESSON-ARGS...
data="$1" bench="$2" level="$3"
shift 3
here=$(dirname "$0")
target=$(awk -F'^' -v f="$level" '$2 == f {print $3}' "$data/VORN.LRN")
[ -n "$target" ] || { echo "$level is not a level of VORN.LRN"; exit 1; }
profit() { echo "$1" | awk '$1 == "release" {for (i = 3; i < NF; i++) if ($i == "profit") print $(i + 1)}'; }
status=0
for seed in 1 2 3 4 5; do
  idle=$(VORN_SCENARIO="$level" sh "$here/bench_in_copy.sh" "$data" "$bench" --seed $seed --release immediate 2>/dev/null) ||
    { echo "$level seed $seed: the bench failed doing nothing"; exit 1; }
  taught=$(VORN_SCENARIO="$level" sh "$here/bench_in_copy.sh" "$data" "$bench" --seed $seed "$@" 2>/dev/null) ||
    { echo "$level seed $seed: the bench failed with the lesson"; exit 1; }
  a=$(profit "$idle") b=$(profit "$taught")
  echo "$level seed $seed: target $target, doing nothing $a, with the lesson $b"
  [ -n "$a" ] && [ "$a" -lt "$target" ] || { echo "  doing nothing reaches the target"; status=1; }
  [ -n "$b" ] && [ "$b" -ge "$target" ] || { echo "  the lesson misses the target"; status=1; }
done
exit $status
