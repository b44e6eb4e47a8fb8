#!/bin/sh
# A change detector: the saved state's hash after a simulated year of every
# shipped scenario, over seeds, release policies, the base windows and the
# learn levels' lessons, compared with the kept lines of state_hashes.txt.
# The hashes say nothing of what is right; a changed line says only that a
# run now ends in another state. Each run works in a copy of the data folder.
# Usage: state_hashes.sh DATA_DIR BENCH KEPT_FILE [--renew]
# With --renew the kept file is written from this build's runs instead: a
# renewal is a commit of its own that says why the states changed.
data="$1" bench="$2" kept="$3" renew="$4"
here=$(dirname "$0")
out=$(mktemp -d) || exit 1
trap 'rm -rf "$out"' EXIT

# One bench run: its arguments, then a line per state hash it printed.
run() {
  scenario="$1"
  shift
  VORN_SCENARIO="$scenario" sh "$here/bench_in_copy.sh" "$data" "$bench" --years 1 "$@" >"$out/run" 2>/dev/null ||
    { echo "bench failed: $scenario $*" >&2; exit 1; }
  if grep -q '^release ' "$out/run"; then
    awk -v k="$scenario $*" '$1 == "release" {print k ": " $2 " " $NF}' "$out/run"
  else
    awk -v k="$scenario $*" '$1 == "state_sha256" {print k ": base " $2}' "$out/run"
  fi
}

# The lessons' decisions, as the tools tests play them.
l1="--order-level XA=350 --max-level XA=800 --order-level XB=200 --max-level XB=500 --order-level YA=300 --max-level YA=800"
grown="--order-level XA=500 --max-level XA=1100 --order-level XB=300 --max-level XB=700 --order-level YA=450 --max-level YA=1100"
l3="--order-level XA=700 --max-level XA=1500 --order-level XB=500 --max-level XB=1100 --order-level YA=450 --max-level YA=1100"

{
  for scenario in SAMPLE.VNB LEVEL1.VNB LEVEL2.VNB LEVEL3.VNB; do
    for seed in 7 3 1 5; do
      run $scenario --seed $seed --release all || exit 1
    done
    run $scenario --seed 7 --departments base || exit 1
  done
  run LEVEL1.VNB --seed 1 --release immediate $l1 || exit 1
  run LEVEL2.VNB --seed 1 --release immediate $grown || exit 1
  run LEVEL3.VNB --seed 1 --release mrp $grown || exit 1
  run LEVEL3.VNB --seed 1 --release mrp $l3 || exit 1
  run LEVEL3.VNB --seed 1 --release mrp $l3 --mrp-days 10 --mrp-option 1 || exit 1
  run SAMPLE.VNB --seed 7 --release mrp --mrp-days 5 || exit 1
} >"$out/now" || exit 1

# Every line names its run and a 64-digit hash.
[ "$(awk 'length($NF) != 64' "$out/now" | wc -l)" -eq 0 ] || { echo "a run printed no state hash"; cat "$out/now"; exit 1; }

if [ "$renew" = "--renew" ]; then
  cp "$out/now" "$kept" || exit 1
  echo "renewed $kept: $(wc -l <"$kept") lines"
  exit 0
fi
if diff -u "$kept" "$out/now"; then
  echo "$(wc -l <"$out/now") state hashes as kept"
  exit 0
fi
echo "The states above changed (- kept, + now). If the change is meant, renew the kept file"
echo "(cmake --build build --target renew_state_hashes) and commit it alone, saying why."
exit 1
