#!/bin/sh
# Checks that the sample plant's minute in the last month of a year of
# growing queues costs at most 1.5 times its minute in the first month,
# counted in instructions: plant_year_bench runs under callgrind, which
# counts the same on a busy machine as on an idle one, and dumps each month.
# Without valgrind nothing is counted and the check ends 77 (CTest: skipped).
# Usage: plant_year_check.sh BENCH [DAYS]
bench="$1" days="${2:-261}"
command -v valgrind >/dev/null 2>&1 || { echo "valgrind is not installed: nothing counted"; exit 77; }
out=$(mktemp -d) || exit 1
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out/counts.%p" \
  "$bench" --days "$days" >"$out/log" 2>&1 || { cat "$out/log"; echo "the bench failed under callgrind"; exit 1; }
grep '^counted' "$out/log"
# A dump's instructions: the "totals:" line of the file its trigger names.
counted() {
  file=$(grep -l "^desc: Trigger: Client Request: $1\$" "$out"/counts.* 2>/dev/null | head -n 1)
  [ -n "$file" ] && awk '$1 == "totals:" {print $2}' "$file"
}
first=$(counted "first month") last=$(counted "last month")
[ -n "$first" ] && [ -n "$last" ] && [ "$first" -gt 0 ] ||
  { echo "callgrind left no count of the two months"; cat "$out/log"; exit 1; }
# Instructions a minute: 21 working days of 480 minutes; the ratio in hundredths.
minutes=$((21 * 480))
ratio=$((last * 100 / first))
echo "first month $((first / minutes)) instructions a minute, last month $((last / minutes)), ratio $((ratio / 100)).$(printf '%02d' $((ratio % 100))) (at most 1.50, $days days)"
[ "$ratio" -le 150 ] || { echo "the last month's minute costs more than 1.5 times the first's"; exit 1; }
