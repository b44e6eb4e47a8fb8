#!/usr/bin/env bash
# Drives the real program in a real X server, as a student meets it: Xvfb,
# a window manager, mouse and keys only. Keeps a picture of the whole screen
# after each step in the output folder.
# Arguments: vorn, plat_screenshot, the data folder, an output folder.
me=x_smoke tools=(Xvfb openbox xdotool xprop xwininfo)
# shellcheck source=x_start.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_start.sh" || exit 1
fail() { echo "x_smoke: FAILED at step '$step': $*"; xwininfo -root -tree > "$out/tree.txt" 2>&1; "$shot" "$out/failed.png" 2>/dev/null; exit 1; }
# The last session is the one this run saves.
rm -f "$out/data"/LASTLRN*
openbox >"$out/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done

n=0
picture() { n=$((n + 1)); "$shot" "$(printf '%s/%02d-%s.png' "$out" "$n" "$1")" 2>/dev/null || fail "no screen picture"; }
# The window named (whole-word start) once it is on the screen.
wait_window() {
  # A search can end early while the window manager reframes a window; ask again until the time is up.
  local w=""
  for _ in $(seq 150); do
    w=$(xdotool search --onlyvisible --name "^$1" 2>/dev/null | head -1)
    [ -n "$w" ] && break
    sleep 0.1
  done
  printf '%s' "$w"
}
# The window named is gone: not found twice in a row, since a search can
# also end early while the window manager reframes a window.
gone() {
  xdotool search --onlyvisible --name "^$1" >/dev/null 2>&1 && return 1
  sleep 0.2
  ! xdotool search --onlyvisible --name "^$1" >/dev/null 2>&1
}
wait_gone() {
  for _ in $(seq 100); do gone "$1" && return 0; sleep 0.1; done
  return 1
}
press_in() { # window title, keys...
  local title="$1"; shift
  local w; w=$(wait_window "$title") || true
  [ -n "$w" ] || fail "no window '$title'"
  # --sync waits for good on a window that never becomes active.
  timeout 5 xdotool windowactivate --sync "$w" >/dev/null 2>&1
  for _ in $(seq 30); do [ "$(xdotool getactivewindow 2>/dev/null)" = "$w" ] && break; sleep 0.1; done
  xdotool key --clearmodifiers "$@"
}
# A key that closes the window: a window just shown may not take keys yet,
# so it is pressed again while the window stays (three times at most).
dismiss() { # window title, key
  for _ in 1 2 3; do
    press_in "$1" "$2"
    for _ in $(seq 20); do gone "$1" && return 0; sleep 0.1; done
  done
  return 1
}
# Answers a window the running session raises as a student would: the
# decisions by their buttons' letters and a click (every contract accepted,
# each contract renewed, each new product launched), any other notice with
# Enter. Counts the decisions answered in $decisions.
decisions=0
answer_window() { # window, its name
  local w="$1" name="$2"
  timeout 5 xdotool windowactivate --sync "$w" >/dev/null 2>&1 || return
  case "$name" in
  "Select New Contracts")
    # Yes All is pressed and keeps the focus (Enter would press it again);
    # "N&o All" and "&OK" share their letter, so Alt+O twice reaches OK,
    # which Enter then presses.
    xdotool key --clearmodifiers alt+a
    sleep 0.2
    xdotool key --clearmodifiers alt+o
    sleep 0.1
    xdotool key --clearmodifiers alt+o
    sleep 0.2
    [ -f "$out/contracts-ok-focused.png" ] || "$shot" "$out/contracts-ok-focused.png" 2>/dev/null
    xdotool key Return
    decisions=$((decisions + 1)) ;;
  "Contract End")
    xdotool key --clearmodifiers alt+y
    sleep 0.2
    xdotool key --clearmodifiers alt+c
    decisions=$((decisions + 1)) ;;
  "New Product")
    xdotool key --clearmodifiers alt+a
    decisions=$((decisions + 1)) ;;
  "Simulation Over")
    simulation_over=$((simulation_over + 1))
    sleep 0.3
    picture simulation-over
    xdotool key Return ;;
  *) xdotool key Return ;;
  esac
}
# Answers the windows a running session raises (the departments' decisions
# and notices), for up to $1 seconds or until none has come for two seconds.
answer_boxes() {
  local quiet=0 name seen
  for _ in $(seq $(($1 * 10))); do
    seen=0
    for w in $(xdotool search --onlyvisible --pid "$vpid" 2>/dev/null); do
      name=$(xdotool getwindowname "$w" 2>/dev/null)
      case "$name" in "" | "VORNS Application"* | vorn) continue ;; esac
      seen=1
      echo "x_smoke: answering '$name'" >>"$out/steps.log"
      "$shot" "$out/box-$(echo "$name" | tr -c 'A-Za-z0-9\n' '_').png" 2>/dev/null
      answer_window "$w" "$name"
      sleep 0.2
    done
    if [ $seen = 0 ]; then quiet=$((quiet + 1)); [ $quiet -ge 20 ] && return; else quiet=0; fi
    sleep 0.1
  done
}
# The questions the session's first daily step asks (the first new
# contracts), answered until the window named comes up.
answer_decisions_until() { # window name
  local name w
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^$1" >/dev/null 2>&1 && return 0
    for w in $(xdotool search --onlyvisible --pid "$vpid" 2>/dev/null); do
      name=$(xdotool getwindowname "$w" 2>/dev/null)
      case "$name" in
      "Select New Contracts" | "Contract End" | "New Product")
        "$shot" "$out/opening-$(echo "$name" | tr -c 'A-Za-z0-9\n' '_').png" 2>/dev/null
        answer_window "$w" "$name"
        sleep 0.3 ;;
      esac
    done
    sleep 0.1
  done
}
# The program's window other than the main window and those given, by its id.
window_besides() { # window ids
  local name
  for w in $(xdotool search --onlyvisible --pid "$vpid" 2>/dev/null); do
    case " $* " in *" $w "*) continue ;; esac
    name=$(xdotool getwindowname "$w" 2>/dev/null)
    case "$name" in "" | "VORNS Application"* | vorn) continue ;; esac
    printf '%s' "$w"
    return 0
  done
  return 1
}
# The name of a window of the program other than the main window, if any.
other_window() {
  local w
  w=$(window_besides) || return 1
  xdotool getwindowname "$w" 2>/dev/null
}
# The main window's title once it reads as given.
wait_title() {
  for _ in $(seq 100); do [ "$(xdotool getwindowname "$main" 2>/dev/null)" = "$1" ] && return 0; sleep 0.1; done
  return 1
}
# The popup menu on the screen, as the X window tree holds it: the
# program's override-redirect window that is mapped.
popup_height() {
  local best=0 h info
  for w in $(xwininfo -root -children | awk '/\("vorn" "vorn"\)/ {print $1}'); do
    info=$(xwininfo -id "$w")
    echo "$info" | grep -q "Map State: IsViewable" || continue
    echo "$info" | grep -q "Override Redirect State: yes" || continue
    h=$(echo "$info" | awk '/Height:/ {print $2}')
    [ "$h" -gt "$best" ] && best=$h
  done
  echo "$best"
}
# The popup's height once one is open (20 pixels or more), or what shows
# after $1 tenths of a second.
popup_opened() { # tenths of a second
  local h=0
  for _ in $(seq "$1"); do h=$(popup_height); [ "$h" -ge 20 ] && break; sleep 0.1; done
  echo "$h"
}

# ---- A year's run, and every department's window and reports at its end ----
# The run's state shows only as the Status pane's colour: green while it runs,
# teal once it is over. The pane strip is the program's left column.
strip_pixels() { # colour RRGGBB
  local x y
  x=$(xwininfo -id "$main" | awk '/Absolute upper-left X:/ {print $4}')
  y=$(xwininfo -id "$main" | awk '/Absolute upper-left Y:/ {print $4}')
  "$shot" --count "$1" "$x" "$y" 125 500 2>/dev/null || echo 0
}
# Starts a run with the Run dialog's "Next year" (pictured when named).
run_next_year() { # picture name
  xdotool mousemove --window "$main" 85 33 click 1
  [ -n "$(wait_window "Run")" ] || fail "no Run dialog"
  press_in "Run" alt+n
  sleep 0.2
  [ -z "${1:-}" ] || picture "$1"
  dismiss "Run" Return || fail "Enter left the Run dialog open"
}
# Waits until the run has stopped (the Status pane no longer green and no
# window up), answering every window it raises; fails past 180 seconds.
# The seconds it took are in $run_seconds.
wait_run_stopped() { # what the failure says did not stop
  local start=$SECONDS bound=180 quiet=0
  while :; do
    answer_boxes 1
    if [ -z "$(other_window)" ] && [ "$(strip_pixels 00ff00)" = 0 ]; then
      quiet=$((quiet + 1))
      [ $quiet -ge 2 ] && break
    else
      quiet=0
    fi
    [ $((SECONDS - start)) -lt $bound ] || fail "$1 did not stop within $bound seconds"
  done
  run_seconds=$((SECONDS - start))
}
# Runs the session with the Run dialog's "Next year" until the new year's
# stop, answering every window it raises.
run_to_year_end() {
  step="Run to the year's end"
  run_next_year run-next-year
  local before=$decisions
  wait_run_stopped "the run to the year's end"
  year_seconds=$run_seconds
  picture year-end
  echo "x_smoke: the year ran in $year_seconds seconds; $((decisions - before)) decision windows answered"
  # Over here only where the level ends with its first year.
  [ "$simulation_over" != 0 ] || [ "$(strip_pixels 008080)" = 0 ] ||
    fail "the session is over (the Status pane reads Over) with no Simulation Over dialog: no level's result was recorded"
}
# Shows a department by its toolbar button, then opens each entry of its
# Information popup in turn (the entries counted from the popup's height on
# the screen) and keeps a picture of each report. A report is closed with
# Enter, or Esc when Enter leaves it; a window that asks first (a product,
# a machine, a range) opens its report on Enter, which is pictured and
# closed in turn. An entry that opens no window shows its report in the
# department's own window: each such entry must show another picture, and
# the first of them, chosen again last, its own once more.
ENTRY_HEIGHT=22
choose_entry() { # entry number
  local h
  xdotool mousemove --window "$main" "${titles[0]}" "$bar_y" click 1
  h=$(popup_opened 20)
  [ "$h" -ge 20 ] || fail "the Information popup did not open"
  for _ in $(seq "$1"); do xdotool key Down; done
  xdotool key Return
}
last_picture() { printf '%s/%02d-%s.png' "$out" "$n" "$1"; }
shown_window() { xdotool search --onlyvisible --pid "$vpid" 2>/dev/null | grep -qx "$1"; }
# Closes a report with Enter, or with Esc when Enter leaves it. A window
# that the key opens (a report asked for, or a further one the report's
# default button shows) is pictured and closed the same way first. Windows
# are followed by their ids: the one that asks and the report it opens may
# share a title.
close_report() { # window id, picture name, depth
  local w="$1" depth=${3:-1} title next key before
  [ "$depth" -le 3 ] || fail "windows open one another past three deep"
  title=$(xdotool getwindowname "$w" 2>/dev/null)
  for key in Return Escape; do
    before=$(xdotool search --onlyvisible --pid "$vpid" 2>/dev/null | tr '\n' ' ')
    timeout 5 xdotool windowactivate --sync "$w" >/dev/null 2>&1
    for _ in $(seq 30); do [ "$(xdotool getactivewindow 2>/dev/null)" = "$w" ] && break; sleep 0.1; done
    xdotool key --clearmodifiers "$key"
    next=""
    for _ in $(seq 20); do
      next=$(window_besides $before) && break
      shown_window "$w" || break
      sleep 0.1
    done
    [ -n "$next" ] || next=$(window_besides $before) || next=""
    if [ -n "$next" ]; then
      sleep 0.3
      picture "$2-then-$depth"
      echo "x_smoke: $key on '$title' opened '$(xdotool getwindowname "$next" 2>/dev/null)'"
      close_report "$next" "$2-then-$depth" $((depth + 1))
    fi
    shown_window "$w" || return 0
  done
  fail "neither Enter nor Esc closes '$title'"
}
year_end_department() { # name:toolbar x
  local name=${1%%:*} x=${1##*:} h entries k j report left shown
  local -A in_window=()
  step="$name's window at the year's end"
  xdotool mousemove --window "$main" "$x" 33 click 1
  sleep 0.5
  picture "year-$name"
  left=$(other_window) && fail "'$left' is open over $name's window"
  xdotool mousemove --window "$main" "${titles[0]}" "$bar_y" click 1
  h=$(popup_opened 20)
  xdotool key Escape
  sleep 0.2
  entries=$((h / ENTRY_HEIGHT))
  [ "$entries" -gt 0 ] && [ $((h % ENTRY_HEIGHT)) = 0 ] ||
    fail "$name's Information popup is $h pixels high, not a whole number of entries"
  echo "x_smoke: $name's Information popup shows $entries entries"
  for k in $(seq "$entries"); do
    step="$name's report $k of $entries"
    choose_entry "$k"
    report=""
    for _ in $(seq 30); do report=$(window_besides none) && break; sleep 0.1; done
    if [ -z "$report" ]; then
      picture "year-$name-report-$k"
      shown=$(last_picture "year-$name-report-$k")
      for j in "${!in_window[@]}"; do
        cmp -s "$shown" "${in_window[$j]}" &&
          fail "$name's entries $j and $k leave its window alike: one of them opens nothing"
      done
      in_window[$k]=$shown
      echo "x_smoke: $name's Information entry $k shows its report in the department's window"
      continue
    fi
    sleep 0.3
    picture "year-$name-report-$k"
    echo "x_smoke: $name's Information entry $k opened '$(xdotool getwindowname "$report" 2>/dev/null)'"
    close_report "$report" "year-$name-report-$k"
    left=$(other_window) && fail "'$left' stays open after $name's report $k closed"
  done
  if [ ${#in_window[@]} -gt 1 ]; then
    k=$(printf '%s\n' "${!in_window[@]}" | sort -n | head -1)
    step="$name's report $k again"
    choose_entry "$k"
    sleep 0.5
    picture "year-$name-report-$k-again"
    cmp -s "$(last_picture "year-$name-report-$k-again")" "${in_window[$k]}" ||
      fail "$name's entry $k chosen again does not bring its report back"
  fi
}
# The clock of a saved session, from its header file: the version id (8
# bytes), the tick count, a marker, the timer (4 bytes each) and its rounded
# copy (2 bytes), then year, month, day, hour and minute (2 bytes each).
saved_clock() { # .MGR file
  [ "$(head -c 3 "$1")" = "BG_" ] || { echo "no session header"; return; }
  od -A n -t d2 --endian=little -j 22 -N 10 "$1" | awk '{printf "%02d/%02d/%02d %02d:%02d", $3, $2, $1 % 100, $4, $5}'
}

# ---- The course: Level 1 to its session end, Level 2 opened by the result,
# the decision browser, then the tutorial ----
simulation_over=0
# Runs the session year after year with the Run dialog's "Next year" until
# it is over (the Status pane teal, the Simulation Over dialog answered).
play_to_session_end() {
  step="Level 1 to its session end"
  local runs=0
  while [ "$simulation_over" = 0 ]; do
    [ $runs -lt 6 ] || fail "the session is not over after $runs more runs"
    run_next_year
    runs=$((runs + 1))
    wait_run_stopped "run $runs of the level"
    echo "x_smoke: run $runs of the level ended after $run_seconds seconds"
  done
  picture session-over
  [ "$(strip_pixels 008080)" != 0 ] || fail "the Status pane does not read Over"
}
# The Open Session dialog's buttons, one a level and then the last session,
# 25 pixels apart: the height of button $1 (from 0) in the dialog, and the
# number of levels the learn file lists.
choice_y() { echo $((40 + 25 * $1)); }
learn_levels() { sed -n '/^\[FILE_LIST\]/{n;p;q}' "$out/data/VORN.LRN" | tr -dc '0-9'; }
# The Open Session dialog, its second button (Level 2) chosen with the
# mouse: only an enabled level can be chosen, and its file then opens.
open_level_two() {
  step="Level 2 is open to the student"
  xdotool mousemove --window "$main" 26 33 click 1
  local open
  open=$(wait_window "Open Session")
  [ -n "$open" ] || fail "Open offers no session dialog"
  xdotool mousemove --window "$open" 120 "$(choice_y 1)" click 1
  sleep 0.3
  picture level-two-choice
  dismiss "Open Session" Return || fail "Enter left the session dialog open"
  answer_decisions_until "Background"
  [ -n "$(wait_window "Background")" ] || fail "no background story for Level 2"
  dismiss "Background" Return || fail "the story stays"
  wait_title "VORNS Application - LEVEL2.VNB" || fail "Level 2 did not open (title '$(xdotool getwindowname "$main")')"
  answer_boxes 3
  picture level-two
}
# A child of the program left defunct (ended but never waited for).
defunct_children() { ps -o stat= --ppid "$vpid" 2>/dev/null | grep -c '^Z'; }
# The decision browser from the Session popup ("DecisionsCenter", the entry
# after "Policy &Decisions": its letter, shared with "Run on &day", pressed
# twice), closed by its Close button; then Help > Tutorial, whose window is
# still there a second later and shows its first text.
browser_then_tutorial() {
  step="the decision browser"
  xdotool mousemove --window "$main" 30 "$bar_y" click 1
  [ "$(popup_opened 20)" -ge 20 ] || fail "the Session popup did not open"
  xdotool key d d Down
  sleep 0.3
  picture decisions-centre-entry
  xdotool key Return
  local browser tutorial h
  browser=$(wait_window "Decisions")
  [ -n "$browser" ] || fail "the decision browser did not open"
  sleep 0.5
  picture browser
  h=$(xwininfo -id "$browser" | awk '/Height:/ {print $2}')
  step="the browser's Close"
  xdotool mousemove --window "$browser" 45 $((h - 16)) click 1
  wait_gone "Decisions" || fail "Close left the browser open"
  for _ in $(seq 50); do [ "$(defunct_children)" = 0 ] && break; sleep 0.1; done
  [ "$(defunct_children)" = 0 ] || fail "the closed browser is left defunct"
  picture browser-closed
  step="Help > Tutorial after the browser"
  start_tutorial_of "$vpid" "$main"
  tutorial=$tutorial_window player=$tutorial_player
  sleep 1
  xdotool search --all --onlyvisible --pid "$player" --name "^VORNS Tutorial" >/dev/null 2>&1 ||
    fail "the tutorial's window is gone a second after its start"
  picture tutorial
  second_simulator "$tutorial"
  step="the tutorial's Exit"
  press_in "VORNS Tutorial" alt+e
  wait_gone "VORNS Tutorial" || fail "Exit left the tutorial open"
  for _ in $(seq 50); do [ "$(defunct_children)" = 0 ] && break; sleep 0.1; done
  [ "$(defunct_children)" = 0 ] || fail "the tutorial player is left defunct"
  picture tutorial-closed
}

# Starts the program as a student does, its About box answered with Enter,
# which leads into the Open Session dialog.
start_program() { # log name
  step="start"
  (cd "$out/data" && XDG_CONFIG_HOME="$out/home" VORN_DATA_DIR="$out/data" exec "$vorn") >"$out/$1.log" 2>&1 &
  vpid=$!
  pids+=($vpid)
  step="About's OK"
  [ -n "$(wait_window "About")" ] || fail "no About box"
  picture about
  dismiss "About" Return || fail "Enter left the About box open"
  [ -n "$(wait_window "Open Session")" ] || fail "About's OK did not open the session dialog"
}
# The program's own end: nothing of it left running.
wait_program_ended() { # its process (the first program's by default)
  local pid=${1:-$vpid}
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end"
  wait "$pid" 2>/dev/null
}
# The box captioned "VORNS" that Exit raises, by its id.
exit_box() { # the program's process (the first program's by default)
  local box="" w
  for _ in $(seq 100); do
    for w in $(xdotool search --onlyvisible --pid "${1:-$vpid}" 2>/dev/null); do
      [ "$(xdotool getwindowname "$w")" = "VORNS" ] && box=$w
    done
    [ -n "$box" ] && break
    sleep 0.1
  done
  printf '%s' "$box"
}

# ---- Two simulators of one user, each with a tutorial of its own ----
# Both programs' main windows bear the same title and both players' windows
# the same caption, as does the simulator's own box "Unable to load VORNS
# Tutrial": every window is therefore taken by the process that owns it.
# A window's title once it reads as given.
wait_title_of() { # window id, title
  for _ in $(seq 100); do [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ] && return 0; sleep 0.1; done
  return 1
}
# Keys pressed in the window given by its id, once it is the active one.
keys_to() { # window id, keys...
  local w="$1"; shift
  timeout 5 xdotool windowactivate --sync "$w" >/dev/null 2>&1
  for _ in $(seq 30); do [ "$(xdotool getactivewindow 2>/dev/null)" = "$w" ] && break; sleep 0.1; done
  xdotool key --clearmodifiers "$@"
}
# Help > Tutorial in the simulator given; the player it starts is its own
# child, and the tutorial's window is that player's. Sets $tutorial_player
# and $tutorial_window.
start_tutorial_of() { # simulator's process, its main window
  local w
  keys_to "$2" alt+h
  [ "$(popup_opened 20)" -ge 20 ] || fail "the Help popup did not open"
  xdotool key t
  tutorial_player="" tutorial_window=""
  for _ in $(seq 150); do
    # The simulator's own box of that caption says the tutorial could not start.
    for w in $(xdotool search --all --onlyvisible --pid "$1" --name "^VORNS Tutorial" 2>/dev/null); do
      picture tutorial-refused
      fail "the simulator (process $1) shows its box '$(xdotool getwindowname "$w")' instead of its tutorial"
    done
    [ -n "$tutorial_player" ] || tutorial_player=$(pgrep -P "$1" -x steplay32 | head -1)
    if [ -n "$tutorial_player" ]; then
      tutorial_window=$(xdotool search --all --onlyvisible --pid "$tutorial_player" --name "^VORNS Tutorial" 2>/dev/null | head -1)
      [ -n "$tutorial_window" ] && break
    fi
    sleep 0.1
  done
  [ -n "$tutorial_player" ] || fail "the simulator (process $1) started no tutorial player"
  [ -n "$tutorial_window" ] || fail "the player (process $tutorial_player) shows no tutorial window"
  echo "x_smoke: the simulator (process $1) started its tutorial (player process $tutorial_player)"
}
# Pixels of the Purchasing view's material boxes (pure blue) in the main
# window given, raised for the count; the other views show none.
purchasing_pixels() { # main window
  local x y
  timeout 5 xdotool windowactivate --sync "$1" >/dev/null 2>&1
  sleep 0.3
  x=$(xwininfo -id "$1" | awk '/Absolute upper-left X:/ {print $4}')
  y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y:/ {print $4}')
  "$shot" --count 0000ff $((x + 125)) $((y + 100)) 1000 800 2>/dev/null || echo 0
}
# Marketing shown in the main window given, by its toolbar button.
show_marketing() { # main window
  local blue
  timeout 5 xdotool windowactivate --sync "$1" >/dev/null 2>&1
  xdotool mousemove --window "$1" 200 33 click 1
  sleep 0.5
  blue=$(purchasing_pixels "$1")
  [ "$blue" = 0 ] || fail "Marketing shows $blue pixels of Purchasing's blue"
}
# The tutorial's first Continue: it opens its own company (the sample) in
# its simulator, whose opening questions (the first contracts) and story
# are answered as a student does, and shows Purchasing there, and nowhere
# else.
tutorial_step() { # tutorial window, simulator's process, its main window, the other main window, the other's title
  local pid=$2 main_w=$3 other=$4 other_title=$5 w name blue=0
  keys_to "$1" alt+c
  for _ in $(seq 60); do
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      name=$(xdotool getwindowname "$w" 2>/dev/null)
      case "$name" in
      "Select New Contracts" | "Contract End" | "New Product" | "Background")
        echo "x_smoke: answering '$name' as the tutorial opens the sample" >>"$out/steps.log"
        "$shot" "$out/tutorial-opening-$(echo "$name" | tr -c 'A-Za-z0-9\n' '_').png" 2>/dev/null
        answer_window "$w" "$name"
        sleep 0.3 ;;
      esac
    done
    if [ "$(xdotool getwindowname "$main_w" 2>/dev/null)" = "VORNS Application - SAMPLE.VNB" ] && [ -z "$(window_of "$pid")" ]; then
      blue=$(purchasing_pixels "$main_w")
      [ "$blue" -gt 1000 ] && break
    fi
    sleep 0.2
  done
  [ "$(xdotool getwindowname "$main_w")" = "VORNS Application - SAMPLE.VNB" ] ||
    fail "the tutorial's Continue did not open the sample in its simulator (title '$(xdotool getwindowname "$main_w")')"
  echo "x_smoke: the tutorial's simulator shows $blue pixels of Purchasing's blue"
  [ "$blue" -gt 1000 ] || fail "the tutorial's simulator does not show Purchasing ($blue blue pixels)"
  [ "$(xdotool getwindowname "$other")" = "$other_title" ] ||
    fail "the other simulator's title changed to '$(xdotool getwindowname "$other")'"
}
# A window of the simulator given other than its main window, if any.
window_of() { # simulator's process
  local w
  for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    case "$(xdotool getwindowname "$w" 2>/dev/null)" in "" | "VORNS Application"* | vorn) continue ;; esac
    printf '%s' "$w"
    return 0
  done
  return 1
}
# A second simulator started beside the first, the same way and in the same
# folders (one link folder for both): each starts its tutorial, each
# tutorial's first step drives its own simulator, and the second simulator
# then exits with its question answered. The first simulator's tutorial
# stays open.
second_simulator() { # the first tutorial's window
  local tutorial1="$1" vpid2 main2 tutorial2 player2 box blue
  step="a second simulator"
  (cd "$out/data" && XDG_CONFIG_HOME="$out/home" VORN_DATA_DIR="$out/data" exec "$vorn") >"$out/vorn2.log" 2>&1 &
  vpid2=$!
  pids+=("$vpid2")
  [ -n "$(wait_window "About")" ] || fail "no About box in the second simulator"
  dismiss "About" Return || fail "Enter left the second simulator's About box open"
  [ -n "$(wait_window "Open Session")" ] || fail "the second simulator's About did not open the session dialog"
  # Level 1, whose story follows its opening questions (answered as the
  # first simulator's are).
  dismiss "Open Session" Return || fail "Enter left the second simulator's session dialog open"
  local first=$vpid
  vpid=$vpid2
  answer_decisions_until "Background"
  vpid=$first
  dismiss "Background" Return || fail "the second simulator's story stays"
  main2=$(timeout 15 xdotool search --all --sync --onlyvisible --pid "$vpid2" --name "^VORNS Application" 2>/dev/null | head -1)
  [ -n "$main2" ] || fail "no main window of the second simulator"
  wait_title_of "$main2" "VORNS Application - LEVEL1.VNB" || fail "Level 1 did not open in the second simulator"
  sleep 0.5
  picture second-simulator

  step="the second simulator's tutorial"
  start_tutorial_of "$vpid2" "$main2"
  tutorial2=$tutorial_window player2=$tutorial_player
  [ "$player2" != "$player" ] || fail "both simulators share one player"
  kill -0 "$player" 2>/dev/null || fail "the first simulator's player ended when the second's started"
  sleep 1
  picture two-tutorials

  # Both simulators on Marketing, so that a step taken in either shows.
  show_marketing "$main2"
  show_marketing "$main"

  step="the first tutorial's first step"
  tutorial_step "$tutorial1" "$vpid" "$main" "$main2" "VORNS Application - LEVEL1.VNB"
  picture first-tutorial-step
  blue=$(purchasing_pixels "$main2")
  [ "$blue" = 0 ] || fail "the first tutorial's step showed Purchasing in the second simulator"
  show_marketing "$main"

  step="the second tutorial's first step"
  tutorial_step "$tutorial2" "$vpid2" "$main2" "$main" "VORNS Application - SAMPLE.VNB"
  picture second-tutorial-step
  blue=$(purchasing_pixels "$main")
  [ "$blue" = 0 ] || fail "the second tutorial's step showed Purchasing in the first simulator"
  picture first-simulator-untouched

  step="the second tutorial's Exit"
  keys_to "$tutorial2" alt+e
  for _ in $(seq 100); do kill -0 "$player2" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$player2" 2>/dev/null && fail "Exit left the second tutorial running"
  kill -0 "$player" 2>/dev/null || fail "the first tutorial ended with the second"
  step="the second simulator's Exit"
  keys_to "$main2" alt+F4
  box=$(exit_box "$vpid2")
  [ -n "$box" ] || fail "no confirmation in the second simulator"
  sleep 0.3
  picture second-exit-question
  keys_to "$box" Return
  wait_program_ended "$vpid2"
  kill -0 "$vpid" 2>/dev/null || fail "the first simulator ended with the second"
  [ -n "$(xdotool search --all --onlyvisible --pid "$player" --name "^VORNS Tutorial" 2>/dev/null)" ] ||
    fail "the first tutorial's window is gone"
  picture second-simulator-ended
}

start_program vorn
step="Open, Level 1"
picture open-session
dismiss "Open Session" Return || fail "Enter left the session dialog open"
step="the story"
answer_decisions_until "Background"
[ -n "$(wait_window "Background")" ] || fail "no background story"
picture story
dismiss "Background" Return || fail "the story stays"

step="the main window"
main=$(wait_window "VORNS Application")
[ -n "$main" ] || fail "no main window"
# The window manager frames and places the window a moment after it shows.
ok=0
for _ in $(seq 100); do
  top=$(xwininfo -id "$main" | awk '/Absolute upper-left Y:/ {print $4}')
  extents=$(xprop -id "$main" _NET_FRAME_EXTENTS 2>/dev/null | grep "=" | sed 's/.*= //')
  title_h=$(echo "$extents" | awk -F', ' '{print $3}')
  if [ -n "$title_h" ] && [ "$title_h" -gt 0 ] && [ "$top" -ge "$title_h" ]; then ok=1; break; fi
  sleep 0.1
done
[ $ok = 1 ] || fail "the title bar is off the screen (client top $top, frame $extents)"
picture session

# Each department's three popups, opened by a click on the bar's titles.
bar_y=8
titles=(104 175 234)
step="department popups"
for dept in Marketing:200 Production:287 Purchasing:373 Finance:460; do
  name=${dept%%:*} x=${dept##*:}
  xdotool mousemove --window "$main" "$x" 33 click 1
  sleep 0.3
  for i in 0 1 2; do
    xdotool mousemove --window "$main" "${titles[i]}" "$bar_y" click 1
    h=$(popup_opened 20)
    picture "$name-popup-$i"
    echo "x_smoke: $name popup $i is $h pixels high"
    if [ "$name" = Production ] && [ "$h" -lt 20 ]; then
      fail "Production's popup $i shows no items (height $h)"
    fi
    xdotool key Escape
    sleep 0.2
  done
done

# One dialog of each department, from the first entry of its Information
# popup that opens one, closed once with Enter and once with Esc. A
# department whose entries open nothing yet is named; one at least must.
step="a dialog per department"
dialogs=0
deadline=$((SECONDS + 90))
for dept in Finance:460 Production:287 Marketing:200 Purchasing:373; do
  name=${dept%%:*} x=${dept##*:}
  xdotool mousemove --window "$main" "$x" 33 click 1
  sleep 0.3
  found=""
  for entry in 1 2 3 4 5 6 7 8; do
    [ $SECONDS -lt $deadline ] || { echo "x_smoke: no time left to try $name's entries from $entry on"; break; }
    for key in Return Escape; do
      echo "$name entry $entry $key" >>"$out/steps.log"
      xdotool mousemove --window "$main" "${titles[0]}" "$bar_y" click 1
      h=$(popup_opened 10)
      [ "$h" -ge 20 ] || { xdotool key Escape; break 2; }
      for _ in $(seq "$entry"); do xdotool key Down; done
      xdotool key Return
      dialog=""
      for _ in $(seq 8); do dialog=$(other_window) && break; sleep 0.1; done
      [ -n "$dialog" ] || { [ -z "$found" ] && break; fail "$name's entry $entry opened nothing the second time"; }
      found=$dialog
      picture "$name-dialog-$key"
      echo "x_smoke: $name's Information entry $entry opened '$dialog'; closing it with $key"
      dismiss "$dialog" "$key" || fail "$key left '$dialog' open"
    done
    [ -n "$found" ] && break
  done
  if [ -n "$found" ]; then dialogs=$((dialogs + 1)); else echo "x_smoke: $name's Information entries open no dialog yet"; fi
done
[ $dialogs -gt 0 ] || fail "no department opened a dialog"

# Purchasing's first action (an order) opens its dialog from the Actions
# popup; Esc closes it.
step="Purchasing's first action"
xdotool mousemove --window "$main" 373 33 click 1
sleep 0.3
xdotool mousemove --window "$main" "${titles[1]}" "$bar_y" click 1
h=$(popup_opened 20)
[ "$h" -ge 20 ] || fail "Purchasing's Actions popup shows no items"
xdotool key Down Return
action=""
for _ in $(seq 30); do action=$(other_window) && break; sleep 0.1; done
[ -n "$action" ] || fail "Purchasing's first action opened nothing"
picture Purchasing-action
echo "x_smoke: Purchasing's first action opened '$action'; closing it with Escape"
dismiss "$action" Escape || fail "Esc left '$action' open"

step="a click on the main window under the Run dialog"
xdotool mousemove --window "$main" 85 33 click 1
run=$(wait_window "Run")
[ -n "$run" ] || fail "no Run dialog"
xdotool mousemove --window "$main" 700 500 click 1
sleep 0.5
picture run-over-main
[ "$(xdotool getactivewindow)" = "$run" ] || fail "the main window came above the Run dialog"
step="the frames the window manager draws"
# A dialog's styles ask for no minimise or maximise button; the window
# manager says what it offers (the buttons it draws) in the allowed actions.
# The main window asks for both.
actions=$(xprop -id "$run" _NET_WM_ALLOWED_ACTIONS)
echo "x_smoke: Run dialog $actions"
case "$actions" in *_NET_WM_ACTION_CLOSE*) ;; *) fail "the Run dialog offers no close ($actions)" ;; esac
case "$actions" in *MINIMIZE* | *MAXIMIZE*) fail "the Run dialog offers minimise or maximise ($actions)" ;; esac
main_actions=$(xprop -id "$main" _NET_WM_ALLOWED_ACTIONS)
case "$main_actions" in *MINIMIZE*MAXIMIZE*) ;; *) fail "the main window lost minimise or maximise ($main_actions)" ;; esac
# "StartMaximized" (on by default): maximised by the window manager, not
# stretched over the screen by the program.
main_state=$(xprop -id "$main" _NET_WM_STATE)
case "$main_state" in *MAXIMIZED_VERT*MAXIMIZED_HORZ* | *MAXIMIZED_HORZ*MAXIMIZED_VERT*) ;;
*) fail "the window manager did not maximise the main window ($main_state)" ;; esac
step="Esc closes the Run dialog"
dismiss "Run" Escape || fail "Esc left the Run dialog open"

# ---- The student's levers: figures typed into the grids ----
# Marketing > Policies > Product parameters: a click on A1's price, a new
# price typed, Enter to store it, Enter again for OK; Product Information
# (Marketing > Information, first entry) then reads it. Purchasing >
# Policies > Edit Material Parameters takes a new order level for XA the
# same way. The window ends on Production, so the month's decisions that
# follow are answered while another department is shown.
# The grids' cells, in the dialogs' client pixels: Product parameters' grid
# from (10, 10), sized to its texts: row titles 30 wide, headers 20 high,
# "Quoted Lead Time" 100 wide, then the price's column of 60 (x 140 to 200),
# and two rows of 27; Material parameters' from (10, 10), headers 60 wide,
# three columns of 120 and three rows of 22.
grid_figure() { # dialog title, x, y, figure
  local d
  d=$(wait_window "$1")
  [ -n "$d" ] || fail "no '$1' dialog"
  timeout 5 xdotool windowactivate --sync "$d" >/dev/null 2>&1
  sleep 0.3
  xdotool mousemove --window "$d" "$2" "$3" click 1
  sleep 0.3
  xdotool type --delay 30 "$4"
  xdotool key Return
  sleep 0.3
}
policy_entry() { # department toolbar x, entry number
  xdotool mousemove --window "$main" "$1" 33 click 1
  sleep 0.3
  xdotool mousemove --window "$main" "${titles[2]}" "$bar_y" click 1
  h=$(popup_opened 20)
  [ "$h" -ge 20 ] || fail "the Policies popup shows no items"
  for _ in $(seq "$2"); do xdotool key Down; done
  xdotool key Return
}
product_information() { # picture name
  xdotool mousemove --window "$main" 200 33 click 1
  sleep 0.3
  choose_entry 1
  local info=""
  for _ in $(seq 30); do info=$(window_besides none) && break; sleep 0.1; done
  [ -n "$info" ] || fail "Product Information did not open"
  sleep 0.5
  picture "$1"
  dismiss "$(xdotool getwindowname "$info")" Escape || fail "Esc left Product Information open"
}
# A refusal and its mend by keys only: Material parameters opens with XA's
# max level (its first cell) holding the keyboard; letters and Enter bring
# the box that refuses them, Enter answers it, and the keyboard is back in
# the cell: a figure typed there, Enter to store it and Enter for OK close
# the dialog. Opened again, the dialog reads otherwise than before.
refusal_mended_by_keys() {
  local d box w before
  step="a refused figure mended by keys in Material parameters"
  policy_entry 373 1
  d=$(wait_window "Edit Material Parameters")
  [ -n "$d" ] || fail "no Material parameters"
  timeout 5 xdotool windowactivate --sync "$d" >/dev/null 2>&1
  sleep 0.5
  picture material-parameters-before-mend
  before=$(last_picture material-parameters-before-mend)
  xdotool type --delay 30 abc
  xdotool key Return
  box=""
  for _ in $(seq 30); do
    for w in $(xdotool search --onlyvisible --name "^Edit Material Parameters" 2>/dev/null); do
      [ "$w" != "$d" ] && box=$w
    done
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || fail "letters in XA's max level brought no box"
  sleep 0.3
  picture material-parameters-refusal
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$box" ] || fail "the refusal's box has not the keyboard"
  xdotool key Return
  for _ in $(seq 30); do xdotool search --onlyvisible --name "^Edit Material Parameters" 2>/dev/null | grep -qx "$box" || break; sleep 0.1; done
  sleep 0.5
  picture material-parameters-after-box
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$d" ] ||
    fail "after the box the active window is '$(xdotool getwindowname "$(xdotool getactivewindow)" 2>/dev/null)', not the dialog"
  xdotool type --delay 30 900
  xdotool key Return
  sleep 0.3
  xdotool key Return
  wait_gone "Edit Material Parameters" || fail "the mended figure and Enter on OK left Material parameters open"
  policy_entry 373 1
  d=$(wait_window "Edit Material Parameters")
  [ -n "$d" ] || fail "Material parameters did not open again"
  timeout 5 xdotool windowactivate --sync "$d" >/dev/null 2>&1
  sleep 0.5
  picture material-parameters-mended
  cmp -s "$before" "$(last_picture material-parameters-mended)" && fail "Material parameters reads as before the mend"
  dismiss "Edit Material Parameters" Escape || fail "Esc left Material parameters open"
}
student_levers() {
  step="Product Information before the price changes"
  product_information product-information-before
  step="A1's price through Product parameters"
  policy_entry 200 1
  grid_figure "Edit Product Parameters" 170 43 4321
  picture product-parameters-typed
  dismiss "Edit Product Parameters" Return || fail "Enter on OK left Product parameters open"
  step="the new price in Product Information"
  product_information product-information-after
  cmp -s "$(printf '%s/%02d-%s.png' "$out" $((n - 2)) product-information-before)" "$(last_picture product-information-after)" &&
    fail "Product Information reads as before the price changed"
  step="Product parameters closes with Esc"
  policy_entry 200 1
  [ -n "$(wait_window "Edit Product Parameters")" ] || fail "no Product parameters"
  dismiss "Edit Product Parameters" Escape || fail "Esc left Product parameters open"
  step="XA's order level through Purchasing's grid"
  policy_entry 373 1
  grid_figure "Edit Material Parameters" 250 41 360
  picture material-parameters-typed
  dismiss "Edit Material Parameters" Return || fail "Enter on OK left Material parameters open"
  sleep 0.3
  picture purchasing-after-levels
  refusal_mended_by_keys
  # The month's run that follows answers Marketing's questions on Production.
  xdotool mousemove --window "$main" 287 33 click 1
  sleep 0.3
}

student_levers

step="Run a month"
xdotool mousemove --window "$main" 85 33 click 1
[ -n "$(wait_window "Run")" ] || fail "no Run dialog"
press_in "Run" alt+m
sleep 0.2
picture run-month
dismiss "Run" Return || fail "Enter left the Run dialog open"
answer_boxes 40
step="Stop"
xdotool mousemove --window "$main" 127 33 click 1
answer_boxes 5
picture month-run
# The sample offers a contract in its first month: asked in its window.
echo "x_smoke: $decisions decision windows answered during the month"
[ "$decisions" -gt 0 ] || fail "no decision window came up during the month"

step="Save in the middle of the level"
# A learn session's Save proposes the last session, which the learn levels
# offer to reopen: taken as proposed.
press_in "VORNS Application" ctrl+s
[ -n "$(wait_window "Save Session")" ] || fail "no Save Session prompt"
sleep 0.5
picture save-prompt
xdotool key Return
wait_gone "Save Session" || fail "the Save Session prompt stays"
for _ in $(seq 50); do [ -f "$out/data/LASTLRN.MGR" ] && break; sleep 0.1; done
[ -f "$out/data/LASTLRN.MGR" ] || fail "the session was not saved (no LASTLRN.MGR)"
[ -f "$out/data/LASTLRN.VNB" ] || fail "the session file is not LASTLRN.VNB, the name Open offers"
answer_boxes 3
picture saved
clock=$(saved_clock "$out/data/LASTLRN.MGR")
echo "x_smoke: the saved session's clock reads $clock"
case "$clock" in ??/??/95" "*) ;; *) fail "the saved clock reads '$clock', not a day of the level's first year" ;; esac
case "$clock" in 0[1-9]/01/95" 08:00") fail "the level was saved at its start ($clock), not in its middle" ;; esac
grep -q '^\[LAST_SESSION\]' "$out/data/VORN.LRN" || fail "the learn file does not note the level the last session plays"

step="Exit after the save"
# Nothing new since the save: Exit asks only whether to exit.
press_in "VORNS Application" alt+F4
box=$(exit_box)
[ -n "$box" ] || fail "no confirmation"
sleep 0.3
picture exit-after-save
timeout 5 xdotool windowactivate --sync "$box"
xdotool key Return
wait_program_ended

step="start again and resume the last session"
start_program vorn-again
open=$(wait_window "Open Session")
# "Last session" follows the levels.
xdotool mousemove --window "$open" 120 "$(choice_y "$(learn_levels)")" click 1
sleep 0.3
picture reopen-choice
dismiss "Open Session" Return || fail "Enter left the session dialog open"
answer_decisions_until "Background"
[ -n "$(wait_window "Background")" ] || fail "no background story on reopening"
dismiss "Background" Return || fail "the story stays"
main=$(wait_window "VORNS Application")
[ -n "$main" ] || fail "no main window"
wait_title "VORNS Application - LASTLRN.VNB" || fail "the last session did not open (title '$(xdotool getwindowname "$main")')"
answer_boxes 3
picture resumed
[ "$(strip_pixels 008080)" = 0 ] || fail "the resumed session reads Over"

# Level 1 starts on 02/01/95: its session ends with the run's stop on the
# first working day of 1996.
run_to_year_end
for dept in Marketing:200 Production:287 Purchasing:373 Finance:460; do year_end_department "$dept"; done

play_to_session_end
grep -A2 '^\[RESULTS\]' "$out/data/VORN.LRN" | sed -n 2p | grep -q '^\^1\^@' ||
  fail "the resumed level's result is not recorded in the learn file"

step="Close ends the finished level without a question"
xdotool mousemove --window "$main" 30 "$bar_y" click 1
sleep 0.3
xdotool key Up Up Return
# A question would hold the session open until it is answered: nothing here answers one.
wait_title "VORNS Application" ||
  fail "the finished level did not close at once (title '$(xdotool getwindowname "$main")'): was it asked about?"
picture closed
last_saved=$(cksum <"$out/data/LASTLRN.MGR")

# The resumed level counted: Level 2 is open.
open_level_two

browser_then_tutorial

step="Exit with its confirmation"
press_in "VORNS Application" alt+F4
box=$(exit_box)
[ -n "$box" ] || fail "no confirmation"
sleep 0.3
picture exit-question
for w in $(xdotool search --onlyvisible --pid "$vpid"); do
  [ "$(xdotool getwindowname "$w")" = "VORNS" ] && { timeout 5 xdotool windowactivate --sync "$w"; xdotool key Return; }
done
wait_program_ended
[ "$(cksum <"$out/data/LASTLRN.MGR")" = "$last_saved" ] || fail "the last session was written over after No"
echo "x_smoke: passed; pictures in $out"
