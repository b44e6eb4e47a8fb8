#!/usr/bin/env bash
# Times the windowed program under a private Xvfb with the openbox window
# manager: each department shown in turn, and Production with its plant drawn
# every minute, in rounds alternating with the headless session over the same
# days (the medians of the ns a simulated minute and of the ratios), the CPU
# share of a stopped session over two seconds, then the simulator's start in
# turns with a bare Qt start. A line short of its days says so (the bench ends
# 3); a ratio past its limit says so (it ends 4, unless --report-only).
# Usage: scripts/bench-window.sh [build folder] [--days N] [--plant-days N] [--only NAME] [--max-seconds S]
#        [--rounds N] [--starts N] [--report-only]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then build=$(cd "$1" && pwd); shift; fi
bench="$build/bin/vorn_window_bench"
if [ ! -x "$bench" ] || [ ! -x "$build/bin/plat_bare_start" ]; then
  cmake --build "$build" --target vorn_window_bench >/dev/null || { echo "bench-window: cannot build the bench"; exit 1; }
fi
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null || { echo "bench-window: $tool is not installed (scripts/setup.sh installs it)"; exit 1; }
done
out=$(mktemp -d) || exit 1
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  rm -rf "$out"
}
trap cleanup EXIT
Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$out/display" >"$out/xvfb.log" 2>&1 &
pids+=($!)
display=""
for _ in $(seq 100); do
  num=$( { tr -dc "0-9" <"$out/display"; } 2>/dev/null)
  if [ -n "$num" ]; then display=":$num"; break; fi
  sleep 0.1
done
[ -n "$display" ] || { echo "bench-window: Xvfb did not start: $(tail -1 "$out/xvfb.log")"; exit 1; }
export DISPLAY="$display" QT_QPA_PLATFORM=xcb HOME="$out"
unset WAYLAND_DISPLAY PLAT_DESKTOP
openbox >"$out/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
# The simulators it starts work in the folder given: a copy of the shipped data.
sh "$root/cmake/copy_shipped.sh" "$build/data" "$out/data" || exit 1
"$bench" --data "$out/data" "$@"
