#!/bin/sh
# Checks that the window bench's lines cover the working days they name.
# Each department runs the sample afresh: 100 working days each (five of them
# would run the sample past its one-year end if a run went on from the last),
# the plant drawn every minute 5; no line is short and the bench ends 0. The
# decision boxes of a Marketing run and two starts of the simulator are timed;
# the clocks' resolution is printed and the lines end at their runs' ends.
# Then a run given less time than its days take: the line says it is short,
# how far it came and why, and the bench ends non-zero.
# The bench is given a copy of the shipped data: the simulators it starts
# work in the folder it is given.
# Usage: window_bench_check.sh DATA_DIR BENCH
bench="$2"
out=$(mktemp -d) || exit 1
trap 'rm -rf "$out"' EXIT
data="$out/data"
sh "$(dirname "$0")/../cmake/copy_shipped.sh" "$1" "$data" || exit 1
status=0
"$bench" --data "$data" --days 100 --plant-days 5 --starts 2 >"$out/full" 2>"$out/full.err"
rc=$?
cat "$out/full"
[ $rc -eq 0 ] || { echo "the bench ended $rc over 100 days"; cat "$out/full.err"; status=1; }
for name in Marketing Purchasing Production Finance; do
  line=$(grep "^$name  " "$out/full")
  case "$line" in
  *"(100 days,"*) ;;
  *) echo "$name: not a line over 100 working days: $line"; status=1 ;;
  esac
done
case "$(grep '^Production, plant drawn every minute' "$out/full")" in
*"(5 days,"*) ;;
*) echo "the plant drawn every minute: not a line over 5 working days"; status=1 ;;
esac
grep -q "SHORT" "$out/full" && { echo "a short run over 100 days"; status=1; }
grep -q "^decision box, opened to shown .*, [1-9][0-9]* times$" "$out/full" || { echo "no decision box timed"; status=1; }
grep -q "^start to About shown .*, 2 times$" "$out/full" || { echo "the start to About not timed twice"; status=1; }
grep -q "^About OK to Open Session shown .*, 2 times$" "$out/full" || { echo "About OK to Open Session not timed twice"; status=1; }
grep -q "^headless .*(100 working days" "$out/full" || { echo "no headless reference over 100 days"; status=1; }
grep -q "^resolution wall [0-9][0-9]* ns (steady clock.*) cpu [0-9][0-9]* ns; each line ends at the tick that ends its run" \
  "$out/full" || { echo "the clocks' resolution not printed"; status=1; }

"$bench" --data "$data" --days 200 --only Finance --max-seconds 0.01 >"$out/long" 2>"$out/long.err"
rc=$?
cat "$out/long"
[ $rc -ne 0 ] || { echo "a run out of time ended 0"; status=1; }
grep -q "^Finance .*SHORT RUN: [0-9]* of 200 working days (out of time)" "$out/long" ||
  { echo "Finance's short run not said as such"; status=1; }
grep -q "^headless .*(200 working days" "$out/long" || { echo "no headless reference over 200 days"; status=1; }
exit $status
