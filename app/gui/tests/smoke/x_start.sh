# shellcheck shell=bash
# The start the X tests share, sourced by each with its arguments (vorn,
# plat_screenshot, the data folder and, optionally, an output folder), `me`
# (its name in what it says) and `tools` (the commands it needs) set: a fresh
# output folder holding a copy of the data, a private Xvfb the program's
# windows go to, and whatever the script starts ended at exit, latest first.
# The output folder is by default `me` in the tests' output folder
# (VORN_TEST_OUTPUT, else vorn-test-output in the temporary folder).
set -uo pipefail
# shellcheck disable=SC2034 # the sourcing script runs them
vorn="$1" shot="$2" data="$3" out="${4:-${VORN_TEST_OUTPUT:-${TMPDIR:-/tmp}/vorn-test-output}/$me}"
SKIP=77
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
}
trap cleanup EXIT
# shellcheck disable=SC2154 # set by the sourcing script
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "$me: $tool is not installed (scripts/setup.sh installs it)"; exit 1; }
done
rm -rf "$out" && mkdir -p "$out/home" "$out/data"
sh "$(dirname "${BASH_SOURCE[0]}")/../../../../cmake/copy_shipped.sh" "$data" "$out/data" || exit 1

# The server picks a free display itself and names it once it is ready
# (never another session's server); skipped only when none can start.
display=""
Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$out/display" >"$out/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  num=$(tr -dc '0-9' <"$out/display" 2>/dev/null)
  if [ -n "$num" ]; then display=":$num"; break; fi
  kill -0 "${pids[-1]}" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "$me: SKIPPED: Xvfb cannot start here ($(tail -1 "$out/xvfb.log"))"
  exit $SKIP
fi
export DISPLAY="$display"
# The real window system, whatever the other tests run on.
export QT_QPA_PLATFORM=xcb
unset PLAT_DESKTOP WAYLAND_DISPLAY
