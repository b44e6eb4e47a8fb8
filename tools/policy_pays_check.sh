#!/bin/sh
# Checks that a learn level rewards the release policy it teaches: over seeds
# 1-5, a year under that policy with the lesson's other decisions (the bench
# arguments after the policy) earns more than the same decisions under
# Immediate release on every seed, and at least 5 % more over the five seeds
# together. A level whose lesson pays only on a lucky seed teaches nothing.
# Usage: policy_pays_check.sh DATA_DIR BENCH LEVEL.VNB POLICY DECISIONS...
data="$1" bench="$2" level="$3" policy="$4"
shift 4
here=$(dirname "$0")
profit() { echo "$1" | awk '$1 == "release" {for (i = 3; i < NF; i++) if ($i == "profit") print $(i + 1)}'; }
status=0 plain_sum=0 taught_sum=0
for seed in 1 2 3 4 5; do
  plain=$(VORN_SCENARIO="$level" sh "$here/bench_in_copy.sh" "$data" "$bench" --seed $seed --release immediate "$@" 2>/dev/null) ||
    { echo "$level seed $seed: the bench failed under Immediate"; exit 1; }
  taught=$(VORN_SCENARIO="$level" sh "$here/bench_in_copy.sh" "$data" "$bench" --seed $seed --release "$policy" "$@" 2>/dev/null) ||
    { echo "$level seed $seed: the bench failed under $policy"; exit 1; }
  a=$(profit "$plain") b=$(profit "$taught")
  [ -n "$a" ] && [ -n "$b" ] || { echo "$level seed $seed: no profit line"; exit 1; }
  echo "$level seed $seed: Immediate $a, $policy $b"
  [ "$b" -gt "$a" ] || { echo "  $policy does not beat Immediate"; status=1; }
  plain_sum=$((plain_sum + a)) taught_sum=$((taught_sum + b))
done
echo "$level over seeds 1-5: Immediate $plain_sum, $policy $taught_sum"
# Both sums are compared in whole dollars: 100 x taught >= 105 x plain.
if [ $((taught_sum * 100)) -lt $((plain_sum * 105)) ]; then
  echo "  $policy earns less than 5 % more than Immediate"
  status=1
fi
exit $status
