#!/bin/sh
# Checks the window bench's shape and its limits' exits, not the ratios it
# measures: a loaded machine moves those, so they are the bench's own
# business when it is run by hand (scripts/bench-window.sh).
# 1. Each department runs the sample afresh: 100 working days each (five of
#    them would run the sample past its one-year end if a run went on from
#    the last), the plant drawn every minute 5, two alternating rounds of a
#    headless and a shown run each; no line is short, each gives its medians
#    and its ratio beside its limit (none for the plant drawn every minute).
#    The decision boxes of a Marketing run, two starts of the simulator and
#    two of the bare Qt start, in turns, and their ratio are printed; the
#    clocks' resolution is printed and the lines end at their runs' ends.
#    With --report-only the bench ends 0 whatever the ratios.
# 2. A planted slow tick (every idle call of a shown run busy 50 us more, a
#    hundred times a headless tick) puts Finance past its limit: the line
#    says so and the bench ends 4.
# 3. A planted slow start (each simulator start waits a second before its
#    windows) puts the start past its limit: said, and the bench ends 4.
# 4. A run given less time than its days take: the line says it is short,
#    how far it came and why, and the bench ends 3.
# The bench is given a copy of the shipped data: the simulators it starts
# work in the folder it is given.
# Usage: window_bench_check.sh DATA_DIR BENCH
bench="$2"
out=$(mktemp -d) || exit 1
trap 'rm -rf "$out"' EXIT
data="$out/data"
sh "$(dirname "$0")/../cmake/copy_shipped.sh" "$1" "$data" || exit 1
status=0
num='[0-9][0-9.]*'
spread="$num ($num-$num)"

"$bench" --data "$data" --days 100 --plant-days 5 --rounds 2 --starts 2 --report-only >"$out/full" 2>"$out/full.err"
rc=$?
cat "$out/full"
[ $rc -eq 0 ] || { echo "the bench ended $rc over 100 days with --report-only"; cat "$out/full.err"; status=1; }
grep -q "^headless and shown runs alternate, 2 rounds a line" "$out/full" || { echo "the rounds not said"; status=1; }
for name in Marketing Purchasing Production Finance; do
  grep -q "^$name  *days_per_s *$num ns_per_tick *$spread headless *$spread ratio_to_headless *$spread cpu_ratio *$num (limit 5; 100 days, 2 rounds," "$out/full" ||
    { echo "$name: not a line of medians over 100 working days and 2 rounds beside its limit"; status=1; }
done
grep -q "^Production, plant drawn every minute  *days_per_s .* ratio_to_headless *$spread .*(no limit: every machine's box drawn at every simulated minute; 5 days, 2 rounds," "$out/full" ||
  { echo "the plant drawn every minute: not a line over 5 working days, said to be held to no limit"; status=1; }
grep -q "SHORT" "$out/full" && { echo "a short run over 100 days"; status=1; }
grep -q "^decision box, opened to shown .*, [1-9][0-9]* times$" "$out/full" || { echo "no decision box timed"; status=1; }
grep -q "^start to About shown .*, 2 times$" "$out/full" || { echo "the start to About not timed twice"; status=1; }
grep -q "^bare Qt start to its window and box shown .*, 2 times$" "$out/full" || { echo "the bare Qt start not timed twice"; status=1; }
grep -q "^start to the bare Qt start  *wall $num cpu $num (limit 1.3 on the wall clock; medians of 2 alternating rounds)$" "$out/full" ||
  { echo "the start's ratio to the bare Qt start not printed"; status=1; }
grep -q "^About OK to Open Session shown .*, 2 times$" "$out/full" || { echo "About OK to Open Session not timed twice"; status=1; }
grep -q "^resolution wall [0-9][0-9]* ns (steady clock.*) cpu [0-9][0-9]* ns; each line ends at the tick that ends its run" \
  "$out/full" || { echo "the clocks' resolution not printed"; status=1; }
grep -q "^OVER LIMITS" "$out/full" && { echo "--report-only said the run failed its limits"; status=1; }

"$bench" --data "$data" --days 20 --rounds 1 --only Finance --starts 0 --slow-tick 50 >"$out/tick" 2>"$out/tick.err"
rc=$?
cat "$out/tick"
[ $rc -eq 4 ] || { echo "a planted slow tick ended $rc, not 4"; cat "$out/tick.err"; status=1; }
grep -q "^Finance  *OVER LIMIT: ratio_to_headless $num, more than 5$" "$out/tick" ||
  { echo "Finance's planted slow tick not said past its limit"; status=1; }

"$bench" --data "$data" --only start --starts 2 --slow-start 1000 >"$out/start" 2>"$out/start.err"
rc=$?
cat "$out/start"
[ $rc -eq 4 ] || { echo "a planted slow start ended $rc, not 4"; cat "$out/start.err"; status=1; }
grep -q "^start  *OVER LIMIT: $num times the bare Qt start, more than 1.3$" "$out/start" ||
  { echo "the planted slow start not said past its limit"; status=1; }

"$bench" --data "$data" --days 200 --rounds 1 --only Finance --starts 0 --max-seconds 0.01 >"$out/long" 2>"$out/long.err"
rc=$?
cat "$out/long"
[ $rc -eq 3 ] || { echo "a run out of time ended $rc, not 3"; status=1; }
grep -q "^Finance .*SHORT RUN: [0-9]* of 200 working days (out of time)" "$out/long" ||
  { echo "Finance's short run not said as such"; status=1; }
exit $status
