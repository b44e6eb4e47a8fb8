#!/usr/bin/env bash
# The course played by keys alone, in a real X server with a window manager,
# as a student who never touches the mouse: each learn level opened from the
# Open Session dialog by its arrows, the level's lesson typed into the
# department's own dialog (each material's order and max level in
# Purchasing's Material parameters; in Level 3 MRP chosen in Production's
# Raw material release and its lead time typed), the year run at full speed
# from the Run dialog, every decision it raises answered by its letters, and
# the level passed: the learn file records it, and the next level opens.
# Keeps a picture of the whole screen after each step in the output folder.
# Arguments: vorn, plat_screenshot, the data folder, an output folder.
me=x_keys tools=(Xvfb openbox xdotool xprop)
# shellcheck source=x_start.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_start.sh" || exit 1
fail() { echo "x_keys: FAILED at step '$step': $*"; "$shot" "$out/failed.png" 2>/dev/null; exit 1; }
rm -f "$out/data"/LASTLRN*
openbox >"$out/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done

n=0
picture() { n=$((n + 1)); "$shot" "$(printf '%s/%02d-%s.png' "$out" "$n" "$1")" 2>/dev/null || fail "no screen picture"; }
wait_window() { # title (whole-word start)
  local w=""
  for _ in $(seq 150); do
    w=$(xdotool search --onlyvisible --name "^$1" 2>/dev/null | head -1)
    [ -n "$w" ] && break
    sleep 0.1
  done
  printf '%s' "$w"
}
gone() {
  xdotool search --onlyvisible --name "^$1" >/dev/null 2>&1 && return 1
  sleep 0.2
  ! xdotool search --onlyvisible --name "^$1" >/dev/null 2>&1
}
wait_gone() { for _ in $(seq 100); do gone "$1" && return 0; sleep 0.1; done; return 1; }
# Keys pressed in the window named, once it is the active one (the window
# manager activates it: no pointer moves).
keys_in() { # title, keys...
  local title="$1" w; shift
  w=$(wait_window "$title")
  [ -n "$w" ] || fail "no window '$title'"
  timeout 5 xdotool windowactivate --sync "$w" >/dev/null 2>&1
  for _ in $(seq 30); do [ "$(xdotool getactivewindow 2>/dev/null)" = "$w" ] && break; sleep 0.1; done
  sleep 0.2
  xdotool key --clearmodifiers --delay 60 "$@"
}
# Typed text, key by key, into whatever has the keyboard.
type_keys() { xdotool type --delay 60 "$1"; }
other_window() {
  local name
  for w in $(xdotool search --onlyvisible --pid "$vpid" 2>/dev/null); do
    name=$(xdotool getwindowname "$w" 2>/dev/null)
    case "$name" in "" | "VORNS Application"* | vorn) continue ;; esac
    printf '%s' "$name"
    return 0
  done
  return 1
}
# A window the running session raises, answered by its keys: every
# contract accepted, each contract renewed, each new product launched, any
# notice read and closed with Enter.
decisions=0 over=0
answer() { # title
  case "$1" in
  "Select New Contracts")
    # Yes All; "N&o All" and "&OK" share their letter, so Alt+O twice reaches OK.
    keys_in "$1" alt+a
    xdotool key --clearmodifiers --delay 150 alt+o alt+o Return
    decisions=$((decisions + 1)) ;;
  "Contract End")
    keys_in "$1" alt+y
    xdotool key --clearmodifiers alt+c
    decisions=$((decisions + 1)) ;;
  "New Product")
    keys_in "$1" alt+a
    decisions=$((decisions + 1)) ;;
  "Simulation Over")
    sleep 0.3
    picture "level-$level-over"
    over=$((over + 1))
    keys_in "$1" Return ;;
  *) keys_in "$1" Return ;;
  esac
  sleep 0.3
}
# Answers what comes up until nothing has for the given seconds of quiet.
answer_all() { # quiet seconds
  local quiet=0 name
  while [ $quiet -lt $(($1 * 10)) ]; do
    if name=$(other_window); then
      echo "x_keys: answering '$name'" >>"$out/steps.log"
      answer "$name"
      quiet=0
    else
      quiet=$((quiet + 1))
      sleep 0.1
    fi
  done
}
# The level's result as the learn file keeps it, "^grade^profit^passed^@":
# record $1 (from 1) after the section's count.
result_of() { sed -n '/^\[RESULTS\]/,/^\$/p' "$out/data/VORN.LRN" | sed -n "$(($1 + 2))p"; }

# The lesson's material levels: code, order level, max level (as the
# course's own test of the lessons plays them).
lesson_materials() { # level
  case "$1" in
  1) echo "XA 350 800 XB 200 500 YA 300 800" ;;
  *) echo "XA 500 1100 XB 300 700 YA 450 1100" ;;
  esac
}
# Purchasing shown (Session > Purchasing), then Policies > Material
# parameters, whose grid opens on the first material's first cell: each row
# typed as max level, Tab, order level, Tab, Tab past the red line level.
type_materials() {
  step="level $level: the material levels typed in Purchasing's Material parameters"
  keys_in "VORNS Application" alt+s
  sleep 0.3
  xdotool key u
  sleep 0.5
  keys_in "VORNS Application" alt+p
  sleep 0.3
  xdotool key m
  [ -n "$(wait_window "Edit Material Parameters")" ] || fail "Material parameters did not open"
  sleep 0.3
  # shellcheck disable=SC2046
  set -- $(lesson_materials "$level")
  while [ $# -ge 3 ]; do
    type_keys "$3"; xdotool key Tab
    type_keys "$2"
    shift 3
    # On to the next row past the red line level; the last row's order
    # level is stored by Enter, which closes its editor.
    if [ $# -ge 3 ]; then xdotool key Tab Tab; else xdotool key Return; fi
  done
  sleep 0.2
  picture "level-$level-materials"
  # Enter again is the dialog's OK.
  keys_in "Edit Material Parameters" Return
  wait_gone "Edit Material Parameters" || fail "Material parameters stays open after Enter"
}
# Production shown, then Policies > Raw material release: Alt+M chooses
# MRP, Tab reaches its lead time, which is typed, and Enter is OK.
type_release() {
  step="level $level: MRP chosen in Production's Raw material release, its lead time typed"
  keys_in "VORNS Application" alt+s
  sleep 0.3
  xdotool key p
  sleep 0.5
  keys_in "VORNS Application" alt+p
  sleep 0.3
  xdotool key r
  [ -n "$(wait_window "Raw Material Release")" ] || fail "Raw material release did not open"
  keys_in "Raw Material Release" alt+m
  xdotool key Tab
  type_keys "7"
  sleep 0.2
  picture "level-$level-release"
  xdotool key Return
  wait_gone "Raw Material Release" || fail "Enter left Raw material release open"
}
# Session > Run (Ctrl+R), Next year (Alt+N), Enter; then every window the
# year raises answered, until the Simulation Over dialog has been.
run_year() {
  step="level $level: the year run from the Run dialog"
  local start=$SECONDS
  keys_in "VORNS Application" ctrl+r
  [ -n "$(wait_window "Run")" ] || fail "Ctrl+R opened no Run dialog"
  keys_in "Run" alt+n
  xdotool key Return
  wait_gone "Run" || fail "Enter left the Run dialog open"
  while [ "$over" -lt "$level" ]; do
    answer_all 1
    [ $((SECONDS - start)) -lt 300 ] || fail "the year did not end within 300 seconds"
  done
  echo "x_keys: level $level's year ran in $((SECONDS - start)) seconds; $decisions decisions answered so far"
}
# Open Session by keys: the levels come first in the Tab order, the first
# open level checked; Down moves to the level wanted, Enter opens it.
open_level() {
  step="level $level opened from Open Session by its arrows"
  [ -n "$(wait_window "Open Session")" ] || fail "no Open Session dialog"
  local k
  for k in $(seq 2 "$level"); do keys_in "Open Session" Down; done
  sleep 0.2
  picture "level-$level-chosen"
  keys_in "Open Session" Return
  # After a level's end the program asks, in a box of the same caption,
  # whether to save the year just played: No (Alt+N).
  if [ "$level" -gt 1 ]; then
    sleep 1
    gone "Open Session" || keys_in "Open Session" alt+n
  fi
  wait_gone "Open Session" || fail "Enter left Open Session open"
  # The first morning's questions, then the level's story.
  for _ in $(seq 100); do
    name=$(other_window) || { sleep 0.1; continue; }
    [ "$name" = "Background" ] && break
    answer "$name"
  done
  [ -n "$(wait_window "Background")" ] || fail "no background story"
  keys_in "Background" Return
  wait_gone "Background" || fail "the story stays"
  answer_all 2
  for _ in $(seq 50); do
    [ "$(xdotool getwindowname "$main" 2>/dev/null)" = "VORNS Application - LEVEL$level.VNB" ] && break
    sleep 0.1
  done
  [ "$(xdotool getwindowname "$main")" = "VORNS Application - LEVEL$level.VNB" ] ||
    fail "level $level did not open (title '$(xdotool getwindowname "$main")')"
}

step="start"
begun=$SECONDS
(cd "$out/data" && XDG_CONFIG_HOME="$out/home" VORN_DATA_DIR="$out/data" exec "$vorn") >"$out/vorn.log" 2>&1 &
vpid=$!
pids+=($vpid)
main=$(wait_window "VORNS Application")
[ -n "$main" ] || fail "no main window"
[ -n "$(wait_window "About")" ] || fail "no About box"
keys_in "About" Return
for level in 1 2 3; do
  if [ "$level" -gt 1 ]; then
    step="Open (Ctrl+O) after level $((level - 1))"
    keys_in "VORNS Application" ctrl+o
  fi
  open_level
  type_materials
  [ "$level" = 3 ] && type_release
  run_year
  result=$(result_of "$level")
  echo "x_keys: level $level's result (grade, profit, passed): $result"
  [ "$(echo "$result" | awk -F'^' '{print $4}')" = 1 ] || fail "level $level is not passed by its lesson: $result"
done
echo "x_keys: the three levels passed by keys alone in $((SECONDS - begun)) seconds"
