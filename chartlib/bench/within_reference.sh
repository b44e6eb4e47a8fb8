#!/bin/sh
# Holds the chart's repaint to the toolkit's own polyline of the same points,
# both timed in one run of the bench so that a busy machine slows both:
# 1,500 points repainted whole (backgrounds, grid, axes, titles and the line,
# copied to the window) at most twice the bare polyline, and a million
# points, reduced column by column, in at most a twentieth of the polyline's
# time. Processor time, median of five repetitions. (Measured on a shared,
# loaded machine: 1.0 to 1.4 times and a 25th to a 45th.)
# Usage: within_reference.sh BENCH
bench="$1"
out=$("$bench" --benchmark_repetitions=5 --benchmark_min_time=0.1 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null) || { echo "the bench failed"; exit 1; }
median() { echo "$out" | awk -F, -v n="\"$1_median\"" '$1 == n {print $4}'; }
status=0
check() { # name points numerator denominator
  chart=$(median "repaint/$2") ref=$(median "reference_polyline/$2")
  [ -n "$chart" ] && [ -n "$ref" ] || { echo "$1: no timing in the bench's output"; status=1; return; }
  echo "$1: chart $chart, polyline $ref (processor time, median)"
  awk -v c="$chart" -v r="$ref" -v a="$3" -v b="$4" 'BEGIN { exit !(c * b <= r * a) }' ||
    { echo "  more than $3/$4 of the polyline's time"; status=1; }
}
check "1,500 points" 1500 2 1
check "1,000,000 points" 1000000 1 20
exit $status
