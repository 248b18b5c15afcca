#!/usr/bin/env bash
# The viewer on a display whose mode really changes: Xorg with the dummy
# driver, a 1280x1024 desktop that also offers 640x480, with the openbox
# window manager or with none. The Linux program and the Windows programs
# under Wine go through the same scenarios, and after each one the display
# is in the mode it was in before it:
#
# - fullscreen: Yes at start-up switches to 640x480 and the window covers
#   the screen at its origin, unframed; it is fullscreen from its first
#   appearance (while the extension probe's box is open, the screen around
#   the box is still the bare desktop: no frame was ever drawn); F1 gives
#   the 1280x1024 desktop back with the room in a window, F1 again switches
#   again, Esc ends the program with status 0 on the 1280x1024 desktop;
# - a missing picture in fullscreen: the loader's box shows on the 640x480
#   screen, and by the time "Initialization Failed." shows, the window is
#   gone and the desktop is back at 1280x1024;
# - ending from outside in fullscreen: SIGTERM and SIGINT for the Linux
#   program, a close request from the desktop for the Windows ones: the
#   program ends with status 0 (a box at the close would hold it), the
#   window gone, the desktop back.
#
# Every box is checked, once shown, to lie wholly inside the screen as it is
# then, centred across it; on the desktop, a box over the program's window
# may be centred across that window instead.
#
#   real_modes.sh linux openbox|none HALDEN PIC_DIR
#   real_modes.sh wine openbox|none EXE PIC_DIR PREFIX_STATE
case "${1:-}" in
  wine) source "$(dirname "$0")/../harness/wine.sh" ;;
  linux) source "$(dirname "$0")/../harness/viewer.sh" ;;
  *) echo "usage: $0 linux|wine openbox|none PROGRAM PIC_DIR [PREFIX_STATE]" >&2; exit 2 ;;
esac

kind=$1
wm=$2
program=$3
pic=$4
state=${5:-}

DESKTOP=1280x1024
MODE=640x480
# The desktop's colour: what a window that has drawn nothing yet shows.
ROOT_COLOUR="48 80 128"
# A box counts as centred when its middle is this close to the screen's.
CENTRE_TOLERANCE=8

if [ "$kind" = wine ]; then
  wine_select "$program"
  wine_use_prefix "$state"
fi
case $wm in
  openbox) e2e_start_xorg openbox ;;
  none) e2e_start_xorg ;;
  *) e2e_fail "no window manager \"$wm\": openbox or none" ;;
esac
[ "$(e2e_screen_size)" = "$DESKTOP" ] || e2e_fail "Xorg started at $(e2e_screen_size), not $DESKTOP"
# F1 acts on every press, and keys are held until their effect shows.
e2e_auto_repeat off
e2e_root_colour "$ROOT_COLOUR"

start() {
  if [ "$kind" = wine ]; then
    wine_start "$1" "$program"
  else
    viewer_start "$1" "$program"
  fi
}

# Yes to the start-up question, given as a person gives it: after reading it.
# Wine is still starting its desktop and services while the question shows,
# and a mode change made in that rush can leave the next box at its dialog
# template's size (Wine's race with the window manager, not the program's).
answer_start_yes() {
  if [ "$kind" = wine ]; then sleep 2; fi
  viewer_answer "$VIEWER_START_BOX" yes 60
}

# ---- Boxes ----

BOXES_CHECKED=0
UNDER_NOTICE=""  # set: the next notice also has the screen around it checked

expect_box_on_screen() {
  local id=$1 caption=$2 x y w h screen sw sh owner ox ow
  read -r x y w h <<<"$(e2e_frame_geometry "$id")"
  screen=$(e2e_screen_size)
  sw=${screen%x*}
  sh=${screen#*x}
  if ((x < 0 || y < 0 || x + w > sw || y + h > sh)); then
    e2e_fail "the box \"$caption\" (${w}x$h at $x,$y with its frame) is not inside the $screen screen"
  fi
  if centred_across "$x" "$w" 0 "$sw"; then
    e2e_log "box \"$caption\": ${w}x$h at $x,$y, centred on the $screen screen"
  elif owner=$(program_window) && read -r ox _ ow _ <<<"$(e2e_frame_geometry "$owner")" &&
    [ "$screen" = "$DESKTOP" ] && centred_across "$x" "$w" "$ox" "$ow"; then
    e2e_log "box \"$caption\": ${w}x$h at $x,$y, centred on the program's window on the $screen screen"
  else
    e2e_fail "the box \"$caption\" (${w}x$h at $x,$y) is centred neither on the $screen screen" \
      "nor on the program's window"
  fi
  BOXES_CHECKED=$((BOXES_CHECKED + 1))
  if [ "$caption" = "$VIEWER_NOTICE_BOX" ] && [ -n "$UNDER_NOTICE" ]; then
    UNDER_NOTICE=""
    expect_bare_around "$x" "$y" "$w" "$h"
  fi
}
VIEWER_BOX_CHECK=expect_box_on_screen

# X WIDTH LEFT SPAN: a WIDTH wide box at X is centred across LEFT..LEFT+SPAN.
centred_across() {
  local off=$((2 * ($1 - $3) + $2 - $4))
  ((${off#-} <= 2 * CENTRE_TOLERANCE))
}

program_window() {
  e2e_window_titled "$VIEWER_REOPENED_TITLE" || e2e_window_titled "$VIEWER_TITLE"
}

# While the probe's box is open the program draws nothing, so whatever was
# ever shown of its window is still on the screen: a window first shown
# framed leaves its frame's picture there.
expect_bare_around() {
  local x=$1 y=$2 w=$3 h=$4 shot=$E2E_TMP/around-notice.png colours
  e2e_screenshot "$shot"
  convert "$shot" -fill "rgb($(tr ' ' , <<<"$ROOT_COLOUR"))" \
    -draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))" "$shot"
  colours=$(e2e_colours "$shot")
  # The desktop's colour, and black where the mode change cleared the screen.
  [ "$colours" -le 2 ] ||
    e2e_fail "around the notice the screen shows $colours colours, not the bare desktop (a frame" \
      "drawn before the window went fullscreen?): $shot"
  e2e_log "around the notice: the bare desktop ($colours colours)"
}

# ---- The program's window ----

# Yes answered: the program either switches the mode and opens its window,
# or asks whether a window would do. Only the first may happen here.
expect_mode_accepted() {
  opened() { e2e_box_showing "$VIEWER_FALLBACK_BOX" || e2e_window_titled "$VIEWER_TITLE" >/dev/null; }
  e2e_wait_for 60 opened || e2e_fail "no window titled \"$VIEWER_TITLE\" after Yes"
  if e2e_box_showing "$VIEWER_FALLBACK_BOX"; then e2e_fail "the $MODE mode was refused"; fi
}

expect_fullscreen() {
  local window=$1 what=$2 geometry
  [ "$(e2e_screen_size)" = "$MODE" ] || e2e_fail "$what: the screen is $(e2e_screen_size), not $MODE"
  geometry=$(e2e_window_geometry "$window")
  [ "$geometry" = "0 0 640 480" ] || e2e_fail "$what: the window is at $geometry, not 0 0 640 480"
  geometry=$(e2e_frame_geometry "$window")
  [ "$geometry" = "0 0 640 480" ] || e2e_fail "$what: with its frame the window is $geometry"
  e2e_screenshot "$E2E_TMP/screen.png"
  viewer_room_drawn "$E2E_TMP/screen.png" ||
    e2e_fail "$what: the screen shows $(e2e_colours "$E2E_TMP/screen.png") colours, not the room"
  e2e_log "$what: the room covers the $MODE screen"
}

expect_desktop() {
  [ "$(e2e_screen_size)" = "$DESKTOP" ] || e2e_fail "$1: the screen is $(e2e_screen_size), not $DESKTOP"
}

# F1 in WINDOW, until the window has gone; then the reopened one, drawn.
press_f1() {
  local window=$1 what=$2
  e2e_focus "$window"
  e2e_hold_until "$window" F1 20 e2e_window_gone "$window" || e2e_fail "$what did not close the window"
  viewer_open "$VIEWER_REOPENED_TITLE" 30
}

escape() {
  e2e_focus "$1"
  viewer_escape "$1"
}

# ---- Scenarios ----

scenario_fullscreen() {
  local before window
  before=$(e2e_screen_size)
  e2e_log "scenario: fullscreen, F1 twice, Esc"
  start "$pic"
  answer_start_yes
  expect_mode_accepted
  UNDER_NOTICE=1
  viewer_open "$VIEWER_TITLE" 30
  if [ "$VIEWER_NOTICE" = notice ]; then
    [ -z "$UNDER_NOTICE" ] || e2e_fail "the notice was not checked"
  else
    e2e_log "no notice (the driver offers no multitexturing): nothing held the first picture"
  fi
  UNDER_NOTICE=""
  window=$VIEWER_WINDOW
  expect_fullscreen "$window" "Yes at start-up"

  press_f1 "$window" "F1"
  window=$VIEWER_WINDOW
  expect_desktop "F1 to a window"
  viewer_expect_client_size "$window" "the reopened window's"

  press_f1 "$window" "F1 back"
  window=$VIEWER_WINDOW
  expect_fullscreen "$window" "F1 back to fullscreen"

  escape "$window"
  e2e_window_gone "$window" || e2e_fail "the window outlived the program"
  [ "$(e2e_screen_size)" = "$before" ] || e2e_fail "Esc left the screen at $(e2e_screen_size), not $before"
}

scenario_missing_picture() {
  local before pictures=$E2E_TMP/pictures-without-wall
  before=$(e2e_screen_size)
  e2e_log "scenario: a missing picture in fullscreen"
  rm -rf "$pictures"
  cp -r "$(readlink -f "$pic")" "$pictures"
  rm "$pictures/wall.bmp"
  start "$pictures"
  answer_start_yes
  expect_mode_accepted
  # The probe, and its notice, come before the pictures are loaded.
  e2e_wait_for 30 e2e_box_showing "$VIEWER_NOTICE_BOX" "$VIEWER_LOAD_ERROR_BOX" ||
    e2e_fail "no box from the failing open"
  if e2e_box_showing "$VIEWER_NOTICE_BOX"; then
    e2e_log "the notice came first"
    viewer_answer "$VIEWER_NOTICE_BOX" ok
  fi
  e2e_find_message_box "$VIEWER_LOAD_ERROR_BOX" 30 >/dev/null || exit 1
  # The loader tells while the window is still open.
  [ "$(e2e_screen_size)" = "$MODE" ] ||
    e2e_fail "the loader's box shows on a $(e2e_screen_size) screen, not in the $MODE mode"
  viewer_answer "$VIEWER_LOAD_ERROR_BOX" ok
  e2e_find_message_box "$VIEWER_ERROR_BOX" 30 >/dev/null || exit 1
  expect_desktop "\"$VIEWER_INIT_FAILED_TEXT\""
  if e2e_window_titled "$VIEWER_TITLE" >/dev/null; then
    e2e_fail "the window is still open while \"$VIEWER_INIT_FAILED_TEXT\" shows"
  fi
  viewer_answer "$VIEWER_ERROR_BOX" ok
  e2e_wait_exit "$E2E_PID" 20
  [ "$E2E_EXIT_STATUS" != 124 ] || e2e_fail "the program did not end after \"$VIEWER_INIT_FAILED_TEXT\""
  [ "$(e2e_screen_size)" = "$before" ] || e2e_fail "the failed start left the screen at $(e2e_screen_size)"
}

# HOW: TERM or INT (a signal to the Linux program), or close (a close request
# from the desktop, as a window manager's close button sends).
scenario_end_from_outside() {
  local how=$1 before window
  before=$(e2e_screen_size)
  e2e_log "scenario: $how in fullscreen"
  start "$pic"
  answer_start_yes
  expect_mode_accepted
  viewer_open "$VIEWER_TITLE" 30
  window=$VIEWER_WINDOW
  expect_fullscreen "$window" "before $how"
  case $how in
    close) e2e_request_close "$window" ;;
    *) kill "-$how" "$E2E_PID" ;;
  esac
  e2e_wait_exit "$E2E_PID" 20
  [ "$E2E_EXIT_STATUS" -eq 0 ] || e2e_fail "$how ended the program with status $E2E_EXIT_STATUS, not 0"
  e2e_window_gone "$window" || e2e_fail "the window outlived the program"
  [ "$(e2e_screen_size)" = "$before" ] || e2e_fail "$how left the screen at $(e2e_screen_size), not $before"
}

scenario_fullscreen
scenario_missing_picture
if [ "$kind" = linux ]; then
  scenario_end_from_outside TERM
  scenario_end_from_outside INT
else
  scenario_end_from_outside close
fi
e2e_log "passed ($kind, window manager: $wm; $BOXES_CHECKED boxes on screen)"
