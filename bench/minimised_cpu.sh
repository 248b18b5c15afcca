#!/usr/bin/env bash
# CPU use of the real program under Xvfb, shown and then minimised: while
# minimised the frame loop draws nothing but keeps presenting and applying
# the controls, and presenting is paced to the display, so it must not spin a
# core. Prints the share of one core used by the program and by the X server
# over each span (from /proc/PID/stat); the target is a ratio measured in the
# one run: minimised, the program uses less than half of what it used shown,
# drawing 640x480 frames on llvmpipe (a loop spinning flat out uses a whole
# core either way). Restored, the program must still end with status 0 on Esc.
# The platform probe's idle mode (tests/sdl2/platform_probe.cpp) prints the
# swaps a second it makes while minimised, for a closer look at the pacing.
#
#   minimised_cpu.sh BINARY PIC_DIR [SECONDS=10]
source "$(dirname "$0")/../tests/harness/viewer.sh"

binary=$1
pictures=$2
seconds=${3:-10}

e2e_start_display 1024x768x24 fresh
viewer_start "$pictures" "$binary"
viewer_answer "$VIEWER_START_BOX" no
viewer_open "$VIEWER_TITLE"
window=$VIEWER_WINDOW
sleep 2  # past the first frames

# The program's share of one core in a line of e2e_cpu_use.
program_share() { sed -n 's/.*: program \([0-9.]*\)% of one core.*/\1/p' <<<"$1"; }

shown=$(e2e_cpu_use "shown, 640x480" "$seconds" program "$E2E_PID" Xvfb "$E2E_XVFB_PID")
echo "$shown"
e2e_minimise "$window"
sleep 1
minimised=$(e2e_cpu_use "minimised" "$seconds" program "$E2E_PID" Xvfb "$E2E_XVFB_PID")
echo "$minimised"

# Without a window manager nobody gives the focus back on restore.
e2e_restore "$window"
e2e_focus "$window"
sleep 1
viewer_escape "$window" 10

awk -v shown="$(program_share "$shown")" -v minimised="$(program_share "$minimised")" \
  'BEGIN { exit !(shown != "" && minimised != "" && minimised < shown / 2) }' ||
  e2e_fail "minimised, the program used $(program_share "$minimised")% of a core;" \
    "shown, $(program_share "$shown")%: the minimised loop is not paced"
