#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the real folioquest under Xvfb against a folioquest-bookserver on a free loopback port, drives it
# with xdotool the way a user would, and saves a PNG of every view in both layouts (96 DPI, and the large
# layout at QT_FONT_DPI=120): splash screen, home, results, details with cover, saved list with its price
# lines and total, Preferences, a booklist being added and its summary, the saved list after it,
# information page, the context menu, the About box, the delete question and the exit question.
# Usage: scripts/screenshots.sh OUTDIR
# Needs Xvfb, xdotool and ImageMagick's import (scripts/install-deps.sh installs them); builds the two
# programs with the release preset. No window manager: windows are undecorated and captured one by one.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 1 ] || { echo "usage: $0 OUTDIR" >&2; exit 2; }
mkdir -p "$1"
out=$(cd "$1" && pwd)
for tool in Xvfb xdotool import compare; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

# FOLIOQUEST_SCREENSHOTS_PRESET=default takes the programs of the debug build instead (one build less).
preset=${FOLIOQUEST_SCREENSHOTS_PRESET:-release}
(cd "$root" && cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" --target folioquest folioquest-bookserver)
bin=$root/build/$preset
app=$bin/app/folioquest
server=$bin/bookserver/folioquest-bookserver

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

say() { echo "screenshots: $*" >&2; }
fail() { say "$*"; exit 1; }

# Polls `condition` (a command) every 50 ms for at most $1 seconds.
wait_for() {
  local seconds=$1; shift
  local tries=$(( seconds * 20 ))
  until "$@"; do
    (( tries-- > 0 )) || return 1
    sleep 0.05
  done
}

# --- the book server, on a free port; its catalogue is kept in the build tree between runs
"$server" --port 0 --catalogue "$bin/screenshots-catalogue.sqlite" >"$work/server.out" 2>"$work/server.log" &
pids+=($!)
server_listening() { grep -q '^listening on http://' "$work/server.out" 2>/dev/null; }
wait_for 300 server_listening || fail "the book server did not start (see its log: $(tail -3 "$work/server.log"))"
service_url=$(head -1 "$work/server.out" | sed 's/^listening on //')
say "book server at $service_url"

# --- a private X display at 96 DPI, large enough for the large layout and its dialogs
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1600x1200x24 -dpi 96 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 5>&-
display_ready() { [ -s "$work/display" ]; }
wait_for 20 display_ready || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")"
unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
# Settings of the person running this script stay out of it.
export XDG_CONFIG_HOME=$work/config
unset FOLIOQUEST_ACCESS_CODE FOLIOQUEST_SUPPORT_MAIL
export FOLIOQUEST_SERVICE_URL=$service_url

# What a window shows now, into a file; and how many pixels two such pictures differ in. The keyword
# box's caret blinks, so "unchanged" allows a few pixels.
# import can hang on a window that goes away while it is being read (the splash screen): it is only
# asked about a window that still exists, and never waited on for long.
grab() {
  if [ "$1" = -window ] && [ "$2" != root ]; then
    xdotool getwindowgeometry "$2" >/dev/null 2>&1 || return 1
  fi
  timeout 5 import "$@"
}
snap() { grab -window "$1" "$2" 2>/dev/null; }
pixels_apart() { compare -metric AE "$1" "$2" null: 2>&1 >/dev/null | awk '{ print int($1) }' || true; }
few=200

# Waits until the window shows something else than the picture $2 (none: anything) and then holds still
# for $3 looks in a row, 100 ms apart.
wait_settled() {
  local id=$1 before=$2 still=${3:-3} tries=150 same=0
  local now=$work/now.ppm last=$work/last.ppm
  rm -f "$last"
  while (( tries-- > 0 )); do
    snap "$id" "$now" || { sleep 0.1; continue; }
    if [ -n "$before" ] && (( $(pixels_apart "$before" "$now") < few )); then
      sleep 0.1
      continue
    fi
    if [ -f "$last" ] && (( $(pixels_apart "$last" "$now") < few )); then
      (( ++same >= still - 1 )) && return 0
    else
      same=0
    fi
    mv "$now" "$last"
    sleep 0.1
  done
  say "window $id did not settle"
  return 1
}

# The window as it is before an action, to wait for the action's effect.
remember() { snap "$1" "$work/before.ppm"; echo "$work/before.ppm"; }

shot() { grab -window "$1" "$out/$2.png" && say "saved $2.png"; }

# Visible windows of the program (ids), one a line.
program_windows() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null || true; }
window_size() { xdotool getwindowgeometry --shell "$1" | awk -F= '/^WIDTH/ { w = $2 } /^HEIGHT/ { h = $2 } END { print w "x" h }'; }

# The first visible window of the program with size $1 (WxH) that is not $2; empty when none.
find_window() {
  local id
  for id in $(program_windows); do
    [ "$id" != "${2:-}" ] && [ "$(window_size "$id")" = "$1" ] && { echo "$id"; return 0; }
  done
  return 1
}
found_window() { found=$(find_window "$@") && [ -n "$found" ]; }

# A picture that is not one flat colour (a window mapped but not painted yet is).
has_content() { [ "$(grab -window "$1" -format '%[fx:standard_deviation > 0.02]' info: 2>/dev/null)" = 1 ]; }

click() { xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"; }

# Pixel of dialog unit x (horizontal) or y (vertical) at this layout, rounded as MulDiv rounds.
dlu_x() { echo $(( ($1 * bx + 2) / 4 )); }
dlu_y() { echo $(( ($1 * by + 4) / 8 )); }
# Centre of a template rectangle given in dialog units (x y cx cy), as "X Y" in pixels.
dlu_centre() {
  local l t r b
  l=$(dlu_x "$1"); t=$(dlu_y "$2"); r=$(dlu_x $(( $1 + $3 ))); b=$(dlu_y $(( $2 + $4 )))
  echo "$(( (l + r) / 2 )) $(( (t + b) / 2 ))"
}

run_layout() {
  local layout=$1 dpi=$2
  # Dialog base units (6, 13) scaled by DPI / 96 and truncated; the window's size and the places of its
  # controls follow from them (app/window/DialogLayout.cpp has the template).
  bx=$(( 6 * dpi / 96 )) by=$(( 13 * dpi / 96 ))
  local main_size splash_size about_size
  main_size="$(dlu_x 635)x$(dlu_y 370)"
  splash_size="$(dlu_x 443)x$(dlu_y 273)"
  about_size="$(dlu_x 170)x$(dlu_y 62)"
  local large=0
  (( dpi > 96 )) && large=1
  say "layout $layout: window $main_size"

  local run=$work/run-$layout
  mkdir -p "$run"
  (
    cd "$run"
    if (( large )); then export QT_FONT_DPI=$dpi; else unset QT_FONT_DPI; fi
    exec "$app" >"$work/app-$layout.log" 2>&1
  ) &
  app_pid=$!
  pids+=("$app_pid")

  # The splash screen shows for about a second before the main window.
  local found="" splash=""
  if wait_for 10 found_window "$splash_size"; then
    splash=$found
    wait_for 2 has_content "$splash" && shot "$splash" "$layout-splash" || say "the splash screen went before it was painted"
  else
    say "no splash screen seen"
  fi

  wait_for 20 found_window "$main_size" "$splash" || fail "no main window of $main_size"
  local main=$found
  wait_settled "$main" "" 3
  shot "$main" "$layout-home"

  # Keywords into the edit box, then Enter.
  local before
  before=$(remember "$main")
  read -r x y < <(dlu_centre 219 263 196 20)
  xdotool windowfocus --sync "$main" || true
  click "$main" "$x" "$y"
  xdotool type --delay 30 "algebra"
  xdotool key Return
  wait_settled "$main" "$before" 4
  shot "$main" "$layout-results"

  # The first result row opens the book; the cover follows its details. The rows start below the list's
  # header; search result rows are 96 pixels high (114 in the large layout).
  local list_top=105 row=96
  (( large )) && list_top=125 row=114
  local row_x=120 row0_y=$(( list_top + 24 + row / 2 ))
  before=$(remember "$main")
  click "$main" "$row_x" "$row0_y"
  wait_settled "$main" "$before" 5
  shot "$main" "$layout-details"

  # Back to the results and a second book, so the saved list holds two.
  read -r x y < <(dlu_centre 30 12 50 14)
  before=$(remember "$main")
  click "$main" "$x" "$y"
  wait_settled "$main" "$before" 4
  before=$(remember "$main")
  click "$main" "$row_x" $(( row0_y + row ))
  wait_settled "$main" "$before" 5

  read -r x y < <(dlu_centre 294 4 62 33)
  before=$(remember "$main")
  click "$main" "$x" "$y"
  wait_settled "$main" "$before" 3
  shot "$main" "$layout-saved-list"

  # Windows that come up from here on: those not known yet.
  local known
  new_window() {
    local id
    for id in $(program_windows); do
      [[ " $known " == *" $id "* ]] || { found=$id; return 0; }
    done
    return 1
  }
  # The same, but only one that is still there and painted (a dialog just closed can linger in the list).
  new_live_window() {
    local id
    for id in $(program_windows); do
      [[ " $known " == *" $id "* ]] && continue
      has_content "$id" && { found=$id; return 0; }
    done
    return 1
  }
  # The item of the window's menu whose underlined letter is $1, opened on the tab band (the items of
  # the list's current row come first, so an item's place varies); leaves the window it opens in $found.
  menu_item() {
    known=$(program_windows | tr '\n' ' ')
    click "$main" 60 30 3
    wait_for 5 new_live_window || fail "no context menu appeared"
    known="$known $found"
    xdotool key "$1"
    wait_for 10 new_live_window || fail "menu item $1 opened no window"
  }

  # A saved book's target ("Target price…", Ctrl+T) and its price history (Ctrl+H), from the keyboard.
  xdotool windowfocus --sync "$main" || true
  xdotool key ctrl+2
  known=$(program_windows | tr '\n' ' ')
  xdotool key ctrl+t
  wait_for 10 new_live_window || fail "Ctrl+T opened no window"
  local dialog=$found
  wait_settled "$dialog" "" 2
  xdotool type --delay 20 "20"
  shot "$dialog" "$layout-target"
  xdotool key Return
  known=$(program_windows | tr '\n' ' ')
  xdotool windowfocus --sync "$main" || true
  xdotool key ctrl+h
  wait_for 10 new_live_window || fail "Ctrl+H opened no window"
  dialog=$found
  wait_settled "$dialog" "" 3
  shot "$dialog" "$layout-price-history"
  xdotool key Escape

  # The delete question names the book under its words; N keeps it.
  known=$(program_windows | tr '\n' ' ')
  xdotool windowfocus --sync "$main" || true
  xdotool key Delete
  wait_for 10 new_live_window || fail "Delete asked nothing"
  dialog=$found
  wait_settled "$dialog" "" 2
  shot "$dialog" "$layout-delete-question"
  xdotool windowfocus --sync "$dialog" || true
  xdotool key n
  gone() { ! xdotool getwindowgeometry "$dialog" >/dev/null 2>&1 || ! has_content "$dialog"; }
  wait_for 10 gone || fail "N did not answer the delete question"

  menu_item p
  dialog=$found
  wait_settled "$dialog" "" 3
  shot "$dialog" "$layout-preferences"
  xdotool key Escape

  # A booklist pasted into "Add a booklist": two books of the catalogue (one as an ISBN-10), a misprint, and
  # one the service does not know; then its summary, and My List with the books added.
  menu_item b
  dialog=$found
  wait_settled "$dialog" "" 2
  local line
  for line in 'Required: 9780262033848' 'Recommended: 0-262-04630-X' 'Misprinted: 978-0-321-29535-9' \
    'Out of print: 9780000000095'; do
    xdotool type --delay 20 "$line"
    xdotool key Return
  done
  wait_settled "$dialog" "" 2
  shot "$dialog" "$layout-booklist"
  known="$(program_windows | tr '\n' ' ')"
  xdotool key alt+a
  # The summary is a message box with the program's title (the progress dialog before it has its own).
  summary_box() {
    local id
    for id in $(program_windows); do
      [[ " $known " == *" $id "* ]] && continue
      [ "$(xdotool getwindowname "$id" 2>/dev/null)" = Folioquest ] && has_content "$id" && { found=$id; return 0; }
    done
    return 1
  }
  wait_for 30 summary_box || fail "no summary after the booklist"
  local box=$found
  wait_settled "$box" "" 3
  shot "$box" "$layout-booklist-summary"
  before=$(remember "$main")
  xdotool windowfocus --sync "$box" || true
  xdotool key Return
  wait_settled "$main" "$before" 3
  shot "$main" "$layout-saved-list-booklist"

  read -r x y < <(dlu_centre 383 4 62 33)
  before=$(remember "$main")
  click "$main" "$x" "$y"
  wait_settled "$main" "$before" 3
  shot "$main" "$layout-information"

  # The About box, from the context menu of the tab band.
  known=$(program_windows | tr '\n' ' ')
  click "$main" 60 30 3
  if wait_for 5 new_live_window; then
    local menu=$found
    wait_for 2 has_content "$menu" || true
    shot "$menu" "$layout-context-menu"
    xdotool key a
    wait_for 10 found_window "$about_size" || fail "no About box of $about_size"
    local about=$found
    wait_settled "$about" "" 3
    shot "$about" "$layout-about"
    read -r x y < <(dlu_centre 113 41 50 14)
    click "$about" "$x" "$y"
    gone() { ! xdotool getwindowname "$about" >/dev/null 2>&1 || ! program_windows | grep -qx "$about"; }
    wait_for 5 gone || fail "the About box did not close"
  else
    say "no context menu appeared"
  fi

  # Escape asks before the program ends; Y answers Yes (Enter is No, the default answer).
  known=$(program_windows | tr '\n' ' ')
  xdotool windowfocus --sync "$main" || true
  xdotool mousemove --window "$main" 300 300
  xdotool key Escape
  wait_for 10 new_window || fail "no exit question"
  local question=$found
  wait_settled "$question" "" 3
  shot "$question" "$layout-exit-question"
  xdotool windowfocus --sync "$question" || true
  xdotool key y
  ended() { ! kill -0 "$app_pid" 2>/dev/null; }
  wait_for 10 ended || fail "the program did not end after Yes"
  wait "$app_pid" || say "the program ended with status $?"
  [ -s "$run/MyList.arc" ] || say "no saved list was written"
}

run_layout normal 96
run_layout large 120
say "screenshots in $out"
