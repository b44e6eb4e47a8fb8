#!/usr/bin/env bash
# The program's own screenshot (PLAT_SCREENSHOT, as scripts/run.sh asks for
# it under a bare Xvfb) is of the whole screen: it holds what the screen
# shows, the About box over the main window included.
# Arguments: vorn, plat_screenshot, the data folder, an output folder.
me=screenshot tools=(Xvfb)
# shellcheck source=x_start.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_start.sh" || exit 1
fail() { echo "screenshot: FAILED: $*"; exit 1; }

(cd "$out/data" && XDG_CONFIG_HOME="$out/home" VORN_DATA_DIR="$out/data" PLAT_SCREENSHOT="$out/program.png" \
  PLAT_SCREENSHOT_DELAY_MS=1500 exec "$vorn") >"$out/vorn.log" 2>&1 &
pids+=($!)
for _ in $(seq 150); do [ -s "$out/program.png" ] && grep -q "screenshot written" "$out/vorn.log" && break; sleep 0.1; done
grep -q "screenshot written" "$out/vorn.log" || fail "the program wrote no screenshot ($(tail -1 "$out/vorn.log"))"
# Nothing moves on a screen that waits at the About box: the screen read now
# is the one the program read.
"$shot" "$out/screen.png" || fail "no screen picture"
size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
[ "$(size "$out/program.png")" = "1280x1024" ] || fail "the screenshot is $(size "$out/program.png"), not the whole screen"
cmp -s "$out/program.png" "$out/screen.png" || fail "the screenshot differs from the screen (pictures in $out)"
echo "screenshot: passed; pictures in $out"
